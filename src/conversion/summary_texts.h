// The summary texts of the statistics records, derived from the values of
// a performance block or the column sums of many.
#pragma once

#include <string>

#include "formats/performance_block.h"

namespace kvl::conversion {

// First to third places (or first and second) over all starts of the group
// at a, and its starts; "000000" for a group without starts.
std::string Top3Rate(const formats::PerformanceValues& values, int a);
std::string Top2Rate(const formats::PerformanceValues& values, int a);
std::string Starts(const formats::PerformanceValues& values, int a);
// The running-style code of values 151 to 154.
std::string RunningStyleOf(const formats::PerformanceValues& values);

}  // namespace kvl::conversion
