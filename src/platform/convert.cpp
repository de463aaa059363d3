/*
 * Turns texts into numbers and dates, and whole numbers into texts. ValueOf takes the number it
 * finds at the front and falls back to 0, while NumberOf and ToSingle refuse a text that is not a
 * number as a whole. ToInt16 and ToInt32 pass the result of NumberOf to a rounding step that
 * checks the range. Weekday and DaysBetween rest on the day count of DayNumber.
 */
#include "platform/convert.h"

#include <charconv>
#include <cmath>

namespace kvl::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: [+-] digits [. digits] or [+-] . digits, with an optional
// exponent; the whole text must be used.
bool IsDecimalNumber(std::string_view t) {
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
    std::size_t exp = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == t.size();
}

// Callers check the form with IsDecimalNumber first, because from_chars would also take "inf" and
// "nan". It takes no leading '+', so that is dropped here. A value outside the range of T gives
// nullopt.
template <typename T>
std::optional<T> Parse(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace

double ValueOf(std::string_view text) {
  // Most fields are plain digits, perhaps blank-padded: read those directly.
  {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    // At most 15 digits are read, so the value stays below 2^53 and is exact as a double. A 16th
    // digit stops the loop and leaves the text to the reading below.
    std::int64_t v = 0;
    while (j < text.size() && j - i < 15 && IsDigit(text[j])) v = v * 10 + (text[j++] - '0');
    std::size_t k = j;
    while (k < text.size() && text[k] == ' ') ++k;
    if (j > i && k == text.size() && (j == text.size() || text[j] == ' ')) {
      // Blanks between digits are skipped: "1 2" is 12, so only a text whose
      // digits end the text (or are followed by blanks alone) is done here.
      return static_cast<double>(v);
    }
  }
  // Gathers the characters that count, so "- 1 2.5x" becomes "-12.5". A second point, a late sign
  // or an exponent letter ends the number: "1e5" is 1.
  std::string digits;
  bool sign = false, point = false, any = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if ((c == '+' || c == '-') && !sign && !any && !point) {
      sign = true;
      digits.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      digits.push_back(c);
    } else if (IsDigit(c)) {
      any = true;
      digits.push_back(c);
    } else {
      break;
    }
  }
  if (!any) return 0.0;
  if (digits.front() == '+') digits.erase(0, 1);
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::optional<double> NumberOf(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.size() <= 15) {
    std::int64_t v = 0;
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) v = v * 10 + (text[i++] - '0');
    if (i == text.size()) return static_cast<double>(v);
  }
  if (!IsDecimalNumber(text)) return std::nullopt;
  return Parse<double>(text);
}

std::optional<std::int16_t> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::rint(value);
  // Checked after rounding and before the cast, which is undefined out of range: 32767.5 rounds to
  // 32768 and fails, while -32768.5 rounds to -32768 and passes.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::rint(value);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::optional<std::int16_t> ToInt16(std::string_view text) {
  const auto n = NumberOf(text);
  return n ? RoundToInt16(*n) : std::nullopt;
}

std::optional<std::int32_t> ToInt32(std::string_view text) {
  const auto n = NumberOf(text);
  return n ? RoundToInt32(*n) : std::nullopt;
}

std::optional<float> ToSingle(std::string_view text) {
  text = Trim(text);
  if (!IsDecimalNumber(text)) return std::nullopt;
  // Read straight as a float: going through a double would round twice and could give the
  // neighbouring float.
  const auto f = Parse<float>(text);
  if (!f || !std::isfinite(*f)) return std::nullopt;
  return f;
}

std::string DecimalText(std::int64_t value) { return std::to_string(value); }

std::string CountText(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string StatusText(std::string_view fixed, std::int64_t count) {
  std::string out(fixed);
  // CountText brings its own blank, so 12 stands after two blanks and -1 after one.
  out += ' ';
  out += CountText(count);
  return out;
}

std::optional<Date> ParseDate(std::string_view year, std::string_view month, std::string_view day) {
  auto digits = [](std::string_view t, std::size_t width) -> std::optional<int> {
    if (t.size() != width) return std::nullopt;
    int v = 0;
    for (char c : t) {
      if (!IsDigit(c)) return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const auto y = digits(year, 4), m = digits(month, 2), d = digits(day, 2);
  if (!y || !m || !d || *y < 100 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  const int last = *m == 2 && leap ? 29 : kDays[*m - 1];
  if (*d > last) return std::nullopt;
  return Date{*y, *m, *d};
}

std::int64_t DayNumber(const Date& date) {
  // Days from civil (proleptic Gregorian).
  std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Months count from March (0) to February (11), so a leap day ends its year. For 1970-01-01: y
  // 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  const std::int64_t mp = (date.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int Weekday(const Date& date) {
  const std::int64_t n = DayNumber(date);
  // n % 7 lies in -6..6 and adding 11 makes it positive: day 0 gives 4, day -1 gives 10 % 7 = 3, a
  // Wednesday.
  return static_cast<int>(((n % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

std::int64_t DaysBetween(const Date& earlier, const Date& later) { return DayNumber(later) - DayNumber(earlier); }

}  // namespace kvl::platform
