// Alternatives of factors 5, 8, 13, 17, 20 and 23 from the offspring
// statistics of the run's sire or of its dam's dam.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor23SireGoing(FactorContext& context);
Code Factor08SireGoing(FactorContext& context);
Code Factor17StallionValue(FactorContext& context);
Code Factor17SireOverall(FactorContext& context);
Code Factor17SireDistance(FactorContext& context);
Code Factor13SireRatio(FactorContext& context);
Code Factor20SireLog(FactorContext& context);
Code Factor05DamTable(FactorContext& context);

std::span<const Member> SireStatsMembers();

}  // namespace kvl::alternatives
