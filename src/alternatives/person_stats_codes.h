// Alternatives of factors 6, 13, 15, 17, 18 and 30 from the statistics of the
// run's jockey, trainer, breeder or owner.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor13JockeyLogRatio(FactorContext& context);
Code Factor13JockeyRatio(FactorContext& context);
Code Factor17TrainerRatio(FactorContext& context);
Code Factor15OwnerValue(FactorContext& context);
Code Factor18BreederOwner(FactorContext& context);
Code Factor30BreederOwner(FactorContext& context);
Code Factor06JockeyCourse(FactorContext& context);

std::span<const Member> PersonStatsMembers();

}  // namespace kvl::alternatives
