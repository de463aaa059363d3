// What every factor function shares: the previous run, the ten-log code and
// the rate class.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "factors/factor_context.h"

namespace kvl::factors {

// The record number of the horse's previous run before run ExRecNo, or none
// for the first run. Reads record ExRecNo - 1 into ExRec: an abnormal run
// there steps back once more (to record 1 at the second run), never twice.
std::optional<std::int32_t> PreviousRunNumber(FactorContext& context);

// Reads run ExRecNo, then the horse's previous run into ExRec; false for the
// first run, which has none.
bool ReadPreviousRun(FactorContext& context);

// Ten times the natural logarithm of x over that of 10, each step in double,
// rounded down: 1000 gives 29, not 30. No value for x not above 0.
std::optional<std::int32_t> TenLog(double x);

// The value of a six-digit rate text over 4000, rounded down: classes four
// percentage points wide. Blanks or no number count as 0.
std::int32_t RateClass(std::string_view rate6);

}  // namespace kvl::factors
