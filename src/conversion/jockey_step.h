// "KS(騎手）": the latest record of each jockey, the jockey list and the
// jockey statistics.
#pragma once

#include "conversion/form_storage.h"
#include "conversion/people_stats.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const StatsPass kJockeyPass;

// Writes "KS20200101NEW.dat", "KISHUNUM20200101.dat" and "KISHUSEISEI.dat";
// the status shows the number of jockeys kept.
void JockeyStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
