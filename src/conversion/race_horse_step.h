// "UM(競走馬)": the horse file reduced to one record per horse, the horse
// list, the horse status list, and every horse's block, totals and summary.
#pragma once

#include <string>
#include <string_view>

#include "conversion/dedup.h"
#include "conversion/form_storage.h"
#include "formats/performance_block.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const DedupRow kRaceHorseDedup;

// The horse's summary record from its block values.
std::string HorseSummary(std::string_view horseId, const formats::PerformanceValues& values);

// Writes "UM20200101NEW.dat", "KETTONUM20200101.dat", "KETTOMASSHO.dat",
// "KYOSOBA\" and "KYOSOBAN\" + horse id + ".dat" and "OPTION1N\KYOSOBA.dat",
// and leaves the form's HorseStatusTable filled.
void RaceHorseStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
