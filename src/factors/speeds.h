// The three target speeds of a run, in km/h as seven-digit texts: over the
// last 3 furlongs, before them, and over the whole race. Each reads the run
// that stands in the context's ExRec and nothing else.
#pragma once

#include "factors/factor_context.h"

namespace kvl::factors {

// Seven blanks when the last-3-furlong time is blank, "0000000" when it is 0.
Code AgariSpeed(const FactorContext& context);
Code PaceSpeed(const FactorContext& context);
// "0000000" for a run without a finish time.
Code SohaSpeed(const FactorContext& context);

}  // namespace kvl::factors
