/*
 * Pins down how text fields turn into numbers, dates and status lines. ValueOf takes what it can
 * from the front of a text and gives 0 otherwise, while the To... conversions and ParseDate accept
 * a whole field or return nothing. The cases are tables of text and expected result, with the text
 * printed on failure.
 */
#include "platform/convert.h"

#include <gtest/gtest.h>

namespace kvl::platform {
namespace {

// Blanks are skipped even between digits and after the sign, so "1 2 3" is 123 and "- 4" is -4.
// Reading stops at the first character that does not fit: "1.2.3" gives 1.2.
TEST(ValueOf, ReadsTheLeadingNumberAndNeverFails) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"123", 123},  {"  42abc", 42},  {"1 2 3", 123}, {"-7", -7},    {"+8", 8},    {"3.25x", 3.25},
      {".5", 0.5},   {"", 0},          {"   ", 0},    {"abc", 0},    {"--1", 0},   {"1.2.3", 1.2},
      {"000042", 42}, {"12-3", 12},    {"- 4", -4},   {"\x82\xa0", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValueOf(c.text), c.value) << '"' << c.text << '"';
}

// Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 becomes
// 32768 and fails. Blanks may surround the number but not split it.
TEST(Int16, RoundsHalvesToEvenAndFailsOutsideItsRange) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"12", 12},          {" 12 ", 12},        {"0012", 12},     {"-5", -5},          {"+5", 5},
      {"12.5", 12},        {"13.5", 14},        {"-2.5", -2},     {"0.5", 0},          {"1.5", 2},
      {"32767", 32767},    {"-32768", -32768},  {"32768", {}},    {"-32769", {}},      {"32767.4", 32767},
      {"32767.5", {}},     {"", {}},            {"  ", {}},       {"1 2", {}},         {"12a", {}},
      {"a", {}},           {".", {}},           {"1e2", 100},     {"\x82\x4f", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt16(c.text), c.value) << '"' << c.text << '"';
}

TEST(Int32, CoversTheWholeRange) {
  EXPECT_EQ(ToInt32("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  EXPECT_EQ(ToInt32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(ToInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ToInt32("000000123"), 123);
  EXPECT_EQ(ToInt32("        "), std::nullopt);
}

TEST(Single, ParsesToTheNearestSinglePrecisionValue) {
  EXPECT_EQ(ToSingle("0.1"), 0.1f);
  EXPECT_EQ(ToSingle(" 1600 "), 1600.0f);
  EXPECT_EQ(ToSingle("abc"), std::nullopt);
  EXPECT_EQ(ToSingle(""), std::nullopt);
}

TEST(Texts, DecimalAndCountForms) {
  EXPECT_EQ(DecimalText(3), "3");
  EXPECT_EQ(DecimalText(-45), "-45");
  EXPECT_EQ(CountText(0), " 0");
  EXPECT_EQ(CountText(12345), " 12345");
  EXPECT_EQ(CountText(-1), "-1");
  // A blank is added before the count form, which has a blank of its own in place of a plus sign.
  // Hence two blanks before 12345 but one before -1.
  EXPECT_EQ(StatusText("RA 終わり", 12345), "RA 終わり  12345");
  EXPECT_EQ(StatusText("RA 終わり", 0), "RA 終わり  0");
  EXPECT_EQ(StatusText("RA 終わり", -1), "RA 終わり -1");
}

TEST(Dates, StrictCalendarCheck) {
  struct Case {
    const char *y, *m, *d;
    bool valid;
  } cases[] = {
      {"2024", "02", "29", true},  {"2023", "02", "29", false}, {"1900", "02", "29", false},
      {"2000", "02", "29", true},  {"2023", "04", "31", false}, {"2023", "12", "31", true},
      {"2023", "13", "01", false}, {"2023", "00", "10", false}, {"2023", "01", "00", false},
      {"    ", "01", "01", false}, {"2023", " 1", "01", false}, {"20a3", "01", "01", false},
      {"2023", "1", "01", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.y, c.m, c.d).has_value(), c.valid) << c.y << c.m << c.d;
}

TEST(Dates, DaysAndWeekdays) {
  const Date a = *ParseDate("2023", "12", "30");
  const Date b = *ParseDate("2024", "03", "01");
  // 2 days to 1 January, 31 for January and 29 for February of a leap year make 62.
  EXPECT_EQ(DaysBetween(a, b), 62);
  EXPECT_EQ(Weekday(a), 6);  // a Saturday
  EXPECT_EQ(Weekday(*ParseDate("1970", "01", "01")), 4);
  EXPECT_EQ(Weekday(*ParseDate("1969", "12", "28")), 0);
}

}  // namespace
}  // namespace kvl::platform
