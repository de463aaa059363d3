// The running step's line on a terminal, headless: rewritten in place on
// standard error and erased before anything else is written to the
// terminal, so that message and status lines stay whole; it is drawn again
// at the next tick.
#pragma once

#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/progress.h"

namespace kvl::app {

class TerminalLine {
 public:
  explicit TerminalLine(std::ostream& err) : err_(err) {}

  // Runs `write`, with the line erased first when what it writes goes to
  // the line's terminal.
  void Write(bool onTerminal, const std::function<void()>& write);
  // Shows `text`, a line ProgressLine::Poll gave (empty: none); nullopt
  // draws the last one again where a write erased it.
  void Tick(const std::optional<std::string>& text);
  // While held (a form draws a bar of its own there), the line is erased
  // and not drawn.
  void Hold(bool held);

 private:
  void EraseLocked();

  std::ostream& err_;
  std::mutex mutex_;
  std::string text_;
  bool drawn_ = false;
  int held_ = 0;
};

// Ticks a TerminalLine from a step's progress on a thread of its own, for
// as long as it lives; the line is gone when it ends.
class ProgressTicker {
 public:
  ProgressTicker(const platform::StepProgress& progress, TerminalLine& line);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  platform::ProgressLine poll_;
  TerminalLine& line_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

// True when standard output writes to the terminal of standard error.
bool OutputSharesTerminal();

}  // namespace kvl::app
