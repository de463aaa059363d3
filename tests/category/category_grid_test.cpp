/*
 * Checks how categories and their counts are laid out in the grid, through the form's buttons and,
 * for the row limit, on CategoryGridFill alone. Row 0 holds the headings and column 0 the row
 * numbers; factor p shows its values in column 2p - 1 and its counts in column 2p, so factor 15
 * starts at column 29 and factor 30 at column 59.
 */
#include "category/category_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "category/category_fixture.h"
#include "category/category_form.h"
#include "platform/sjis.h"

namespace kvl::category {
namespace {

using formats::Surface;
using platform::Sjis;
using testing::CategoryFolder;
using testing::FactorRecord;

TEST(CategoryGrid, ShowsTheCornerRowNumbersHeadingsValuesAndCounts) {
  CategoryFolder data;
  data.Write("SIBAITEM201401N2018.dat",
             FactorRecord({{1, "X"}}) + FactorRecord({{1, "Y"}}) + FactorRecord({{1, "Y"}}));
  FormCATEGORYSETUP2019 form(data.host, data.drive);
  const platform::Grid& g = form.ItemCategoryFG;
  // 5700 category rows and the heading row; 30 factors of two columns each and the row numbers.
  EXPECT_EQ(g.rows(), 5701);
  EXPECT_EQ(g.cols(), 61);
  EXPECT_EQ(g.fixedRows(), 1);
  EXPECT_EQ(g.fixedCols(), 1);
  EXPECT_EQ(g.TextMatrix(0, 0), "");  // empty until the first categorisation
  // Load is not called: the press needs only the factor file.
  form.Command5.Click();
  EXPECT_TRUE(data.host.messages.empty());
  EXPECT_EQ(g.TextMatrix(0, 0), Sjis("芝IC"));
  EXPECT_EQ(g.TextMatrix(1, 0), "1");
  EXPECT_EQ(g.TextMatrix(5700, 0), "5700");
  EXPECT_EQ(g.TextMatrix(0, 1), Sjis("(1)年場回日ト"));
  EXPECT_EQ(g.TextMatrix(0, 2), "(1)n");
  EXPECT_EQ(g.TextMatrix(0, 29), Sjis("(15)負担増減"));
  EXPECT_EQ(g.TextMatrix(0, 59), Sjis("(30)前々走馬体重増減"));
  EXPECT_EQ(g.TextMatrix(0, 60), "(30)n");
  // Values at their full width, trailing blanks kept, then their counts.
  EXPECT_EQ(g.TextMatrix(1, 1), "Y        ");
  EXPECT_EQ(g.TextMatrix(1, 2), "2");
  EXPECT_EQ(g.TextMatrix(2, 1), "X        ");
  EXPECT_EQ(g.TextMatrix(2, 2), "1");
  // FactorRecord gives factors left unset the value "1", so factor 30 has a single category
  // counted three times and nothing in row 2.
  EXPECT_EQ(g.TextMatrix(1, 60), "3");
  EXPECT_EQ(g.TextMatrix(2, 60), "");
}

TEST(CategoryGrid, IsClearedBeforeAnotherSurfaceFillsIt) {
  CategoryFolder data;
  data.Write("SIBAITEM201401N2018.dat",
             FactorRecord({{1, "X"}}) + FactorRecord({{1, "Y"}}) + FactorRecord({{1, "Z"}}));
  data.Write("DIRTITEM201401N2018.dat", FactorRecord({{1, "D"}}));
  FormCATEGORYSETUP2019 form(data.host, data.drive);
  const platform::Grid& g = form.ItemCategoryFG;
  form.Command5.Click();
  // Row 3 must be filled here, or finding it blank after the dirt press would prove nothing.
  EXPECT_NE(g.TextMatrix(3, 1), "");
  form.Command6.Click();
  EXPECT_EQ(g.TextMatrix(0, 0), Sjis("ダIC"));
  EXPECT_EQ(g.TextMatrix(1, 1), "D        ");
  // No turf category shows below the dirt ones.
  EXPECT_EQ(g.TextMatrix(2, 1), "");
  EXPECT_EQ(g.TextMatrix(3, 2), "");
  EXPECT_EQ(g.TextMatrix(3, 0), "3");

  // An empty jumps file: corner, row numbers and headings only.
  data.Write("SHOGITEM201401N2018.dat", "");
  form.Command7.Click();
  EXPECT_EQ(g.TextMatrix(0, 0), Sjis("障IC"));
  EXPECT_EQ(g.TextMatrix(0, 1), Sjis("(1)年場回日ト"));
  EXPECT_EQ(g.TextMatrix(4, 0), "4");
  for (int c = 1; c <= 60; ++c) EXPECT_EQ(g.TextMatrix(1, c), "") << c;
}

TEST(CategoryGrid, ShowsTheFirst5700CategoriesOfAFactor) {
  CategoryTables t;
  for (int p = 1; p <= 30; ++p) {
    // Only factor 4 has categories, one more than the grid has rows for.
    const int n = p == 4 ? 5701 : 0;
    t.CatTotal[static_cast<std::size_t>(p)] = n;
    for (int k = 1; k <= n; ++k) {
      t.CatValue[static_cast<std::size_t>(p)].push_back(std::to_string(k));
      t.CatCount[static_cast<std::size_t>(p)].push_back(1);
    }
  }
  const auto cells = CategoryGridFill(t, Surface::kDirt);
  int valueCells = 0, lastRow = 0;
  for (const CategoryGridCell& c : cells) {
    EXPECT_LT(c.row, 5701);
    // Column 7 holds factor 4's values, 2 * 4 - 1; row 0 is left out as its heading.
    if (c.col == 7 && c.row > 0) ++valueCells, lastRow = std::max(lastRow, c.row);
  }
  EXPECT_EQ(valueCells, 5700);
  EXPECT_EQ(lastRow, 5700);
}

}  // namespace
}  // namespace kvl::category
