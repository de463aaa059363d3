// The category grid ItemCategoryFG: one pair of columns per factor (its
// category values exactly as stored, then their counts), one row per
// category in the files' order, the row numbers in column 0, the headings in
// row 0 and the surface's corner text. Categories beyond its last row
// appear in the files only.
#pragma once

#include <string>
#include <vector>

#include "category/category_tables.h"
#include "formats/category_model.h"

namespace kvl::category {

inline constexpr int kCategoryGridRows = 5701;
inline constexpr int kCategoryGridCols = 61;

// What the form writes into its grid, in order, once it has emptied it
// (otherwise an earlier surface's categories would show below these, under
// this surface's corner).
struct CategoryGridCell {
  int row, col;
  std::string text;  // Shift-JIS
};
std::vector<CategoryGridCell> CategoryGridFill(const CategoryTables& tables, formats::Surface surface);

}  // namespace kvl::category
