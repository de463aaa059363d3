// "血統Q、騎手": the active-horse list and the summaries of the active horses,
// and every listed jockey's top-3 rates and counts of recent rides by
// racecourse and day type.
#pragma once

#include <array>

#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

// Writes "KETTONUM20200101Q.dat", "OPTION1N\KYOSOBAA.dat",
// "OPTION1N\DONICHI.dat" and "KISHUFUKUSHO\" + jockey code + ".dat"; leaves
// the form's RecordCount at the record count of "OPTION1N\KYOSOBA.dat".
void ActiveHorseStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
