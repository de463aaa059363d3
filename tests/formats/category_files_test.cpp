/*
 * Pins the text format of the categorisation files, from the writers that append values to a
 * string and from the readers that take them back through a ValueReader. Category texts, weights
 * and counts carry no sizes of their own, so their readers need the totals per factor to know
 * where one factor ends. Results per factor are indexed by factor number, 1 to 30, while the index
 * array of a regression line starts at 0, so factor 30 is element 29 there. A reader's result is
 * false on failure.
 */
#include "formats/category_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kvl::formats::category {
namespace {

using platform::ValueReader;

// Factors that are not listed keep a total of 0, so a reader takes no values for them.
PerFactor<std::int32_t> Totals(std::initializer_list<std::pair<int, std::int32_t>> set) {
  PerFactor<std::int32_t> t{};
  for (auto [p, n] : set) t[static_cast<std::size_t>(p)] = n;
  return t;
}

// 62.608695 rounds to 62.60870 at seven digits and loses the zero. 12345678 has eight digits
// before the point and so goes to exponent form, as does 0.000001, while 0.00001 is still written
// out.
TEST(SingleText, WritesSevenSignificantDigitsWithoutTrailingZerosOrLeadingZero) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},           {62.608695f, "62.6087"}, {62.60869f, "62.60869"}, {5.5f, "5.5"},
      {0.5f, ".5"},          {100.0f, "100"},         {-3.25f, "-3.25"},       {0.00001f, ".00001"},
      {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.000001f, "1E-06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SingleText(c.value), c.text);
  }
}

TEST(SingleText, TargetTextsOfSevenDigitsGiveTheirExactDecimal) {
  // The regression input's target: the seven digits divided by 100000 in
  // single precision.
  const struct {
    const char* digits;
    const char* text;
  } cases[] = {{"6260869", "62.60869"}, {"5882353", "58.82353"}, {"5760000", "57.6"},
               {"0000000", "0"},        {"0050000", ".5"},       {"1000000", "10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    // Seven digits stay below 2^24, so the cast to float is exact and only the division rounds.
    const float v = static_cast<float>(std::stod(c.digits)) / 100000.0f;
    EXPECT_EQ(SingleText(v), c.text);
  }
}

TEST(CategoryWriters, WriteOneValueALineInTheWriteListFormat) {
  std::string out;
  AppendCategoryValue(out, "12  ");
  AppendCount(out, 7);
  AppendTotalsHeader(out, 1234);
  AppendTotal(out, 5);
  // An unset total still takes a line, an empty one, so the totals after it keep their places.
  AppendTotal(out, std::nullopt);
  AppendWeight(out, 0.25f);
  std::array<std::int16_t, kFactors> idx{};
  idx[0] = 3;
  idx[29] = 12;
  AppendRegressionLine(out, 62.60869f, idx);
  EXPECT_EQ(out,
            "\"12  \"\r\n7\r\n1234,30\r\n5\r\n\r\n.25\r\n"
            "62.60869,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,12\r\n");
}

TEST(CategoryList, IsSplitByTheTotalsAndKeepsTrailingBlanks) {
  ValueReader in("\"1   \"\r\n\"2   \"\r\n\"2014     \"\r\n\"unused\"\r\n");
  // The order of the pairs here does not matter. One text goes to factor 1 and two to factor 4;
  // the fourth stays unread, which is no error.
  auto list = ReadCategoryList(in, Totals({{4, 2}, {1, 1}}));
  ASSERT_TRUE(list) << list.why();
  // Factor 1 is read first, then factor 4.
  EXPECT_EQ((*list)[1], std::vector<std::string>{"1   "});
  EXPECT_EQ((*list)[4], (std::vector<std::string>{"2   ", "2014     "}));
  EXPECT_TRUE((*list)[2].empty());
}

TEST(CategoryList, ThatEndsBeforeTheTotalsAreReadFails) {
  ValueReader in("\"1\"\r\n");
  EXPECT_FALSE(ReadCategoryList(in, Totals({{1, 2}})));
}

TEST(CategoryWeightsAndCounts, ReadNumbersAndRefuseOtherTexts) {
  {
    ValueReader in("0.5\r\n-1.25E-01\r\n3\r\n");
    auto w = ReadCategoryWeights(in, Totals({{1, 2}, {30, 1}}));
    ASSERT_TRUE(w) << w.why();
    // These values are exact in binary, so comparing floats for equality is sound.
    EXPECT_EQ((*w)[1], (std::vector<float>{0.5f, -0.125f}));
    EXPECT_EQ((*w)[30], std::vector<float>{3.0f});
  }
  {
    ValueReader in("0.5\r\nabc\r\n");
    EXPECT_FALSE(ReadCategoryWeights(in, Totals({{1, 2}})));
  }
  {
    // A fraction is rounded, not refused: 2.5 becomes 2.
    ValueReader in("7\r\n2.5\r\n");
    auto c = ReadCategoryCounts(in, Totals({{2, 2}}));
    ASSERT_TRUE(c) << c.why();
    EXPECT_EQ((*c)[2], (std::vector<std::int32_t>{7, 2}));  // halves to even
  }
}

std::string ThirtyLines(const std::string& each) {
  std::string s;
  for (int p = 1; p <= kFactors; ++p) s += each + "\r\n";
  return s;
}

TEST(ModelTotals, HoldsThirtyTotalsOfZeroTo6000) {
  {
    ValueReader in(ThirtyLines("6000"));
    auto t = ReadModelTotals(in);
    ASSERT_TRUE(t) << t.why();
    EXPECT_EQ((*t)[1], 6000);
    EXPECT_EQ((*t)[30], 6000);
  }
  const char* bad[] = {"6001", "-1", "x", ""};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    // The bad text stands as factor 2's total with thirty good lines after it, so the failure
    // cannot come from running out of input.
    ValueReader in("1\r\n" + std::string(b) + "\r\n" + ThirtyLines("1"));
    EXPECT_FALSE(ReadModelTotals(in));
  }
  ValueReader shortFile("1\r\n2\r\n");
  EXPECT_FALSE(ReadModelTotals(shortFile));
}

