// The horse status list "KETTOMASSHO.dat": one line per horse of the
// deduplicated horse file, its id and its status (the deregistration flag
// and the registered race count), both quoted.
#pragma once

#include <string_view>

#include "platform/status.h"
#include "platform/text_file.h"

namespace kvl::formats {

inline platform::Status WriteHorseStatus(platform::TextWriter& out, std::string_view horseId,
                                         std::string_view status) {
  return out.WriteLine(platform::ListLine().Str(horseId).Str(status));
}

}  // namespace kvl::formats
