// "表示": adds every horse of the active-horse list to List1 (as the name of
// its expanded file) and rewrites the standard-time sample "KIJUNTIME.dat"
// from their expanded records: 3- and 4-year-olds in central races of 2001
// to 2008 over 1200, 1600, 1700, 1800 or 2000 metres. The step ends at its
// first failure with a message box saying what failed; a horse id that
// cannot name a file of its own (see prep/name_claims.h) is passed over and
// reported at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expanded/expanded_state.h"
#include "platform/text_file.h"
#include "prep/step.h"

namespace kvl::expanded {

// The sample line of one expanded record, or nothing when it does not
// qualify (a birth year that is not a number does not).
std::optional<platform::ListLine> StandardTimeSample(std::string_view exRecord);

// Returns the items for List1, those added before a failure included.
std::vector<std::string> RunHorseListAndSample(prep::StepContext& context, const ExpandedState& state);

}  // namespace kvl::expanded
