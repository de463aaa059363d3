#include "conversion/breeding_horse_step.h"

#include <limits>

#include "conversion/failure_log.h"
#include "conversion/fields.h"
#include "conversion/female_line.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "records/hn.h"

// Failure points, each with its consequence:
// - raw or deduplicated file that cannot be opened: counts as empty;
// - a deduplicated record that cannot be read: no row for it (never the
//   record before read again), reported;
// - "FL20200101.dat" that cannot be created or written: reported.

namespace kvl::conversion {

namespace {

namespace hn = records::hn;
using platform::DosPath;

constexpr records::Field kBreedingKey[] = {hn::kBreedingNumber};
constexpr std::string_view kNewFile = "C:\\KVLQM7DPROJECT\\HN20200101NEW.dat";
constexpr std::string_view kFemaleLineFile = "C:\\KVLQM7DPROJECT\\FL20200101.dat";

}  // namespace

const DedupRow kBreedingHorseDedup = {
    .rawFile = "C:\\KVLQM7DPROJECT\\HN20200101.dat",
    .recordLength = hn::kLength,
    .key = kBreedingKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = hn::kDataKind,
    .kindsKept = "12",
    .outputFile = kNewFile,
    .deleteOutputFirst = true,
};

void BreedingHorseStep(StepContext& context) {
  platform::Drive& drive = context.drive;
  FailureLog failures(drive);
  (void)drive.Delete(DosPath(kNewFile));  // a missing file is fine
  (void)Deduplicate(context, kBreedingHorseDedup, failures);

  std::int32_t count = 0;
  FemaleLines& table = context.form.FemaleLineTable;
  table.Clear();
  {
    auto horses = platform::RecordFile::Open(drive, DosPath(kNewFile), hn::kLength);
    failures.Note(horses.status());
    if (horses && horses->Count() < std::numeric_limits<std::int32_t>::max())
      count = static_cast<std::int32_t>(horses->Count());
    std::string record;
    for (std::int32_t n = 1; n <= count; ++n) {
      if (platform::Status read = horses->Read(n, record); !read) {
        failures.Note(read);
        continue;
      }
      if (FieldText(record, hn::kSexCode) == "2" && FieldText(record, hn::kDamBreedingNumber) != "00000000")
        table.AddMare(record);
    }
  }
  context.form.RecordCount = count;
  table.Walk();

  if (auto out = platform::TextWriter::Create(drive, DosPath(kFemaleLineFile)); out) {
    std::string block;
    for (int row = 1; row <= table.MareCount(); ++row) {
      block.clear();
      table.AppendBlock(row, block);
      failures.Note(out->Write(block));
    }
    failures.Note(out->Close());
  } else {
    failures.Note(out.status());
  }

  context.SetStatus(platform::StatusText("HN 終わり", count) + platform::CountText(table.MareCount()));
  failures.Report(context);
}

}  // namespace kvl::conversion
