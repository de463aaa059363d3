// How the window fits its texts: a grid column as wide as what it shows, a
// message box as wide as its longest line. No toolkit here: the window
// gives the width of a text as it draws it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace kvl::app {

// A text's width in pixels as it is drawn, its margins included.
using Measure = std::function<int(std::string_view text)>;

// The width of a grid column that shows its heading lines and its values
// whole, at most `most` pixels (0: no limit); 0 when it shows nothing.
// Blanks at a value's end take no room; each distinct value is measured once.
int FitColumn(const std::vector<std::string_view>& headings, const Measure& heading,
              const std::vector<std::string_view>& values, const Measure& value, int most);

// The lines of a message box's text; a final line end starts no line.
std::vector<std::string_view> MessageLines(std::string_view text);

// A message of more lines than this shows in a text area that scrolls.
inline constexpr std::size_t kBoxLines = 20;

// How wide a message box shows its lines. No line is broken: the text is as
// wide as its longest line, up to what 90 % of the screen leaves beside the
// box's own margins (`chrome`); a longer line scrolls sideways.
struct MessageWidth {
  int width = 0;
  bool scrollsSideways = false;
};
MessageWidth FitMessage(const std::vector<std::string_view>& lines, const Measure& measure, int screenWidth,
                        int chrome);

}  // namespace kvl::app
