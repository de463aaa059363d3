// Alternatives of factors 14, 15 and 16 that measure the time between the
// horse's runs: the rest interval in weeks, with codes for a short gap after
// a layoff, and the change of body weight or carried weight per day.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor14Rotation(FactorContext& context);
Code Factor16WeightTrend(FactorContext& context);
Code Factor16WeightTrend2(FactorContext& context);
Code Factor15WeightCarriedTrend(FactorContext& context);

std::span<const Member> IntervalMembers();

}  // namespace kvl::alternatives
