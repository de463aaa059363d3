// "KS(騎手）": the latest record of each jockey, the jockey list and the
// jockey statistics.
#pragma once

#include "conversion/people_stats.h"
#include "conversion/step.h"

namespace kvl::conversion {

extern const StatsPass kJockeyPass;

// Writes "KS20200101NEW.dat", "KISHUNUM20200101.dat" and "KISHUSEISEI.dat";
// the status shows the number of jockeys kept.
void JockeyStep(StepContext& context);

}  // namespace kvl::conversion
