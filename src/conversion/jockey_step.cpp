/*
 * Keeps the latest record of each jockey and derives the jockey list and statistics from it. The
 * work is described by one table row, which the shared statistics pass runs; this code supplies
 * the keys, file names and the function that builds a statistics record.
 */
#include "conversion/jockey_step.h"

#include <array>

#include "formats/files.h"
#include "formats/person_stats.h"
#include "platform/convert.h"
#include "records/fields.h"
#include "records/ks.h"

namespace kvl::conversion {

namespace files = formats::files;

namespace {
namespace ks = records::ks;
// Sorted descending, the latest creation date of each code comes first.
constexpr records::Field kJockeyKey[] = {ks::kJockeyCode, ks::kMadeDate};

constexpr std::array<records::Field, 3> kResults = {ks::YearlyResults(0), ks::YearlyResults(1), ks::YearlyResults(2)};

std::string JockeyStats(std::string_view record) {
  return PersonStats(records::FieldText(record, ks::kJockeyCode), record, kResults);
}
}  // namespace

// Sorting uses code and date, but only the code's width tells runs apart. Codes A and B with dates
// 2019 and 2020 sort as B 2020, B 2019, A 2020, A 2019, and the first of each run is the newest.
// Comparing the whole key would keep one record per date instead.
const StatsPass kJockeyPass = {
    .dedup =
        {
            .rawFile = files::kKsRaw,
            .recordLength = ks::kLength,
            .key = kJockeyKey,
            .comparedLength = ks::kJockeyCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = ks::kDataKind,
            .kindsKept = "12",
            .outputFile = files::kKsNew,
            .deleteOutputFirst = true,
        },
    .statsFile = files::kJockeyStats,
    .statsLength = formats::person_stats::kLength,
    .statsOpenedForPass = false,
    .listFile = files::kJockeyList,
    .code = ks::kJockeyCode,
    .stats = JockeyStats,
};

void JockeyStep(prep::StepContext& context, FormStorage& form) {
  prep::FailureLog failures(context.drive);
  const std::int32_t jockeys = RunStatsPass(context, form, kJockeyPass, failures);
  context.SetStatus(platform::StatusText("KS(騎手） 終わり", jockeys));
  failures.Report(context);
}

}  // namespace kvl::conversion
