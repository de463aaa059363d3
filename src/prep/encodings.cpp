#include "prep/encodings.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace kvl::prep {

namespace {

std::string Last(std::string text, std::size_t n) { return text.size() <= n ? text : text.substr(text.size() - n); }

bool Fits32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The decimal text of a single-precision whole number: plain digits below
// ten million, seven significant digits with an exponent above ("1E+07").
std::string SingleText(float x) {
  if (std::fabs(x) < 1e7f) return std::to_string(static_cast<std::int64_t>(x));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6E", static_cast<double>(x));
  std::string text = buffer;
  const std::size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + text.substr(e);
}

// The last `width` characters of value + offset where both fit in 32 bits,
// else of the value itself: the same digits for every amount that fits.
std::string LastDigits(std::int64_t value, std::int64_t offset, std::size_t width) {
  std::int64_t shown = value;
  if (Fits32(value) && Fits32(value + offset)) shown = value + offset;
  return Last(std::to_string(shown), width);
}

}  // namespace

std::string Rate6(std::int64_t n, std::int64_t d) {
  if (d == 0) return "000000";
  const auto q = static_cast<float>(static_cast<double>(n) / static_cast<double>(d));
  const double p = std::floor(static_cast<double>(q) * 100000.0);
  const auto x = static_cast<float>(p + 1000000.0);
  return Last(SingleText(x), 6);
}

std::string Count6(std::int64_t c) { return LastDigits(c, 1000000, 6); }

std::string Amount9(std::int64_t a) { return LastDigits(a, 1000000000, 9); }

std::string RunningStyleCode(std::int64_t r1, std::int64_t r2, std::int64_t r3, std::int64_t r4) {
  const std::int64_t s = r1 + r2;
  if (s == 0) return "0000";
  auto k = static_cast<std::int64_t>(std::floor(static_cast<double>(r3 + r4) / static_cast<double>(s)));
  if (k > 4) k = 4;
  return "1" + std::to_string(k) + "00";
}

}  // namespace kvl::prep
