// "計算": rewrites the expanded file of every horse of the horse list, one
// expanded record per entry of the horse's entry file, joined with the
// reference tables. Failures are passed over (a missing input is an empty
// table, a missing entry file an empty expanded file); the step ends with
// "終わり", and says afterwards which folders are missing or which expanded
// file could not be written.
#pragma once

#include <string>
#include <string_view>

#include "expanded/expanded_form.h"
#include "expanded/reference_tables.h"

namespace kvl::expanded {

inline constexpr std::string_view kHorseList = "C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat";
inline constexpr std::string_view kEntryFolder = "C:\\KVLQM7DPROJECT\\\\UMAGOTOSETUP\\";

void RunExpandedBuild(FormKVLQM7DEXPDSETUP2019& form);

}  // namespace kvl::expanded
