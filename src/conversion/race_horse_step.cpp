#include "conversion/race_horse_step.h"

#include <array>
#include <limits>
#include <optional>

#include "conversion/summary_texts.h"
#include "formats/files.h"
#include "formats/horse_summary.h"
#include "formats/status_list.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/encodings.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "prep/task_pool.h"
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

namespace {

// One horse on its way through the step: its record, read in list order,
// its name claim settled there, and what its own files left; its lines of
// the lists and its summary made beside the other horses.
struct HorseItem {
  std::int32_t number = 0;
  std::string record;
  platform::Status read;
  bool usable = false;
  prep::FailureLog claim;  // the name claim's failure
  prep::FailureLog files;  // the block and totals files' failures
  bool listed = false;     // on the horse list
  std::string listLine, statusLine, summary;
  std::array<std::string, 2> status;  // its row of the status table
};

// The horse list, the status list and the statistics are one pass over the
// deduplicated file: the same files as three passes, one read each. The
// horses' block and totals files are written on the pool; everything else
// in list order.
class RaceHorseRun {
 public:
  RaceHorseRun(prep::StepContext& context, FormStorage& form)
      : context_(context),
        form_(form),
        drive_(context.drive),
        failures_(drive_),
        usable_([this](const platform::Status& s) { claimNotes_->Note(s); },
                "この馬のファイルは書かれず、成績は 0 です") {}

  void Run() {
    const DedupResult dedup = Deduplicate(context_, form_, kRaceHorseDedup, failures_);
    OpenOutputs();
    OpenHorses();
    context_.Total(static_cast<std::uint64_t>(form_.RecordCount));
    context_.pool().ForEachEntity(prep::EntityWork<HorseItem>{
        .prepare = [this](std::size_t, HorseItem& h) { return Prepare(h); },
        .work = [this](HorseItem& h) { WriteHorseFiles(h); },
        .finish = [this](std::size_t, HorseItem& h) { return Finish(h); },
    });
    CloseOutputs();
    context_.SetStatus("UM 終わり " + platform::CountText(0) + " " + platform::DecimalText(dedup.written));
    failures_.Report(context_);
  }

 private:
  void OpenOutputs();
  void OpenHorses();
  bool Prepare(HorseItem& h);
  void WriteHorseFiles(HorseItem& h);
  bool Finish(HorseItem& h);
  void OpenSummaries();
  void CloseOutputs();

