// The factors of the horse's history in its expanded file: the previous
// run's class, surface and distance, the prize money won before, the rest
// interval, the previous run's odds and its time difference. Each reads the
// current run back into ExRec before it returns normally.
#pragma once

#include "factors/factor_context.h"

namespace kvl::factors {

// Previous run's grade, surface class and distance change (Item03).
Code Factor03(FactorContext& context);
// Ten-log class of the prize money won in all earlier runs (Item05).
Code Factor05(FactorContext& context);
// Weeks since the previous run, earlier layoffs, same racecourse (Item14).
Code Factor14(FactorContext& context);
// Ten-log code of the previous run's win odds (Item15).
Code Factor15(FactorContext& context);
// Class of the previous run's time difference (Item26).
Code Factor26(FactorContext& context);

}  // namespace kvl::factors
