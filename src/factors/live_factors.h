// The thirty factor functions the set-ups call, in field order: slot p - 1
// computes Item p. A test may put another definition into a copy of the
// table.
#pragma once

#include <array>

#include "factors/factor_context.h"
#include "formats/item_record.h"

namespace kvl::factors {

using FactorTable = std::array<FactorFunction, formats::item::kFactorCount>;

// Factor01 .. Factor30.
const FactorTable& LiveFactors();

}  // namespace kvl::factors
