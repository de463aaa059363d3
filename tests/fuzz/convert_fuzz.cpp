// The text and number conversions, on texts and on numbers from the input.
//
// ValueOf: finite, deaf to blanks, the C library's value of the longest
// leading number. NumberOf: a value exactly for a whole decimal number, the
// C library's. ToInt16/32: the rounded number, halves to even, in range, a
// failure outside it; DecimalText reads back through them. ToSingle: finite,
// and every float's shortest text reads back as that float. ParseDate: the
// calendar's dates and no others; DayNumber and Weekday as the calendar
// counts them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/convert.h"

namespace {

using namespace kvl::platform;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

std::string Without(std::string_view text, std::string_view bytes) {
  std::string out;
  for (const char c : text)
    if (bytes.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

// The longest leading [sign] digits [. digits] of a text without blanks.
std::string LeadingNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  return digits == 0 ? std::string() : std::string(t.substr(0, i));
}

// [sign] (digits [. [digits]] | . digits) [e [sign] digits], the whole text.
bool IsWholeDecimal(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}

struct Strtod {
  double value;
  bool outOfRange;
};
Strtod CValue(const std::string& t) {
  errno = 0;
  const double v = std::strtod(t.c_str(), nullptr);
  return {v, errno == ERANGE};
}

template <typename T>
void CheckRounding(double value, std::optional<T> got) {
  if (!std::isfinite(value)) {
    KVL_CHECK(!got);
    return;
  }
  const double r = std::nearbyint(value);
  const bool fits = r >= static_cast<double>(std::numeric_limits<T>::min()) &&
                    r <= static_cast<double>(std::numeric_limits<T>::max());
  KVL_CHECK(got.has_value() == fits);
  if (!got) return;
  const double back = static_cast<double>(*got);
  KVL_CHECK(std::fabs(value - back) <= 0.5);
  // A half goes to the even neighbour.
  if (std::fabs(value - back) == 0.5) KVL_CHECK(std::fmod(back, 2.0) == 0.0);
}

void CheckText(const std::string& text) {
  // ValueOf never fails, skips blanks and line ends anywhere.
  const double value = ValueOf(text);
  KVL_CHECK(std::isfinite(value));
  const std::string compact = Without(text, " \t\r\n");
  KVL_CHECK(ValueOf(compact) == value || (std::isnan(value) && std::isnan(ValueOf(compact))));
  const std::string leading = LeadingNumber(compact);
  if (leading.empty()) {
    KVL_CHECK(value == 0.0);
  } else if (leading.size() < 300) {
    // Past 300 digits the C library may overflow where the reading gives up.
    const Strtod c = CValue(leading);
    if (!c.outOfRange) KVL_CHECK(value == c.value);
  }

  // NumberOf: a value for a whole decimal number only.
  const std::string_view trimmed = Trim(text);
  const auto number = NumberOf(text);
  if (number) {
    KVL_CHECK(IsWholeDecimal(trimmed));
    KVL_CHECK(std::isfinite(*number));
    KVL_CHECK(*number == CValue(std::string(trimmed)).value);
  } else if (IsWholeDecimal(trimmed)) {
    KVL_CHECK(CValue(std::string(trimmed)).outOfRange);
  }

  const auto i16 = ToInt16(text);
  const auto i32 = ToInt32(text);
  if (number) {
    CheckRounding(*number, i16);
    CheckRounding(*number, i32);
  } else {
    KVL_CHECK(!i16 && !i32);
  }

  const auto single = ToSingle(text);
  if (IsWholeDecimal(trimmed)) {
    errno = 0;
    const float c = std::strtof(std::string(trimmed).c_str(), nullptr);
    const bool inRange = errno != ERANGE && std::isfinite(c);
    if (single) KVL_CHECK(*single == c);
    if (inRange) KVL_CHECK(single.has_value());
  } else {
    KVL_CHECK(!single);
  }
  if (single) KVL_CHECK(std::isfinite(*single));
}

void CheckNumber(std::int64_t n, double d, float f) {
  const std::string text = DecimalText(n);
  std::int64_t back = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  KVL_CHECK(ec == std::errc() && end == text.data() + text.size() && back == n);
  KVL_CHECK(text.size() == 1 || text[n < 0 ? 1 : 0] != '0');
  KVL_CHECK(CountText(n) == (n >= 0 ? " " + text : text));
  KVL_CHECK(StatusText("RA", n) == "RA " + CountText(n));

  // Whole numbers read back through the conversions.
  if (n >= std::numeric_limits<std::int16_t>::min() && n <= std::numeric_limits<std::int16_t>::max())
    KVL_CHECK(ToInt16(" " + text + " ") == static_cast<std::int16_t>(n));
  if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
    KVL_CHECK(ToInt32(text) == static_cast<std::int32_t>(n));
  else
    KVL_CHECK(!ToInt32(text));
  if (n > -(std::int64_t{1} << 53) && n < (std::int64_t{1} << 53)) {
    KVL_CHECK(NumberOf(text) == static_cast<double>(n));
    KVL_CHECK(ValueOf(text) == static_cast<double>(n));
  }

  CheckRounding(d, RoundToInt16(d));
  CheckRounding(d, RoundToInt32(d));

  if (std::isfinite(f)) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    KVL_CHECK(written.ec == std::errc());
    const std::string shortest(buffer, written.ptr);
    const auto single = ToSingle(shortest);
    if (!single || *single != f) {
      std::fprintf(stderr, "float %a as [%s]\n", static_cast<double>(f), shortest.c_str());
      kvl::fuzz::PropertyFailed("a float's shortest text reads back as that float", __FILE__, __LINE__);
    }
  }
}

void CheckDate(std::string_view year, std::string_view month, std::string_view day) {
  namespace chrono = std::chrono;
  const auto got = ParseDate(year, month, day);
  auto digits = [](std::string_view t, std::size_t width) {
    if (t.size() != width) return -1;
    int v = 0;
    for (const char c : t) {
      if (!IsDigit(c)) return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const int y = digits(year, 4), m = digits(month, 2), d = digits(day, 2);
  const bool allDigits = y >= 0 && m >= 0 && d >= 0;
  const chrono::year_month_day ymd{chrono::year(y), chrono::month(static_cast<unsigned>(m)),
                                   chrono::day(static_cast<unsigned>(d))};
  // Years before 100 are no dates of this system.
  const bool valid = allDigits && y >= 100 && ymd.ok();
  KVL_CHECK(got.has_value() == valid);
  if (!got) return;
  KVL_CHECK(got->year == y && got->month == m && got->day == d);
  const chrono::sys_days days(ymd);
  KVL_CHECK(DayNumber(*got) == days.time_since_epoch().count());
  KVL_CHECK(Weekday(*got) == static_cast<int>(chrono::weekday(days).c_encoding()));
  const Date epoch{1970, 1, 1};
  KVL_CHECK(DaysBetween(epoch, *got) == DayNumber(*got));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      CheckText(in.ConsumeRemainingBytesAsString());
      break;
    case 1: {
      const auto n = in.ConsumeIntegral<std::int64_t>();
      const auto d = in.ConsumeFloatingPoint<double>();
      const auto f = in.ConsumeFloatingPoint<float>();
      CheckNumber(n, d, f);
      break;
    }
    case 2: {
      // Dates from numbers near the calendar's: every month's last days.
      char year[8], month[8], day[8];
      std::snprintf(year, sizeof year, "%04d", in.ConsumeIntegralInRange(0, 9999));
      std::snprintf(month, sizeof month, "%02d", in.ConsumeIntegralInRange(0, 13));
      std::snprintf(day, sizeof day, "%02d", in.ConsumeIntegralInRange(0, 32));
      CheckDate(year, month, day);
      break;
    }
    default: {
      const std::string year = in.ConsumeBytesAsString(in.ConsumeIntegralInRange(3, 5));
      const std::string month = in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 3));
      const std::string day = in.ConsumeRemainingBytesAsString();
      CheckDate(year, month, day);
      // The same date's digits in their plain widths.
      CheckText(year + month + day);
      break;
    }
  }
  return 0;
}
