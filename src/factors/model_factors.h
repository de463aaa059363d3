// The model-residual factors: how much faster or slower the horse's previous
// run was than the category model predicts from the factor record being
// built, in whole km/h shifted by 10 ("0" .. "15"; "10" also when there is no
// usable comparison).
#pragma once

#include "factors/factor_context.h"

namespace kvl::factors {

// The pace speed's residual (Item17).
Code Factor17(FactorContext& context);
// The agari speed's residual (Item29).
Code Factor29(FactorContext& context);

// Whether `function` reads the factor record being built (ItemRec): of every
// factor function, live or alternative, only these two do, through the model
// look-up. Every other one reads the horse's records and the tables only.
bool ReadsFactorRecord(FactorFunction function);

}  // namespace kvl::factors
