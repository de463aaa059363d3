// Alternatives of factors 15, 20 and 25 that count the top-2 finishes among
// the rides of the run's jockey, from the jockey's own file of entries.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor25JockeyMonthRate(FactorContext& context);
Code Factor15JockeyYearRate(FactorContext& context);
Code Factor20JockeyTotalRate(FactorContext& context);
Code Factor20JockeyRecentRate(FactorContext& context);

std::span<const Member> RideFileMembers();

}  // namespace kvl::alternatives