TEST(ModelTotals, WithTheCategorisationsHeaderLineShiftsEveryFactor) {
  // The header's record count is taken as factor 1's total, 30 as factor 2's.
  ValueReader in("1234,30\r\n" + ThirtyLines("4"));
  auto t = ReadModelTotals(in);
  ASSERT_TRUE(t) << t.why();
  EXPECT_EQ((*t)[1], 1234);
  EXPECT_EQ((*t)[2], 30);
  EXPECT_EQ((*t)[3], 4);
}

TEST(CategoryTotals, ReadsTheHeaderAndLeavesAnEmptyTotalUnset) {
  std::string text;
  AppendTotalsHeader(text, 0);
  // Factor 7's empty line must come back as unset, not as 0, and must not shift factor 8.
  for (int p = 1; p <= kFactors; ++p) AppendTotal(text, p == 7 ? Total() : Total(p));
  ValueReader in(text);
  auto t = ReadCategoryTotals(in);
  ASSERT_TRUE(t) << t.why();
  EXPECT_EQ(t->records, 0);
  EXPECT_EQ(t->totals[1], 1);
  EXPECT_FALSE(t->totals[7].has_value());
  EXPECT_EQ(t->totals[30], 30);
}

TEST(RegressionInput, RoundTripsItsTotalsAndRecordLines) {
  std::string text;
  AppendTotalsHeader(text, 2);
  for (int p = 1; p <= kFactors; ++p) AppendTotal(text, 2);
  std::array<std::int16_t, kFactors> a{}, b{};
  a.fill(1);
  b.fill(2);
  b[5] = 0;
  AppendRegressionLine(text, 62.60869f, a);
  AppendRegressionLine(text, 0.0f, b);
  ValueReader in(text);
  auto r = ReadRegressionInput(in);
  ASSERT_TRUE(r) << r.why();
  EXPECT_EQ(r->head.records, 2);
  ASSERT_EQ(r->lines.size(), 2u);
  EXPECT_EQ(r->lines[0].target, 62.60869f);
  EXPECT_EQ(r->lines[0].indexes, a);
  EXPECT_EQ(r->lines[1].target, 0.0f);
  EXPECT_EQ(r->lines[1].indexes, b);

  // Six bytes are ",2,2" and the line end, so the second record keeps only 28 of its 30 indexes. A
  // short last record fails the whole reading.
  ValueReader cut(text.substr(0, text.size() - 6));
  EXPECT_FALSE(ReadRegressionInput(cut));
}

}  // namespace
}  // namespace kvl::formats::category
