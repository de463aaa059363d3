/*
 * Reduces the race-entry file by handing one table row to the shared deduplication engine, then
 * shows the raw record count and any failures.
 */
#include "conversion/entry_step.h"

#include "formats/files.h"
#include "platform/convert.h"
#include "records/se.h"

namespace kvl::conversion {

namespace files = formats::files;

namespace {
namespace se = records::se;
// Racecourse, meeting and day are not part of an entry's key.
constexpr records::Field kEntryKey[] = {se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber, se::kHorseNumber,
                                        se::kHorseId};
}  // namespace

// The whole key tells entries apart, and the last sorted record of each run is the one considered.
// It is copied only if its kind is one of the characters 7, B or A.
const DedupRow kEntryDedup = {
    .rawFile = files::kSeRaw,
    .recordLength = se::kLength,
    .key = kEntryKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kLast,
    .dataKind = se::kDataKind,
    .kindsKept = "7BA",
    .outputFile = files::kSeNew,
    .deleteOutputFirst = true,
};

void EntryStep(prep::StepContext& context, FormStorage& form) {
  prep::FailureLog failures(context.drive);
  const DedupResult result = Deduplicate(context, form, kEntryDedup, failures);
  context.SetStatus(platform::StatusText("SE 終わり", result.rawCount));
  failures.Report(context);
}

}  // namespace kvl::conversion
