#include "app/fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::app {
namespace {

using Views = std::vector<std::string_view>;

// Ten pixels a byte and four of margin; headings take two more a byte.
int Cell(std::string_view text) { return 10 * static_cast<int>(text.size()) + 4; }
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitColumn(c.headings, Heading, c.values, Cell, c.most), c.width);
  }
}

// A category grid's count columns repeat a few values thousands of times.
TEST(FitColumn, MeasuresEachDistinctValueOnce) {
  std::vector<std::string> counts;
  for (int i = 0; i < 5700; ++i) counts.push_back(std::to_string(i % 7));
  const Views values(counts.begin(), counts.end());
  int measured = 0;
  const int width = FitColumn({}, Heading, values, [&](std::string_view text) {
    ++measured;
    return Cell(text);
  }, 300);
  EXPECT_EQ(width, 14);
  EXPECT_EQ(measured, 7);
}

TEST(FitMessage, IsAsWideAsTheLongestLineUpToMostOfTheScreen) {
  const std::string path = "読めませんでした: C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\0000000001.dat（ありません）";
  struct Case {
    const char* what;
    std::string text;
    int screen, lines, width;
    bool sideways;
  } const cases[] = {
      {"one short line", "終了", 1000, 1, Cell("終了"), false},
      {"the longest line, wherever it stands", "a\n" + path + "\nb", 2000, 3, Cell(path), false},
      {"a final line end starts no line", "a\nbb\n", 1000, 2, Cell("bb"), false},
      {"an empty line inside counts", "a\n\nb", 1000, 3, Cell("a"), false},
      // 90 % of 1000, less 50 of the box's own margins.
      {"a line wider than the screen scrolls", path, 1000, 1, 850, true},
      {"a line that just fits", std::string(84, 'x'), 1000, 1, 844, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MessageFit fit = FitMessage(c.text, Cell, c.screen, 50);
    EXPECT_EQ(static_cast<int>(fit.lines.size()), c.lines);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.scrollsSideways, c.sideways);
    EXPECT_FALSE(fit.textArea);
  }
}

TEST(FitMessage, MoreThanTwentyLinesGoIntoATextAreaAndNoneIsLeftOut) {
  struct Case {
    int lines;
    bool textArea;
    int shown;
  } const cases[] = {{1, false, 1}, {20, false, 20}, {21, true, 20}, {30, true, 20}, {5000, true, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text;
    for (int i = 1; i <= c.lines; ++i) text += "line " + std::to_string(i) + "\n";
    const MessageFit fit = FitMessage(text, Cell, 1000, 50);
    EXPECT_EQ(static_cast<int>(fit.lines.size()), c.lines);
    EXPECT_EQ(fit.lines.back(), "line " + std::to_string(c.lines));
    EXPECT_EQ(fit.textArea, c.textArea);
    EXPECT_EQ(fit.shownLines, c.shown);
  }
}

}  // namespace
}  // namespace kvl::app
