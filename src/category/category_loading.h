// The category form's loading: the horse table, the horse status table, the
// female-line table and the three surfaces' models from "OPTION1N\". A file
// that is missing or cannot be read leaves its table empty; one message box
// at the end names every such file, and the form opens all the same.
#pragma once

#include "category/category_state.h"
#include "prep/step.h"

namespace kvl::category {

void LoadCategoryTables(prep::StepContext& context, CategoryState& state);

}  // namespace kvl::category
