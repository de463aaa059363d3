// The offspring statistics record of one ancestor, filled from the column
// sums of its offspring's blocks.
#pragma once

#include <string>
#include <string_view>

#include "formats/offspring_stats.h"
#include "formats/performance_block.h"

namespace kvl::conversion {

// The record of the ancestor `breedingNumber` from the column sums of its
// offspring's blocks. Every field is set whatever the values, so one buffer
// serves all ancestors of a run.
std::string OffspringStats(std::string_view breedingNumber, const formats::PerformanceValues& sums);

}  // namespace kvl::conversion
