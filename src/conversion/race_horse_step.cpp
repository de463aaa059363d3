#include "conversion/race_horse_step.h"

#include <array>
#include <limits>
#include <optional>

#include "conversion/summary_texts.h"
#include "formats/files.h"
#include "formats/horse_summary.h"
#include "formats/id_list.h"
#include "formats/status_list.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/encodings.h"
#include "prep/name_claims.h"
#include "records/fields.h"
#include "records/um.h"

// Failure points, each with its consequence:
// - raw or deduplicated horse file that cannot be opened: counts as empty;
// - a deduplicated record that cannot be read: the horses from there on get
//   nothing (never the previous horse's record), and it is reported;
// - the list files, a block, totals or summary file that cannot be created
//   or written: that file is missing or short, reported unless its folder is
//   missing (the main form names missing folders);
// - a block file that was not written reads back as nothing: the horse's
//   values stay 0, as when its folder is missing;
// - a horse id that cannot be a file name, or whose file name differs only
//   in letter case from that of a horse before it: no block or totals file,
//   values 0, reported.

namespace kvl::conversion {

namespace files = formats::files;

using formats::PerformanceValues;
using formats::kCentralGroup;
using formats::kGroupCount;
using prep::Amount9;
using records::FieldText;
using records::PutField;

namespace {

namespace um = records::um;
namespace hs = formats::horse_summary;
using platform::DosPath;

constexpr records::Field kHorseKey[] = {um::kHorseId};

constexpr std::array<records::Field, kGroupCount> kGroupRates = [] {
  std::array<records::Field, kGroupCount> fields{};
  for (int g = 0; g < kGroupCount; ++g) fields[static_cast<std::size_t>(g)] = hs::Top3Rate(g);
  return fields;
}();

}  // namespace

const DedupRow kRaceHorseDedup = {
    .rawFile = files::kUmRaw,
    .recordLength = um::kLength,
    .key = kHorseKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = um::kDataKind,
    .kindsKept = "12349",
    .outputFile = files::kUmNew,
    .deleteOutputFirst = true,
};

std::string HorseSummary(std::string_view horseId, const PerformanceValues& v) {
  std::string r(static_cast<std::size_t>(hs::kLength), ' ');
  PutField(r, hs::kHorseId, horseId);
  PutField(r, hs::kTop3RateAll, Top3Rate(v, formats::kAllRacesGroup));
  PutField(r, hs::kTop3RateCentral, Top3Rate(v, kCentralGroup));
  PutField(r, hs::kCentralStarts, Starts(v, kCentralGroup));
  PutField(r, hs::kJumpStarts, Starts(v, formats::kJumpGroup));
  PutField(r, hs::kFlatMainPrizeTotal, Amount9(v(formats::kFlatMainPrizeValue)));
  PutField(r, hs::kJumpMainPrizeTotal, Amount9(v(formats::kJumpMainPrizeValue)));
  PutField(r, hs::kFlatEarnedPrizeTotal, Amount9(v(formats::kFlatEarnedPrizeValue)));
  PutField(r, hs::kJumpEarnedPrizeTotal, Amount9(v(formats::kJumpEarnedPrizeValue)));
  for (int g = 0; g < kGroupCount; ++g)
    PutField(r, kGroupRates[static_cast<std::size_t>(g)], Top3Rate(v, formats::GroupStart(g)));
  PutField(r, hs::kRunningStyleCode, RunningStyleOf(v));
  PutField(r, hs::kRecordEnd, "\r\n");
  return r;
}

void RaceHorseStep(prep::StepContext& context, FormStorage& form) {
  platform::Drive& drive = context.drive;
  prep::FailureLog failures(drive);
  prep::NameClaims usable(failures, "この馬のファイルは書かれず、成績は 0 です");
  const DedupResult dedup = Deduplicate(context, form, kRaceHorseDedup, failures);

  // The horse list, the status list and the statistics are one pass over
  // the deduplicated file: the same files as three passes, one read each.
  auto horseList = platform::TextWriter::Create(drive, DosPath(files::kHorseList));
  failures.Note(horseList.status());
  auto statusList = platform::TextWriter::Create(drive, DosPath(files::kHorseStatusList));
  failures.Note(statusList.status());
  // A missing file is fine; one the delete left is cut below.
  const bool leftOver =
      !drive.Delete(DosPath(files::kHorseSummaries)) && drive.Exists(DosPath(files::kHorseSummaries));

  std::int32_t count = 0;
  auto horses = platform::RecordFile::OpenToRead(drive, DosPath(files::kUmNew), um::kLength);
  failures.Note(horses.status());
  auto& table = form.HorseStatusTable;
  if (horses) {
    // Each horse takes a row of the status table.
    const platform::Status fits =
        platform::CheckTableSize(horses->Count(), platform::TableLimit(sizeof(table[0]) + um::kLength),
                                 DosPath(files::kUmNew).Spelling());
    failures.Note(fits);
    if (fits) count = static_cast<std::int32_t>(horses->Count());
  }
  form.RecordCount = count;

  table.clear();
  table.reserve(static_cast<std::size_t>(count));
  // Created by the first summary record, so that it stays deleted without
  // horses; a file the delete left is opened at once, to be cut.
  std::optional<platform::Result<platform::RecordFile>> summaries;
  auto openSummaries = [&] {
    summaries.emplace(platform::RecordFile::Open(drive, DosPath(files::kHorseSummaries), hs::kLength));
    failures.Note(summaries->status(), files::kOptionFolder);
  };
  if (leftOver) openSummaries();
  std::int32_t written = 0;
  std::string record, block, totals;
  for (std::int32_t n = 1; n <= count; ++n) {
    if (platform::Status read = horses->Read(n, record); !read) {
      failures.Note(read);
      break;
    }
    const std::string_view id = FieldText(record, um::kHorseId);
    const std::string_view deregistered = FieldText(record, um::kDeregisteredFlag);
    const std::string_view races = FieldText(record, um::kRegisteredRaceCount);

    if (deregistered == "1" && races == "000") {
      context.LetWindowSystemWork();
    } else if (horseList) {
      failures.Note(formats::WriteId(*horseList, id));
    }

    std::string status = std::string(deregistered) + std::string(races);
    if (statusList) failures.Note(statusList->WriteLine(platform::ListLine().Str(id).Str(status)));
    table.push_back({std::string(id), std::move(status)});

    PerformanceValues values;
    if (usable(id)) {
      const std::string fileName = files::IdFileName(id);
      block.clear();
      formats::AppendPerformanceBlock(record, block);
      const platform::Status wroteBlock =
          platform::WriteWholeFile(drive, DosPath(files::kHorseBlockFolder, fileName), block);
      failures.Note(wroteBlock, files::kHorseBlockFolder);
      // What a reader of the file just written gets back.
      if (wroteBlock) values = formats::PerformanceValuesOf(record);

      totals.clear();
      formats::AppendPerformanceTotals(values, totals);
      failures.Note(platform::WriteWholeFile(drive, DosPath(files::kHorseTotalsFolder, fileName), totals),
                    files::kHorseTotalsFolder);
    }

    if (!summaries) openSummaries();
    if (*summaries) failures.Note((*summaries)->Write(n, HorseSummary(id, values)), files::kOptionFolder);
    written = n;
  }
  if (summaries && *summaries) {
    failures.Note((*summaries)->Truncate(written), files::kOptionFolder);
    failures.Note((*summaries)->Close(), files::kOptionFolder);
  }
  if (horseList) failures.Note(horseList->Close());
  if (statusList) failures.Note(statusList->Close());

  context.SetStatus("UM 終わり " + platform::CountText(0) + " " + platform::DecimalText(dedup.written));
  failures.Report(context);
}

}  // namespace kvl::conversion
