/*
 * Reduces the raw race file to one record per race by handing a constant description of the job to
 * the shared deduplication, then shows the outcome.
 */
#include "conversion/race_step.h"

#include "formats/files.h"
#include "platform/convert.h"
#include "records/ra.h"

namespace kvl::conversion {

namespace files = formats::files;

namespace {
namespace ra = records::ra;
// Meeting and day are not part of a race's key.
constexpr records::Field kRaceKey[] = {ra::kRaceYear, ra::kRaceMonthDay, ra::kRacecourseCode, ra::kRaceNumber};
}  // namespace

// Records that agree in all four key fields count as the same race, and the first one is kept.
const DedupRow kRaceDedup = {
    .rawFile = files::kRaRaw,
    .recordLength = ra::kLength,
    .key = kRaceKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = ra::kDataKind,
    .kindsKept = "7BA",
    .outputFile = files::kRaNew,
    .deleteOutputFirst = true,
};

void RaceStep(prep::StepContext& context, FormStorage& form) {
  // Collects failures during the run; they are reported last, after the status is set.
  prep::FailureLog failures(context.drive);
  const DedupResult result = Deduplicate(context, form, kRaceDedup, failures);
  context.SetStatus(platform::StatusText("RA 終わり", result.rawCount));
  failures.Report(context);
}

}  // namespace kvl::conversion
