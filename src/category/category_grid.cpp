/*
 * Turns the sorted category tables into a flat list of grid cells without touching the grid
 * itself; the form writes them in. The corner, row numbers and headings come first, then each
 * factor's values and counts.
 */
#include "category/category_grid.h"

#include <array>

#include "category/surfaces.h"
#include "platform/convert.h"
#include "platform/sjis.h"

namespace kvl::category {

namespace {

// The labels are fixed texts, whatever the factor functions compute.
constexpr std::array<const char*, catfiles::kFactors> kValueHeadings = {
    "(1)年場回日ト",   "(2)頭数馬番",    "(3)前回C1234",   "(4)性別負担",     "(5)平賞/R",
    "(6)騎手",         "(7)人気乖離",    "(8)馬場状態",    "(9)累積R数",      "(10)性別負担率",
    "(11)性別馬体重",  "(12)馬齢",       "(13)連対率父馬齢", "(14)競走間隔",   "(15)負担増減",
    "(16)馬体重増減",  "(17)距離見習",   "(18)生産者",     "(19)調教師",      "(20)父馬",
    "(21)母父",        "(22)第何子",     "(23)馬記号",     "(24)騎手年齢",    "(25)母年齢",
    "(26)ブリンカー",  "(27)馬主コード", "(28)開催月",     "(29)1着タイム差", "(30)前々走馬体重増減",
};

}  // namespace

// Factor p takes columns 2p - 1 and 2p, so factor 30 ends in column 60, the last of the 61.
std::vector<CategoryGridCell> CategoryGridFill(const CategoryTables& tables, formats::Surface surface) {
  std::vector<CategoryGridCell> cells;
  const int last = kCategoryGridRows - 1;
  // Room for the fixed cells only, 1 + 5700 + 60 = 5761; the list grows as categories are added.
  cells.reserve(static_cast<std::size_t>(1 + last + 2 * catfiles::kFactors));
  cells.push_back({0, 0, platform::Sjis(RowOf(surface).gridCorner)});
  // InitCategoryGrid: the row numbers, then the value and the count headings.
  for (int r = 1; r <= last; ++r) cells.push_back({r, 0, platform::DecimalText(r)});
  for (int p = 1; p <= catfiles::kFactors; ++p)
    cells.push_back({0, 2 * p - 1, platform::Sjis(kValueHeadings[static_cast<std::size_t>(p - 1)])});
  for (int p = 1; p <= catfiles::kFactors; ++p)
    cells.push_back({0, 2 * p, "(" + platform::DecimalText(p) + ")n"});
  // Row k shows category k, stored at k - 1. With 6000 categories, 5701 to 6000 are left out; a
  // factor with none gets just its headings.
  for (int p = 1; p <= catfiles::kFactors; ++p) {
    const auto& values = tables.CatValue[static_cast<std::size_t>(p)];
    const auto& counts = tables.CatCount[static_cast<std::size_t>(p)];
    // A category beyond the last row has none.
    for (int k = 1; k <= tables.Total(p) && k <= last; ++k) {
      // The value goes in unconverted, unlike the headings, because it already holds the bytes of
      // the factor file.
      cells.push_back({k, 2 * p - 1, values[static_cast<std::size_t>(k - 1)]});
      cells.push_back({k, 2 * p, platform::DecimalText(counts[static_cast<std::size_t>(k - 1)])});
    }
  }
  return cells;
}

}  // namespace kvl::category
