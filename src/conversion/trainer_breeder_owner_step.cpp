/*
 * Runs three passes through one shared routine, each described by a constant StatsPass: how a raw
 * file is sorted and deduplicated, where the kept records go, and which function turns a record
 * into its statistics text. Trainers are summarised from three yearly blocks, breeders and owners
 * from a single career block. The passes run one after another and share a failure log, which is
 * reported once after the last of them.
 */
#include "conversion/trainer_breeder_owner_step.h"

#include <array>

#include "formats/breeder_owner_stats.h"
#include "formats/files.h"
#include "formats/person_stats.h"
#include "platform/convert.h"
#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"
#include "records/fields.h"

namespace kvl::conversion {

namespace files = formats::files;

using records::FieldText;

namespace {
namespace ch = records::ch;
namespace br = records::br;
namespace bn = records::bn;

// Code and creation date, sorted descending: the latest record of each code first.
constexpr records::Field kTrainerKey[] = {ch::kTrainerCode, ch::kMadeDate};
constexpr records::Field kBreederKey[] = {br::kBreederCode, br::kMadeDate};
constexpr records::Field kOwnerKey[] = {bn::kOwnerCode, bn::kMadeDate};

// PersonStats takes these three blocks together, whereas BreederOwnerStats takes one field.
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

// The key sorts by code and then date, but comparedLength covers the code alone, so records
// differing only in date count as duplicates. Of two records of one code made on 20200101 and
// 20210101, descending order puts the later first and kFirst keeps it. The code must therefore
// stay the first field of the key.
const StatsPass kTrainerPass = {
    .dedup =
        {
            .rawFile = files::kChRaw,
            .recordLength = ch::kLength,
            .key = kTrainerKey,
            .comparedLength = ch::kTrainerCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = ch::kDataKind,
            .kindsKept = "12",
            .outputFile = files::kChNew,
            .deleteOutputFirst = true,
        },
    .statsFile = files::kTrainerStats,
    .statsLength = formats::person_stats::kLength,
    .statsOpenedForPass = false,
    .listFile = "",
    .code = ch::kTrainerCode,
    .stats = TrainerStats,
};

// Breeders and owners keep the latest record whatever its data kind.
const StatsPass kBreederPass = {
    .dedup =
        {
            .rawFile = files::kBrRaw,
            .recordLength = br::kLength,
            .key = kBreederKey,
            .comparedLength = br::kBreederCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = br::kDataKind,
            .kindsKept = "",
            .outputFile = files::kBrNew,
            .deleteOutputFirst = true,
        },
    .statsFile = files::kBreederStats,
    .statsLength = formats::breeder_owner_stats::kLength,
    .statsOpenedForPass = true,
    .listFile = "",
    .code = br::kBreederCode,
    .stats = BreederStats,
};

// Designated initialisers must follow the declaration order of StatsPass and its dedup member, so
// keep that order when adding a setting.
const StatsPass kOwnerPass = {
    .dedup =
        {
            .rawFile = files::kBnRaw,
            .recordLength = bn::kLength,
            .key = kOwnerKey,
            .comparedLength = bn::kOwnerCode.width,
            .direction = SortDirection::kDescending,
            .kept = RecordKept::kFirst,
            .dataKind = bn::kDataKind,
            .kindsKept = "",
            .outputFile = files::kBnNew,
            .deleteOutputFirst = true,
        },
    .statsFile = files::kOwnerStats,
    .statsLength = formats::breeder_owner_stats::kLength,
    .statsOpenedForPass = true,
    .listFile = "",
    .code = bn::kOwnerCode,
    .stats = OwnerStats,
};

void TrainerBreederOwnerStep(prep::StepContext& context, FormStorage& form) {
  // One log serves all three passes; no pass's result is tested, so a later pass runs whatever the
  // earlier one returned.
  prep::FailureLog failures(context.drive);
  (void)RunStatsPass(context, form, kTrainerPass, failures);
  (void)RunStatsPass(context, form, kBreederPass, failures);
  // Only this count is kept, for the status text; the other two are discarded.
  const std::int32_t owners = RunStatsPass(context, form, kOwnerPass, failures);
  // Set before the report, so the status text has already been replaced when failures are
  // reported.
  context.SetStatus(platform::StatusText("CH(調教師） 終わり", owners));
  failures.Report(context);
}

}  // namespace kvl::conversion
