/*
 * Checks the text form of a target speed, a seven-character field worth its number divided by
 * 100000, and the regression lines built from it. The text route must give the same characters as
 * the route through a float.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/category_files.h"

namespace kvl::formats::category {
namespace {

TEST(TargetSpeedText, SevenDigitsGiveTheWholePartAndFractionWithoutExtraZeros) {
  const struct {
    const char* text;
    const char* target;
  } cases[] = {{"0050000", ".5"},      {"6260869", "62.60869"}, {"0000000", "0"},     {"1000000", "10"},
               {"0000001", ".00001"},  {"9999999", "99.99999"}, {"0100000", "1"},     {"5760000", "57.6"},
               // Numbers of another form: from their value, in the same form.
               {" 12345 ", ".12345"},  {"-000001", "-.00001"},  {"1.5    ", ".000015"}, {"  50000", ".5"}};
  // Blanks around a number do not scale it: " 12345 " is 12345 / 100000, so .12345, and "1.5    "
  // gives .000015.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TargetSpeedText(c.text), std::optional<std::string>(c.target));
  }
  // The NUL text needs its explicit length; otherwise the view would end at the first NUL and be
  // empty.
  for (std::string_view bad : {std::string_view("       "), std::string_view("\0\0\0\0\0\0\0", 7), std::string_view("12a4567")})
    EXPECT_EQ(TargetSpeedText(bad), std::nullopt);
}

TEST(TargetSpeedText, SevenDigitsAgreeWithTheSinglePrecisionQuotientAtSevenDigits) {
  // What the write-list format gives for the single-precision quotient.
  for (int v = 0; v <= 9999999; v += 997) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%07d", v);
    ASSERT_EQ(*TargetSpeedText(digits), SingleText(static_cast<float>(v / 100000.0))) << digits;
  }
}

TEST(RegressionLine, SharesTheIndexesOfARecordBetweenItsThreeFiles) {
  std::array<std::int16_t, kFactors> idx{};
  idx.fill(1);
  idx[0] = 5700;
  idx[29] = 0;
  std::string indexes;
  // The index part is built once and can be appended behind different targets; the result must
  // equal the line written in one go.
  AppendRegressionIndexes(indexes, idx);
  std::string out;
  AppendRegressionLine(out, ".5", indexes);
  std::string viaFloat;
  AppendRegressionLine(viaFloat, 0.5f, idx);
  EXPECT_EQ(out, viaFloat);
  EXPECT_EQ(out.substr(0, 10), ".5,5700,1,");
  EXPECT_EQ(out.substr(out.size() - 6), ",1,0\r\n");
}

}  // namespace
}  // namespace kvl::formats::category
