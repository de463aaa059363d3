// Alternatives of factor 23 that judge whether the race distance suits the
// horse's sire, by fixed lists of sire breeding numbers each tied to a
// distance ceiling.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

Code Factor23Original(FactorContext& context);
Code Factor23Original2(FactorContext& context);
Code Factor23SibaSireLimit(FactorContext& context);
Code Factor23DirtSireLimit(FactorContext& context);

std::span<const Member> SireDistanceMembers();

}  // namespace kvl::alternatives
