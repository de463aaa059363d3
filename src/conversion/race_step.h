// "RA(レース）": the race file reduced to one record per race.
#pragma once

#include "conversion/dedup.h"
#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const DedupRow kRaceDedup;

// Writes "RA20200101NEW.dat" from "RA20200101.dat"; the status shows the
// number of raw records.
void RaceStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
