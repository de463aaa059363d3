// Alternative codes of the race, the jockey and the trainer from the current
// run alone: first prize, condition, grade and symbols, weather and going,
// the jockey's age and code, the trainer's code.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> RaceRiderMembers();

}  // namespace kvl::alternatives
