// Alternatives of factors 5, 8, 17 and 23 that code a run by a scan of all
// the horse's earlier runs: top-place rates per class of run, a going aptitude
// from time differences and an average prize.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor17Top3Rate(FactorContext& context);
Code Factor08Top3Rate(FactorContext& context);
Code Factor08Top3Rate2(FactorContext& context);
Code Factor17Top2Rate(FactorContext& context);
Code Factor17Top3RateBySurface(FactorContext& context);
Code Factor17Top3RateByDistance(FactorContext& context);
Code Factor23GoingAptitude(FactorContext& context);
Code Factor05PrizeAverage(FactorContext& context);

std::span<const Member> HistoryScanMembers();

}  // namespace kvl::alternatives
