// Alternatives of factors 5, 8 and 17 from the horse's own statistics record
// (every horse, or the active horses), one falling back on the sire's.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor08OwnDistance(FactorContext& context);
Code Factor08OwnGoing(FactorContext& context);
Code Factor08OwnRecord(FactorContext& context);
Code Factor17OwnByTrack(FactorContext& context);
Code Factor17Chain(FactorContext& context);
Code Factor17Own(FactorContext& context);
Code Factor05OwnPrizeLog(FactorContext& context);

std::span<const Member> HorseStatsMembers();

}  // namespace kvl::alternatives