  prep::StepContext& context_;
  FormStorage& form_;
  platform::Drive& drive_;
  prep::FailureLog failures_;
  prep::FailureLog* claimNotes_ = nullptr;  // where the claim in hand is noted
  prep::NameClaims usable_;
  std::optional<platform::Result<platform::TextWriter>> horseList_, statusList_;
  bool leftOver_ = false;
  std::optional<platform::Result<platform::RecordFile>> horses_;
  std::int32_t count_ = 0;
  std::int32_t next_ = 1;  // the next horse to read
  // Created by the first summary record, so that it stays deleted without
  // horses; a file the delete left is opened at once, to be cut.
  std::optional<platform::Result<platform::RecordFile>> summaries_;
  std::int32_t written_ = 0;
};

void RaceHorseRun::OpenOutputs() {
  horseList_.emplace(platform::TextWriter::Create(drive_, DosPath(files::kHorseList)));
  failures_.Note(horseList_->status());
  statusList_.emplace(platform::TextWriter::Create(drive_, DosPath(files::kHorseStatusList)));
  failures_.Note(statusList_->status());
  // A missing file is fine; one the delete left is cut below.
  leftOver_ = !drive_.Delete(DosPath(files::kHorseSummaries)) && drive_.Exists(DosPath(files::kHorseSummaries));
}

void RaceHorseRun::OpenHorses() {
  horses_.emplace(platform::RecordFile::OpenToRead(drive_, DosPath(files::kUmNew), um::kLength));
  failures_.Note(horses_->status());
  auto& table = form_.HorseStatusTable;
  if (*horses_) {
    // Each horse takes a row of the status table.
    const platform::Status fits = platform::CheckTableSize(
        (*horses_)->Count(), platform::TableLimit(sizeof(table[0]) + um::kLength), DosPath(files::kUmNew).Spelling());
    failures_.Note(fits);
    if (fits) count_ = static_cast<std::int32_t>((*horses_)->Count());
  }
  form_.RecordCount = count_;
  table.clear();
  table.reserve(static_cast<std::size_t>(count_));
  if (leftOver_) OpenSummaries();
}

// A record that cannot be read ends the horses there: those after it get
// nothing, never the record before.
bool RaceHorseRun::Prepare(HorseItem& h) {
  if (next_ > count_) return false;
  h.number = next_++;
  h.read = (*horses_)->Read(h.number, h.record);
  if (!h.read) {
    count_ = 0;
    return true;
  }
  claimNotes_ = &h.claim;
  h.usable = usable_(FieldText(h.record, um::kHorseId));
  return true;
}

void RaceHorseRun::WriteHorseFiles(HorseItem& h) {
  if (!h.read) return;
  const std::string_view id = FieldText(h.record, um::kHorseId);
  PerformanceValues values;
  if (h.usable) {
    const std::string fileName = files::IdFileName(id);
    std::string bytes;
    formats::AppendPerformanceBlock(h.record, bytes);
    const platform::Status wroteBlock =
        platform::WriteWholeFile(drive_, DosPath(files::kHorseBlockFolder, fileName), bytes);
    h.files.Note(wroteBlock, files::kHorseBlockFolder);
    // What a reader of the file just written gets back.
    if (wroteBlock) values = formats::PerformanceValuesOf(h.record);
    bytes.clear();
    formats::AppendPerformanceTotals(values, bytes);
    h.files.Note(platform::WriteWholeFile(drive_, DosPath(files::kHorseTotalsFolder, fileName), bytes),
                 files::kHorseTotalsFolder);
  }
  h.summary = HorseSummary(id, values);
  const std::string_view deregistered = FieldText(h.record, um::kDeregisteredFlag);
  const std::string_view races = FieldText(h.record, um::kRegisteredRaceCount);
  h.listed = !(deregistered == "1" && races == "000");
  if (h.listed) h.listLine = platform::ListLine().Str(id).Text();
  h.status = {std::string(id), std::string(deregistered) + std::string(races)};
  h.statusLine = platform::ListLine().Str(id).Str(h.status[1]).Text();
}

bool RaceHorseRun::Finish(HorseItem& h) {
  if (!h.read) {
    failures_.Note(h.read);
    return false;
  }
  if (!h.listed) {
    context_.LetWindowSystemWork();
  } else if (*horseList_) {
    failures_.Note((*horseList_)->Write(h.listLine));
  }
  if (*statusList_) failures_.Note((*statusList_)->Write(h.statusLine));
  form_.HorseStatusTable.push_back(std::move(h.status));
  failures_.Take(h.claim);
  failures_.Take(h.files);
  if (!summaries_) OpenSummaries();
  if (*summaries_) failures_.Note((*summaries_)->Write(h.number, h.summary), files::kOptionFolder);
  written_ = h.number;
  return true;
}

void RaceHorseRun::OpenSummaries() {
  summaries_.emplace(platform::RecordFile::Open(drive_, DosPath(files::kHorseSummaries), hs::kLength));
  failures_.Note(summaries_->status(), files::kOptionFolder);
}

void RaceHorseRun::CloseOutputs() {
  if (summaries_ && *summaries_) {
    failures_.Note((*summaries_)->Truncate(written_), files::kOptionFolder);
    failures_.Note((*summaries_)->Close(), files::kOptionFolder);
  }
  if (*horseList_) failures_.Note((*horseList_)->Close());
  if (*statusList_) failures_.Note((*statusList_)->Close());
}

}  // namespace

void RaceHorseStep(prep::StepContext& context, FormStorage& form) { RaceHorseRun(context, form).Run(); }

}  // namespace kvl::conversion
