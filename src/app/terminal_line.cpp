/*
 * Keeps one progress line on a terminal whole among other output. The ticker's thread polls the
 * step every 50 ms and passes the result to Tick, while other threads print through Write or
 * suspend drawing with Hold. These three share one mutex, so no redraw falls between an erase and
 * the write after it.
 */
#include "app/terminal_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

namespace kvl::app {

namespace {

// Back to the line's start, and the rest of the line cleared.
constexpr const char* kErase = "\r\x1b[K";

}  // namespace

void TerminalLine::Write(bool onTerminal, const std::function<void()>& write) {
  const std::lock_guard lock(mutex_);
  if (onTerminal) EraseLocked();
  write();
}

void TerminalLine::Tick(const std::optional<std::string>& text) {
  const std::lock_guard lock(mutex_);
  if (text) {
    if (*text == text_ && drawn_) return;
    // Stored even while held, so the first tick after the release draws the newest text.
    text_ = *text;
  } else if (drawn_ || text_.empty()) {
    return;
  }
  if (held_ > 0) return;
  if (text_.empty()) {
    EraseLocked();
    return;
  }
  err_ << kErase << text_ << std::flush;
  drawn_ = true;
}

void TerminalLine::Hold(bool held) {
  const std::lock_guard lock(mutex_);
  // A count lets holds nest: after two holds and one release it is 1, and the line stays off.
  held_ += held ? 1 : -1;
  if (held_ > 0) EraseLocked();
}

void TerminalLine::EraseLocked() {
  if (!drawn_) return;
  err_ << kErase << std::flush;
  drawn_ = false;
}

ProgressTicker::ProgressTicker(const platform::StepProgress& progress, TerminalLine& line)
    : poll_(progress), line_(line) {
  thread_ = std::thread([this] {
    constexpr auto kTick = std::chrono::milliseconds(50);
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, kTick, [this] { return stopping_; })) line_.Tick(poll_.Poll());
  });
}

ProgressTicker::~ProgressTicker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  thread_.join();
  // Only after the join, or a last poll could draw the line again.
  line_.Tick(std::string());
}

bool OutputSharesTerminal() {
  struct stat out {}, err {};
  return ::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO) && ::fstat(STDOUT_FILENO, &out) == 0 &&
         ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

}  // namespace kvl::app
