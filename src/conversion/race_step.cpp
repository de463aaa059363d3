#include "conversion/race_step.h"

#include "platform/convert.h"
#include "records/ra.h"

namespace kvl::conversion {

namespace {
namespace ra = records::ra;
// Meeting and day are not part of a race's key.
constexpr records::Field kRaceKey[] = {ra::kRaceYear, ra::kRaceMonthDay, ra::kRacecourseCode, ra::kRaceNumber};
}  // namespace

const DedupRow kRaceDedup = {
    .rawFile = "C:\\KVLQM7DPROJECT\\RA20200101.dat",
    .recordLength = ra::kLength,
    .key = kRaceKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = ra::kDataKind,
    .kindsKept = "7BA",
    .outputFile = "C:\\KVLQM7DPROJECT\\RA20200101NEW.dat",
    .deleteOutputFirst = true,
};

void RaceStep(StepContext& context) {
  FailureLog failures(context.drive);
  const DedupResult result = Deduplicate(context, kRaceDedup, failures);
  context.SetStatus(platform::StatusText("RA 終わり", result.rawCount));
  failures.Report(context);
}

}  // namespace kvl::conversion
