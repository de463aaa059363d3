// "SE(詳細)": the race-entry file reduced to one record per entry.
#pragma once

#include "conversion/dedup.h"
#include "conversion/step.h"

namespace kvl::conversion {

extern const DedupRow kEntryDedup;

// Writes "SE20200101NEW.dat" from "SE20200101.dat"; the status shows the
// number of raw records.
void EntryStep(StepContext& context);

}  // namespace kvl::conversion
