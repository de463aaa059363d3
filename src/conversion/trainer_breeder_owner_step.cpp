#include "conversion/trainer_breeder_owner_step.h"

#include <array>

#include "conversion/fields.h"
#include "conversion/stats_records.h"
#include "platform/convert.h"
#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"

namespace kvl::conversion {

namespace {
namespace ch = records::ch;
namespace br = records::br;
namespace bn = records::bn;

// Code and creation date, sorted descending: the latest record of each code first.
constexpr records::Field kTrainerKey[] = {ch::kTrainerCode, ch::kMadeDate};
constexpr records::Field kBreederKey[] = {br::kBreederCode, br::kMadeDate};
constexpr records::Field kOwnerKey[] = {bn::kOwnerCode, bn::kMadeDate};

constexpr std::array<records::Field, 3> kTrainerResults = {ch::YearlyResults(0), ch::YearlyResults(1),
                                                           ch::YearlyResults(2)};
// Breeders and owners: the career totals.
constexpr records::Field kBreederCareer = br::YearlyTotals(1);
constexpr records::Field kOwnerCareer = bn::YearlyTotals(1);

std::string TrainerStats(std::string_view record) {
  return PersonStats(FieldText(record, ch::kTrainerCode), record, kTrainerResults);
}
std::string BreederStats(std::string_view record) {
  return BreederOwnerStats(FieldText(record, br::kBreederCode), record, kBreederCareer);
}
std::string OwnerStats(std::string_view record) {
  return BreederOwnerStats(FieldText(record, bn::kOwnerCode), record, kOwnerCareer);
}
}  // namespace

const StatsPass kTrainerPass = {
    .dedup =
        {
            .rawFile = "C:\\KVLQM7DPROJECT\\CH20200101.dat",
            .recordLength = ch::kLength,
            .key = kTrainerKey,
            .comparedLength = ch::kTrainerCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = ch::kDataKind,
            .kindsKept = "12",
            .outputFile = "C:\\KVLQM7DPROJECT\\CH20200101NEW.dat",
            .deleteOutputFirst = true,
        },
    .statsFile = "C:\\KVLQM7DPROJECT\\CHOKYOSEISEI.dat",
    .statsLength = person_stats::kLength,
    .statsOpenedForPass = false,
    .listFile = "",
    .code = ch::kTrainerCode,
    .stats = TrainerStats,
};

// Breeders and owners keep the latest record whatever its data kind.
const StatsPass kBreederPass = {
    .dedup =
        {
            .rawFile = "C:\\KVLQM7DPROJECT\\BR20200101.dat",
            .recordLength = br::kLength,
            .key = kBreederKey,
            .comparedLength = br::kBreederCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = br::kDataKind,
            .kindsKept = "",
            .outputFile = "C:\\KVLQM7DPROJECT\\BR20200101NEW.dat",
            .deleteOutputFirst = true,
        },
    .statsFile = "C:\\KVLQM7DPROJECT\\BREEDERSEISEI.dat",
    .statsLength = breeder_owner_stats::kLength,
    .statsOpenedForPass = true,
    .listFile = "",
    .code = br::kBreederCode,
    .stats = BreederStats,
};

const StatsPass kOwnerPass = {
    .dedup =
        {
            .rawFile = "C:\\KVLQM7DPROJECT\\BN20200101.dat",
            .recordLength = bn::kLength,
            .key = kOwnerKey,
            .comparedLength = bn::kOwnerCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = bn::kDataKind,
            .kindsKept = "",
            .outputFile = "C:\\KVLQM7DPROJECT\\BN20200101NEW.dat",
            .deleteOutputFirst = true,
        },
    .statsFile = "C:\\KVLQM7DPROJECT\\BANUSISEISEI.dat",
    .statsLength = breeder_owner_stats::kLength,
    .statsOpenedForPass = true,
    .listFile = "",
    .code = bn::kOwnerCode,
    .stats = OwnerStats,
};

void TrainerBreederOwnerStep(StepContext& context) {
  FailureLog failures(context.drive);
  (void)RunStatsPass(context, kTrainerPass, failures);
  (void)RunStatsPass(context, kBreederPass, failures);
  const std::int32_t owners = RunStatsPass(context, kOwnerPass, failures);
  context.SetStatus(platform::StatusText("CH(調教師） 終わり", owners));
  failures.Report(context);
}

}  // namespace kvl::conversion
