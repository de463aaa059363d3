/*
 * Turns numbers into the short texts that codes are built from.
 */
#include "alternatives/shapes.h"

#include <cmath>

#include "platform/convert.h"

namespace kvl::alternatives {

std::string LastDigits(std::int64_t value, std::size_t n) {
  return std::string(Last(platform::DecimalText(value), n));
}

std::string Percent(std::string_view rate6) {
  return platform::DecimalText(static_cast<std::int64_t>(std::floor(platform::ValueOf(rate6) / 1000.0)));
}

std::optional<std::string> Remap(const std::string& value, std::span<const IntStep> steps, std::string_view otherwise) {
  const auto number = platform::NumberOf(value);
  if (!number) return std::nullopt;
  const double n = std::floor(*number);
  // Written as a negated range so that NaN fails too; the bounds keep the cast to 64 bits defined.
  if (!(n >= -9e15 && n <= 9e15)) return std::nullopt;
  const std::string_view code = IntLadder(steps, static_cast<std::int64_t>(n), otherwise);
  // An empty code gives back the text as it came, not the rounded number.
  return code.empty() ? value : std::string(code);
}

}  // namespace kvl::alternatives
