// IdList: one double-quoted identifier per line, written at its full field
// width (trailing blanks included), read back value by value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/drive.h"
#include "platform/status.h"
#include "platform/text_file.h"

namespace kvl::formats {

platform::Status WriteId(platform::TextWriter& out, std::string_view id);

// Every value of the list in file order; a missing file is a failure.
platform::Result<std::vector<std::string>> ReadIdList(platform::Drive& drive, const platform::DosPath& path);

// A list a step runs on, and what is wrong with it. A missing list lists
// nothing and is no failure. One that exists but cannot be read lists
// nothing, and `problem` says why. One whose last line has no line end was
// left short by a writer that failed: its values come back and `problem`
// says so, since the step after it would otherwise run on part of the list
// without a word.
struct StepIdList {
  std::vector<std::string> ids;
  platform::Status problem;
  bool readable = true;  // false: the list exists but could not be read
};
StepIdList ReadStepIdList(platform::Drive& drive, const platform::DosPath& path);

}  // namespace kvl::formats
