#include "conversion/entry_step.h"

#include "platform/convert.h"
#include "records/se.h"

namespace kvl::conversion {

namespace {
namespace se = records::se;
// Racecourse, meeting and day are not part of an entry's key.
constexpr records::Field kEntryKey[] = {se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber, se::kHorseNumber,
                                        se::kHorseId};
}  // namespace

const DedupRow kEntryDedup = {
    .rawFile = "C:\\KVLQM7DPROJECT\\SE20200101.dat",
    .recordLength = se::kLength,
    .key = kEntryKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kLast,
    .dataKind = se::kDataKind,
    .kindsKept = "7BA",
    .outputFile = "C:\\KVLQM7DPROJECT\\SE20200101NEW.dat",
    .deleteOutputFirst = true,
};

void EntryStep(StepContext& context) {
  FailureLog failures(context.drive);
  const DedupResult result = Deduplicate(context, kEntryDedup, failures);
  context.SetStatus(platform::StatusText("SE 終わり", result.rawCount));
  failures.Report(context);
}

}  // namespace kvl::conversion
