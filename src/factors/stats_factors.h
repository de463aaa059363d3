// The factors of a run's jockey, trainer, horse and sire, from the statistics
// files of the conversion: rows of one table over the statistics frame. Each
// reads the current run, looks its key up and codes the record found by its
// classes (rate class or ten-log); a skip key or a key not in the file gives
// the factor's default.
#pragma once

#include <string_view>

#include "factors/factor_context.h"
#include "factors/stats_lookup.h"
#include "formats/ex_record.h"

namespace kvl::factors {

// The live factors' look-ups: by the run's jockey, trainer, horse and sire
// (the first ancestor's breeding number); a code of zeros or of blanks opens
// nothing.
inline constexpr std::string_view kUnknownPerson[] = {"00000", "     "};
inline constexpr std::string_view kUnknownHorse[] = {"0000000000", "          "};
inline constexpr std::string_view kUnknownSire[] = {"00000000", "        "};
inline constexpr StatsKey kJockeyStatsKey{StatsFile::kJockey, formats::ex::kJockeyCode, kUnknownPerson};
inline constexpr StatsKey kTrainerStatsKey{StatsFile::kTrainer, formats::ex::kTrainerCode, kUnknownPerson};
inline constexpr StatsKey kHorseStatsKey{StatsFile::kHorse, formats::ex::kHorseId, kUnknownHorse};
inline constexpr StatsKey kSireStatsKey{StatsFile::kSire, formats::ex::BlockBreedingNumber(0), kUnknownSire};

// Jockey's career top-3 rate on the surface: "10" .. "19", "11" unknown.
Code Factor07(FactorContext& context);
// Horse's top-3 rate class, overall or over jumps: "0" .. "25", "10" unknown.
Code Factor08(FactorContext& context);
// Ten-log of the sire's offspring's flat earned prize, "00" without.
Code Factor13(FactorContext& context);
// Going digit and rate class of the sire's offspring on the race's going.
Code Factor16(FactorContext& context);
// Trainer's career top-3 rate on the surface: "10" .. "19", "110" above.
Code Factor19(FactorContext& context);
// Ten-log of the sire's offspring's main prize per start: "0", "25" .. "46"
// or negative.
Code Factor20(FactorContext& context);
// Distance band digit and rate class of the sire's offspring at the race's
// distance.
Code Factor23(FactorContext& context);
// Ten-log of the horse's main prize per start; without prize money the run
// number, "19" from the 19th run on.
Code Factor30(FactorContext& context);

}  // namespace kvl::factors
