// "SK（母母産駒）": the offspring file reduced again to one record per horse,
// the list of the dams' dams written under the dam list's name, and every
// listed dam's dam's blocks, totals and statistics record.
#pragma once

#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

// Writes "SK20200101NEW.dat", "HAHAHANNUM20200101.dat" (now the dams' dams),
// the block and totals files of "HAHA\" and "HAHAN\" and
// "OPTION1N\HAHAUMA.dat", record k for line k of the list. The first failure
// ends the step, and a message box names the stage and what failed; a number
// that cannot name its own file is passed over and reported at the end.
void DamDamStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
