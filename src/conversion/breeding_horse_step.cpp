#include "conversion/breeding_horse_step.h"

#include <limits>

#include "formats/female_line.h"
#include "formats/files.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"
#include "records/fields.h"
#include "records/hn.h"

// Failure points, each with its consequence:
// - raw or deduplicated file that cannot be opened: counts as empty;
// - a deduplicated record that cannot be read: no row for it (never the
//   record before read again), reported;
// - "FL20200101.dat" that cannot be created or written: reported.

namespace kvl::conversion {

namespace files = formats::files;

using records::FieldText;

namespace {

namespace hn = records::hn;
using platform::DosPath;

constexpr records::Field kBreedingKey[] = {hn::kBreedingNumber};

}  // namespace

const DedupRow kBreedingHorseDedup = {
    .rawFile = files::kHnRaw,
    .recordLength = hn::kLength,
    .key = kBreedingKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = hn::kDataKind,
    .kindsKept = "12",
    .outputFile = files::kHnNew,
    .deleteOutputFirst = true,
};

void BreedingHorseStep(prep::StepContext& context, FormStorage& form) {
  platform::Drive& drive = context.drive;
  prep::FailureLog failures(drive);
  (void)drive.Delete(DosPath(files::kHnNew));  // a missing file is fine
  (void)Deduplicate(context, form, kBreedingHorseDedup, failures);

  std::int32_t count = 0;
  formats::FemaleLines& table = form.FemaleLineTable;
  table.Clear();
  {
    auto horses = platform::RecordFile::OpenToRead(drive, DosPath(files::kHnNew), hn::kLength);
    failures.Note(horses.status());
    if (horses) {
      auto fits = platform::Count32(horses->Count(), DosPath(files::kHnNew).Spelling());
      failures.Note(fits.status());
      if (fits) count = *fits;
    }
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
  form.RecordCount = count;
  table.Walk();

  if (auto out = platform::TextWriter::Create(drive, DosPath(files::kFemaleLineFile)); out) {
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
