// "芝因子設定", "ダ因子設定", "障因子設定": the factor file of one surface. Each
// reads its surface's horse list of the start month 201401 into a table of
// its own, keeps the runs that pass the surface's four tests and writes for
// each a factor record: the three target speeds and the thirty factors.
// All three pass over what fails: a test that cannot be evaluated counts as
// passed, a speed or factor that fails leaves its field of ItemRec as it
// was, and the record is still written. Horses whose files cannot be read,
// and files cut inside a record, are named at the end. Without the horse
// list, or with one that cannot be read or whose last line has no end, the
// step says so and writes nothing: the factor file stays as it was.
#pragma once

#include "category/category_state.h"
#include "factors/live_factors.h"
#include "formats/category_model.h"
#include "prep/step.h"

namespace kvl::category {

// `factors` computes Item01 .. Item30; a test may pass another table.
void RunFactorSetup(prep::StepContext& context, CategoryState& state, formats::Surface surface,
                    const factors::FactorTable& factors = factors::LiveFactors());

}  // namespace kvl::category
