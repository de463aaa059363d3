// The factors that code the current run's own race and entry: year,
// racecourse, day, class, distance and field size; gate, horse number,
// carried weight and symbol; the horse's weight, sex and age and the jockey's
// age. Each reads run ExRecNo into ExRec and nothing else; no value when a
// conversion it reaches fails.
#pragma once

#include "factors/factor_context.h"

namespace kvl::factors {

Code Factor01(FactorContext& context);  // race year
Code Factor02(FactorContext& context);  // racecourse, weekday class, gate and track
Code Factor04(FactorContext& context);  // carried weight
Code Factor06(FactorContext& context);  // race symbol
Code Factor09(FactorContext& context);  // number of earlier runs, 1 .. 60
Code Factor10(FactorContext& context);  // carried weight against body weight, and sex
Code Factor11(FactorContext& context);  // body weight
Code Factor12(FactorContext& context);  // sex and age in months
Code Factor18(FactorContext& context);  // jockey's age band and apprentice code
Code Factor21(FactorContext& context);  // race number and grade
Code Factor22(FactorContext& context);  // distance
Code Factor24(FactorContext& context);  // horse number
Code Factor25(FactorContext& context);  // horse symbol, or birth month
Code Factor27(FactorContext& context);  // meeting and day
Code Factor28(FactorContext& context);  // registered runners

}  // namespace kvl::factors
