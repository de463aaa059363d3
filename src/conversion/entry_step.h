// "SE(詳細)": the race-entry file reduced to one record per entry.
#pragma once

#include "conversion/dedup.h"
#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const DedupRow kEntryDedup;

// Writes "SE20200101NEW.dat" from "SE20200101.dat"; the status shows the
// number of raw records.
void EntryStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
