/*
 * Finds a horse's previous run and turns figures into whole-number classes. PreviousRunNumber
 * leaves the record it tested in ExRec, so ReadPreviousRun must read the chosen one afterwards.
 */
#include "factors/rules.h"

#include <cmath>

#include "platform/convert.h"

namespace kvl::factors {

namespace ex = formats::ex;

std::optional<std::int32_t> PreviousRunNumber(FactorContext& context) {
  const std::int32_t n = context.ExRecNo;
  if (n <= 1) return std::nullopt;
  context.ReadExRec(n - 1);
  if (context.Ex(ex::kAbnormalityCode) == "0") return n - 1;
  // With run 4 abnormal, run 5 goes to run 3 without testing it.
  return n == 2 ? 1 : n - 2;
}

bool ReadPreviousRun(FactorContext& context) {
  context.ReadExRec(context.ExRecNo);
  if (context.ExRecNo == 1) return false;
  const auto previous = PreviousRunNumber(context);
  if (!previous) return false;
  context.ReadExRec(*previous);
  return true;
}

std::optional<std::int32_t> TenLog(double x) {
  // Written as a negation so that NaN is refused too.
  if (!(x > 0) || !std::isfinite(x)) return std::nullopt;
  const double code = std::floor(std::log(x) * 10.0 / std::log(10.0));
  if (!(code >= INT32_MIN && code <= INT32_MAX)) return std::nullopt;
  return static_cast<std::int32_t>(code);
}

std::int32_t RateClass(std::string_view rate6) {
  const double value = platform::ValueOf(rate6);
  // 123456 gives class 30.
  const double rateClass = std::floor(value / 4000.0);
  if (!(rateClass >= INT32_MIN && rateClass <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(rateClass);
}

}  // namespace kvl::factors
