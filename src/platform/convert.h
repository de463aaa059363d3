// The text and number conversions every step uses, each with one meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvl::platform {

// The value of a text: its longest leading decimal number (blanks anywhere
// skipped, a sign and a decimal point allowed), 0 when there is none. Never
// fails.
double ValueOf(std::string_view text);

// The number of a text: the whole text must read as a decimal number, blanks
// before and after allowed. nullopt when it does not.
std::optional<double> NumberOf(std::string_view text);

// Whole numbers: the number of the text rounded to the nearest, halves to
// even; outside the type's range, or not a number, is a failure.
std::optional<std::int16_t> ToInt16(std::string_view text);
std::optional<std::int32_t> ToInt32(std::string_view text);
std::optional<float> ToSingle(std::string_view text);

// A double rounded to the nearest whole number, halves to even, when the
// result fits.
std::optional<std::int16_t> RoundToInt16(double value);
std::optional<std::int32_t> RoundToInt32(double value);

// Digits with a minus sign when negative; no blank, no leading zeros.
std::string DecimalText(std::int64_t value);
// The count as a status text shows it: a blank before a number that is not
// negative, the minus sign otherwise (" 12", "-1").
std::string CountText(std::int64_t value);
// "RA 終わり" and a count: the fixed text, a blank, the count text.
std::string StatusText(std::string_view fixed, std::int64_t count);

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// A calendar date from its year (4), month (2) and day (2) digit texts; an
// impossible date, or a part that is not all digits, is a failure.
std::optional<Date> ParseDate(std::string_view year, std::string_view month, std::string_view day);
// Days since 1970-01-01 (negative before).
std::int64_t DayNumber(const Date& date);
// 0 = Sunday .. 6 = Saturday.
int Weekday(const Date& date);
// The later minus the earlier, in whole days.
std::int64_t DaysBetween(const Date& earlier, const Date& later);

}  // namespace kvl::platform
