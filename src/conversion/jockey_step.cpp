#include "conversion/jockey_step.h"

#include <array>

#include "conversion/fields.h"
#include "conversion/stats_records.h"
#include "platform/convert.h"
#include "records/ks.h"

namespace kvl::conversion {

namespace {
namespace ks = records::ks;
// Sorted descending, the latest creation date of each code comes first.
constexpr records::Field kJockeyKey[] = {ks::kJockeyCode, ks::kMadeDate};

constexpr std::array<records::Field, 3> kResults = {ks::YearlyResults(0), ks::YearlyResults(1), ks::YearlyResults(2)};

std::string JockeyStats(std::string_view record) {
  return PersonStats(FieldText(record, ks::kJockeyCode), record, kResults);
}
}  // namespace

const StatsPass kJockeyPass = {
    .dedup =
        {
            .rawFile = "C:\\KVLQM7DPROJECT\\KS20200101.dat",
            .recordLength = ks::kLength,
            .key = kJockeyKey,
            .comparedLength = ks::kJockeyCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = ks::kDataKind,
            .kindsKept = "12",
            .outputFile = "C:\\KVLQM7DPROJECT\\KS20200101NEW.dat",
            .deleteOutputFirst = true,
        },
    .statsFile = "C:\\KVLQM7DPROJECT\\KISHUSEISEI.dat",
    .statsLength = person_stats::kLength,
    .statsOpenedForPass = false,
    .listFile = "C:\\KVLQM7DPROJECT\\KISHUNUM20200101.dat",
    .code = ks::kJockeyCode,
    .stats = JockeyStats,
};

void JockeyStep(StepContext& context) {
  FailureLog failures(context.drive);
  const std::int32_t jockeys = RunStatsPass(context, kJockeyPass, failures);
  context.SetStatus(platform::StatusText("KS(騎手） 終わり", jockeys));
  failures.Report(context);
}

}  // namespace kvl::conversion
