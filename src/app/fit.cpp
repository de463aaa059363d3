/*
 * Works out column and message box widths from text widths that the caller measures.
 */
#include "app/fit.h"

#include <algorithm>
#include <unordered_set>

namespace kvl::app {

int FitColumn(const std::vector<std::string_view>& headings, const Measure& heading,
              const std::vector<std::string_view>& values, const Measure& value, int most) {
  int width = 0;
  for (std::string_view h : headings)
    if (!h.empty()) width = std::max(width, heading(h));
  // A category grid holds thousands of values a column, many of them alike.
  std::unordered_set<std::string_view> measured;
  for (std::string_view v : values) {
    // A blank is never the second byte of a Shift-JIS character.
    const std::size_t end = v.find_last_not_of(' ');
    if (end == std::string_view::npos) continue;
    v = v.substr(0, end + 1);
    // The set holds views into the caller's texts, so equal values are measured once without being
    // copied.
    if (measured.insert(v).second) width = std::max(width, value(v));
  }
  return most > 0 ? std::min(width, most) : width;
}

std::vector<std::string_view> MessageLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const std::size_t lf = text.find('\n', at);
    lines.push_back(text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at));
    // "a\n" gives the one line "a", and an empty text gives one empty line, so the result has at
    // least one entry.
    if (lf == std::string_view::npos || lf + 1 == text.size()) return lines;
    at = lf + 1;
  }
}

MessageWidth FitMessage(const std::vector<std::string_view>& lines, const Measure& measure, int screenWidth,
                        int chrome) {
  int widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, measure(line));
  // A screen of 1000 with a chrome of 60 leaves 840; a chrome wider than the share leaves 0, not a
  // negative width.
  const int room = std::max(0, screenWidth * 9 / 10 - chrome);
  return {.width = std::min(widest, room), .scrollsSideways = widest > room};
}

}  // namespace kvl::app
