/*
 * Compares the exact bytes a one-line progress display writes, with a string stream in place of
 * the terminal. Tick draws the line when its text is new or has been erased, Write puts other
 * output in its place and Hold keeps it off; ProgressTicker makes the ticks itself from a
 * StepProgress.
 */
#include "app/terminal_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kvl::app {
namespace {

const std::string kErase = "\r\x1b[K";

// One stream stands for the terminal: standard error, and standard output
// when it shares it.
TEST(TerminalLine, IsRewrittenInPlaceAndErasedBeforeEveryOtherLine) {
  std::ostringstream terminal;
  TerminalLine line(terminal);
  auto write = [&](bool onTerminal, const std::string& text) {
    line.Write(onTerminal, [&] { terminal << text; });
  };
  line.Tick("UM(競走馬) 1 / 9 頭");
  line.Tick("UM(競走馬) 2 / 9 頭");
  line.Tick(std::nullopt);  // nothing new
  write(true, "message\n");
  line.Tick(std::nullopt);  // drawn again after the message
  write(false, "[not on the terminal]");
  line.Tick(std::nullopt);
  line.Hold(true);  // a form's bar
  // Writes nothing while held but keeps the text, which the first tick after Hold(false) draws.
  line.Tick("UM(競走馬) 3 / 9 頭");
  write(false, "[bar]");
  line.Hold(false);
  line.Tick(std::nullopt);
  // The first empty text erases the line; the second finds none, so one kErase ends the expected
  // bytes.
  line.Tick("");
  line.Tick("");
  EXPECT_EQ(terminal.str(), kErase + "UM(競走馬) 1 / 9 頭" + kErase + "UM(競走馬) 2 / 9 頭" + kErase + "message\n" +
                                kErase + "UM(競走馬) 2 / 9 頭" + "[not on the terminal]" + kErase + "[bar]" +
                                kErase + "UM(競走馬) 3 / 9 頭" + kErase);
}

TEST(TerminalLine, WritesNothingOfItsOwnWhenNoStepHasShownALine) {
  std::ostringstream terminal;
  TerminalLine line(terminal);
  line.Write(true, [&] { terminal << "message\n"; });
  line.Tick(std::nullopt);
  line.Tick("");
  EXPECT_EQ(terminal.str(), "message\n");
}

TEST(ProgressTicker, DrawsTheRunningStepAndLeavesNoLineBehind) {
  std::ostringstream terminal;
  TerminalLine line(terminal);
  platform::StepProgress progress;
  progress.Start("計算");
  progress.Count(4, 8);
  {
    // Destroyed at the end of this block, which erases the line before the stream is compared.
    const ProgressTicker ticker(progress, line);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      bool drawn = false;
      // Read inside Write, since the ticker may be drawing to the same stream meanwhile.
      line.Write(false, [&] { drawn = terminal.str().find("計算 4 / 8 件") != std::string::npos; });
      if (drawn) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  progress.End();
  EXPECT_EQ(terminal.str(), kErase + "計算 4 / 8 件" + kErase);
}

}  // namespace
}  // namespace kvl::app
