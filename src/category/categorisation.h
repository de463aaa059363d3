// "芝カテゴリー化", "ダカテゴリー化", "障カテゴリー化": the categories of one
// surface's factor file. For each of the thirty factors its distinct values
// in the order they first appear, each with the number of records carrying
// it, put into the factor's fixed order (by value for factors 8, 12, 24 and
// 28, by falling count for the others, with the exact quicksort the
// deduplications use); then the category list, the count list, the totals
// file and the three regression input files of the surface, and the grid.
// The step ends with one message box naming each factor whose values did
// not all find one of its 6000 categories, and one naming each file that
// could not be written; the others are written all the same.
#pragma once

#include <functional>

#include "category/category_state.h"
#include "category/category_tables.h"
#include "formats/category_model.h"
#include "prep/step.h"

namespace kvl::category {

// The form's tables in their final order, once the six files are written;
// the form shows them in its grid before the step reports what failed.
using ShowCategories = std::function<void(const CategoryTables&)>;

// Leaves ItemRec holding the file's last record. Nothing is written, and
// `show` is not called, when the factor file is missing, cannot be read or
// holds more records than a table may take: the message names the set-up
// to run, and the six files stay as they were.
void RunCategorisation(prep::StepContext& context, CategoryState& state, formats::Surface surface,
                       const ShowCategories& show);

}  // namespace kvl::category
