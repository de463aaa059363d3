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

}  // namespace kvl::formats
