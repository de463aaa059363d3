// "RA(レース）": the race file reduced to one record per race.
#pragma once

#include "conversion/dedup.h"
#include "conversion/step.h"

namespace kvl::conversion {

extern const DedupRow kRaceDedup;

// Writes "RA20200101NEW.dat" from "RA20200101.dat"; the status shows the
// number of raw records.
void RaceStep(StepContext& context);

}  // namespace kvl::conversion
