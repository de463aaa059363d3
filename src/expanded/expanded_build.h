// "計算": rewrites the expanded file of every horse of the horse list, one
// expanded record per entry of the horse's entry file, joined with the
// reference tables. Failures are passed over (a missing input is an empty
// table, a missing entry file an empty expanded file); the step ends with
// "終わり", and says afterwards which folders are missing or which expanded
// file could not be written. A horse id or dam number that cannot name a
// file of its own (see prep/name_claims.h) is passed over and reported.
#pragma once

#include <string>
#include <string_view>

#include "expanded/expanded_state.h"
#include "expanded/reference_tables.h"
#include "prep/step.h"

namespace kvl::expanded {

void RunExpandedBuild(prep::StepContext& context, const ExpandedState& state);

}  // namespace kvl::expanded
