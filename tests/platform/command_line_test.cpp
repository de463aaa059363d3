#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace kvl::platform {
namespace {

constexpr OptionRule kRules[] = {
    {.name = "headless"},
    {.name = "drive-c", .value = "a folder"},
    {.name = "verbose"},
    {.name = "version"},
    {.name = "help", .letter = 'h'},
};

// The options as "[name=value]" (or "[name]" for one without a value),
// then the words.
std::string Shown(const CommandLine& line) {
  std::string s;
  for (const CommandLine::Given& g : line.options) {
    const bool valued = g.name == "drive-c";
    s += "[" + std::string(g.name) + (valued ? "=" + g.value : "") + "]";
  }
  for (const std::string& w : line.words) s += " " + w;
  return s;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// One process parses these one after another: a parse that ended in an
// error, in the middle of a group of letters, must not leak into the next.
TEST(ParseCommandLine, TakesLongOptionsBothWaysAndEveryWordAfterTheDoubleDash) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // when parsed
    std::string error;  // else
  } cases[] = {
      {{"--drive-c=D", "ra"}, "[drive-c=D] ra", ""},
      {{"--drive-c", "D", "ra"}, "[drive-c=D] ra", ""},
      {{"ra", "--drive-c", "D", "ks"}, "[drive-c=D] ra ks", ""},  // options among the words
      {{"--drive-c", "A", "--drive-c=B"}, "[drive-c=A][drive-c=B]", ""},
      {{"--drive-c", "--headless"}, "[drive-c=--headless]", ""},  // a value is the next argument, whatever it is
      {{"--drive-c="}, "[drive-c=]", ""},
      {{"--head", "-h"}, "[headless][help]", ""},  // a name shortened while it stays one
      {{"--", "-w", "--headless"}, " -w --headless", ""},
      {{"ra", "--", "--", "-"}, " ra -- -", ""},
      {{"-"}, " -", ""},
      {{"-xh"}, "", "unknown option: -x"},
      {{"--drive-c"}, "", "--drive-c needs a folder"},
      {{"ra", "--drive-c"}, "", "--drive-c needs a folder"},
      {{"--bogus", "ra"}, "", "unknown option: --bogus"},
      {{"--bogus=1"}, "", "unknown option: --bogus"},
      {{"--headless=yes"}, "", "--headless takes no value"},
      {{"--ver"}, "", "ambiguous option: --ver (--verbose, --version)"},
      {{"--verbose", "--", "--bogus"}, "[verbose] --bogus", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CommandLine line = ParseCommandLine(c.args, kRules);
    EXPECT_EQ(line.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(Shown(line), c.shown);
    }
  }
}

TEST(ParseCommandLine, TheLastValueGivenCounts) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>{"--drive-c", "A", "--drive-c=B"}, kRules);
  EXPECT_EQ(line.Value("drive-c"), "B");
  EXPECT_TRUE(line.Has("drive-c"));
  EXPECT_FALSE(line.Has("headless"));
  EXPECT_EQ(line.Value("headless"), std::nullopt);
}

// Scripts put options after their words; a user's POSIXLY_CORRECT must not
// turn those options into words.
TEST(ParseCommandLine, OptionsAfterWordsStayOptionsUnderPosixlyCorrect) {
  ::setenv("POSIXLY_CORRECT", "1", 1);
  const CommandLine line = ParseCommandLine(std::vector<std::string>{"settings", "--drive-c", "D"}, kRules);
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(Shown(line), "[drive-c=D] settings");
}

TEST(CommandLineError, NamesTheProgramAndPointsToItsHelp) {
  std::ostringstream err;
  EXPECT_EQ(CommandLineError(err, "kvlprep", "unknown option: --x"), 2);
  EXPECT_EQ(err.str(), "kvlprep: unknown option: --x\nTry 'kvlprep --help'.\n");
}

}  // namespace
}  // namespace kvl::platform
