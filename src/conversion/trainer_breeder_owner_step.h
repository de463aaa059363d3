// "CH/BR/BN": the latest record of each trainer, breeder and owner and their
// statistics, one pass each.
#pragma once

#include "conversion/form_storage.h"
#include "conversion/people_stats.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const StatsPass kTrainerPass, kBreederPass, kOwnerPass;

// Writes "CH20200101NEW.dat", "CHOKYOSEISEI.dat", "BR20200101NEW.dat",
// "BREEDERSEISEI.dat", "BN20200101NEW.dat" and "BANUSISEISEI.dat"; the
// status shows the number of owners kept.
void TrainerBreederOwnerStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
