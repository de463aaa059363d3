/*
 * Checks the width arithmetic for grid columns and message boxes without opening a window. Text
 * measuring is passed in as a function, so the tests use simple per byte widths and can state
 * exact pixel results. Columns take the widest heading or value up to a limit; messages are split
 * into lines first and then fitted to a share of the screen.
 */
#include "app/fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::app {
namespace {

using Views = std::vector<std::string_view>;

// Ten pixels a byte and four of margin; headings take two more a byte.
int Cell(std::string_view text) { return 10 * static_cast<int>(text.size()) + 4; }
// Headings measure wider than cells, so a result shows which of the two functions was applied to
// which text.
int Heading(std::string_view text) { return 12 * static_cast<int>(text.size()) + 4; }

TEST(FitColumn, ShowsTheHeadingAndTheWidestValueUpToTheLimit) {
  struct Case {
    const char* what;
    Views headings, values;
    int most, width;
  } const cases[] = {
      {"the heading is widest", {"(26)ブリ"}, {"1", "22"}, 300, 12 * 10 + 4},
      {"the widest value, wherever it stands", {"(1)n"}, {"1", "4071991101", "3"}, 300, 104},
      {"every heading line", {"ab", "abcdef"}, {}, 300, 12 * 6 + 4},
      {"no wider than the limit", {"(1)"}, {std::string_view("0123456789012345678901234567890123456789")}, 300, 300},
      {"no limit", {}, {"0123456789012345678901234567890123456789"}, 0, 404},
      {"blanks at the end take no room", {}, {"AB        ", "C"}, 300, 24},
      {"blanks inside do", {}, {"A   B     "}, 300, 54},
      {"a column that shows nothing", {""}, {"", "   "}, 300, 0},
  };
  // Widths count UTF-8 bytes: the first heading has 4 plus 2 times 3, so 12 * 10 + 4 = 124. A
  // limit of 0 means none, which lets forty digits reach 404. Blanks at the end are dropped before
  // measuring, so AB gives 24, and a column left with no text gives 0 and not the bare margin of
  // 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitColumn(c.headings, Heading, c.values, Cell, c.most), c.width);
  }
}

// A category grid's count columns repeat a few values thousands of times.
TEST(FitColumn, MeasuresEachDistinctValueOnce) {
  std::vector<std::string> counts;
  for (int i = 0; i < 5700; ++i) counts.push_back(std::to_string(i % 7));
  // The views point into the strings of counts, which must not grow or change from here on.
  const Views values(counts.begin(), counts.end());
  int measured = 0;
  const auto counted = [&measured](std::string_view text) {
    ++measured;
    return Cell(text);
  };
  EXPECT_EQ(FitColumn({}, Heading, values, counted, 300), 14);
  // 5700 values hold only the digits 0 to 6, so seven calls are enough; more would mean that
  // repeats are measured again.
  EXPECT_EQ(measured, 7);
}

TEST(MessageLines, SplitsAtLineEnds) {
  struct Case {
    const char* text;
    Views lines;
  } const cases[] = {
      {"終了", {"終了"}},
      {"a\nbb", {"a", "bb"}},
      {"a\nbb\n", {"a", "bb"}},  // a final line end starts no line
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\n", {"a", ""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty text still yields one empty line, and of two line ends at the close only the last
    // is dropped, so a box keeps its blank line.
    EXPECT_EQ(MessageLines(c.text), c.lines);
  }
}

TEST(FitMessage, IsAsWideAsTheLongestLineUpToMostOfTheScreen) {
  const std::string_view path = "読めませんでした: C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\0000000001.dat（ありません）";
  // 84 bytes measure 844, just under the 850 available on a screen of 1000, while the path
  // measures 924 and has to scroll there.
  const std::string just(84, 'x');
  struct Case {
    const char* what;
    Views lines;
    int screen, width;
    bool sideways;
  } const cases[] = {
      {"one short line", {"終了"}, 1000, Cell("終了"), false},
      {"the longest line, wherever it stands", {"a", path, "b"}, 2000, Cell(path), false},
      // 90 % of 1000, less 50 of the box's own margins.
      {"a line wider than the screen scrolls", {path}, 1000, 850, true},
      {"a line that just fits", {just}, 1000, 844, false},
      {"a screen too small for the margins", {"a"}, 40, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the box's own margins. On a screen of 40 the room would be 36 - 50,
    // below zero, so the width stops at 0 and the text scrolls.
    const MessageWidth fit = FitMessage(c.lines, Cell, c.screen, 50);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.scrollsSideways, c.sideways);
  }
}

}  // namespace
}  // namespace kvl::app
