// Alternative codes of the horse and its entry from the current run alone:
// birth month and sex, country and sale price, the dam's age, the female
// family, breeder, symbol, horse number, run number and the weights.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> HorseAttributeMembers();

}  // namespace kvl::alternatives
