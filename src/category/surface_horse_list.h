// "抽出": the horse list of the chosen surface, every horse of the form's
// horse table with a run on the surface at a racecourse "01" .. "10" in or
// after the typed start month, named after the surface and the month. The
// month must be six digits and a surface must have been chosen in this form
// before anything is created.
#pragma once

#include <optional>
#include <string_view>

#include "category/category_state.h"
#include "formats/category_model.h"
#include "prep/step.h"

namespace kvl::category {

// `selected`: the surface whose option button is selected, if one is.
void RunSurfaceHorseList(prep::StepContext& context, CategoryState& state, std::optional<formats::Surface> selected,
                         std::string_view startMonth);

}  // namespace kvl::category
