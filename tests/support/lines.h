// The lines of a text a test reads back: a file a step wrote (CR LF) or a
// program's output (LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl::testing {

// Each line of `text` without its line end `end`; a last line without one is
// kept, so a file cut short shows as a short last line.
inline std::vector<std::string> Lines(std::string_view text, std::string_view end = "\r\n") {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t found = text.find(end, at);
    if (found == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, found - at));
    at = found + end.size();
  }
  return lines;
}

}  // namespace kvl::testing
