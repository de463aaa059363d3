/*
 * Condenses performance values into short texts: the shares and the count come from sums over the
 * group beginning at a, the running style from four single values.
 */
#include "conversion/summary_texts.h"

#include "prep/encodings.h"

namespace kvl::conversion {

using formats::PerformanceValues;
using formats::ValueSum;
using prep::Rate6;

// Group values 2, 1, 1, 0, 3, 3 give 4 over 10.
std::string Top3Rate(const PerformanceValues& values, int a) {
  return Rate6(ValueSum(values, a, 3), ValueSum(values, a, 6));
}
std::string Top2Rate(const PerformanceValues& values, int a) {
  return Rate6(ValueSum(values, a, 2), ValueSum(values, a, 6));
}
std::string Starts(const PerformanceValues& values, int a) {
  return prep::Count6(ValueSum(values, a, 6));
}

std::string RunningStyleOf(const PerformanceValues& values) {
  const int r = formats::kRunningStyleValue;
  return prep::RunningStyleCode(values(r), values(r + 1), values(r + 2), values(r + 3));
}

}  // namespace kvl::conversion
