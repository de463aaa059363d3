/*
 * Keeps the state of the running step and turns it into a status line. The step's side stores
 * counts and phases in atomics, while the caption, the start time and a followed counter are
 * guarded by the mutex. Read gathers both into a snapshot, ProgressText words it, and Poll decides
 * whether the line shown has to change.
 */
#include "platform/progress.h"

namespace kvl::platform {

std::string_view UnitText(ProgressUnit unit) {
  switch (unit) {
    case ProgressUnit::kRecords: return "件";
    case ProgressUnit::kHorses: return "頭";
    case ProgressUnit::kFiles: return "ファイル";
  }
  return "件";
}

void StepProgress::Start(std::string caption, ProgressClock::time_point now) {
  const std::lock_guard lock(mutex_);
  running_ = true;
  // Poll compares this number to notice a new step even if it never saw the previous one end.
  ++generation_;
  caption_ = std::move(caption);
  started_ = now;
  follow_ = nullptr;
  following_.store(false);
  phase_.store(nullptr);
  counted_.store(false);
  done_.store(0);
  total_.store(0);
  records_.store(0);
  unit_.store(ProgressUnit::kRecords);
}

void StepProgress::End() {
  // Unfollow takes the mutex itself, and std::mutex is not recursive, so it has to run before the
  // lock below.
  Unfollow();
  const std::lock_guard lock(mutex_);
  running_ = false;
}

void StepProgress::Count(std::uint64_t done, std::uint64_t total) {
  // The count said last is the one shown.
  if (following_.load(std::memory_order_relaxed)) Unfollow();
  done_.store(done, std::memory_order_relaxed);
  total_.store(total, std::memory_order_relaxed);
  // Testing first spares a write to shared memory on every call once the flags are right.
  if (!counted_.load(std::memory_order_relaxed)) counted_.store(true, std::memory_order_relaxed);
  if (phase_.load(std::memory_order_relaxed)) phase_.store(nullptr, std::memory_order_relaxed);
}

void StepProgress::Phase(const char* phase, ProgressClock::time_point now) {
  // The start time goes in before the release store of the phase; Read acquires the phase first,
  // so a phase it sees never comes with an older phase's start.
  phaseStarted_.store(Ticks(now), std::memory_order_relaxed);
  phase_.store(phase, std::memory_order_release);
}

// `done` is called with the mutex held, so it must not call back into a method that locks, such as
// Read.
void StepProgress::Follow(std::function<std::uint64_t()> done, std::uint64_t total) {
  const std::lock_guard lock(mutex_);
  follow_ = std::move(done);
  following_.store(true);
  done_.store(0);
  total_.store(total);
  counted_.store(true);
  phase_.store(nullptr);
}

void StepProgress::Unfollow() {
  if (!following_.load()) return;
  const std::lock_guard lock(mutex_);
  // What it counted stays, as a count of the step's own would.
  if (follow_) done_.store(follow_());
  // Cleared only after its last value is in done_, where Read looks once following_ is false.
  follow_ = nullptr;
  following_.store(false);
}

StepProgress::Snapshot StepProgress::Read() const {
  Snapshot s;
  {
    const std::lock_guard lock(mutex_);
    s.running = running_;
    s.generation = generation_;
    s.caption = caption_;
    s.started = started_;
    if (follow_) s.done = follow_();
  }
  s.phase = phase_.load(std::memory_order_acquire);
  s.phaseStarted = ProgressClock::time_point(ProgressClock::duration(phaseStarted_.load(std::memory_order_relaxed)));
  s.counted = counted_.load(std::memory_order_relaxed);
  if (!following_.load()) s.done = done_.load(std::memory_order_relaxed);
  s.total = total_.load(std::memory_order_relaxed);
  s.records = records_.load(std::memory_order_relaxed);
  s.unit = unit_.load(std::memory_order_relaxed);
  return s;
}

namespace {

std::string Seconds(ProgressClock::time_point from, ProgressClock::time_point now) {
  // Whole seconds, cut off: 12.9 s reads 12. A start later than `now` reads 0.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - from).count();
  return std::to_string(seconds < 0 ? 0 : seconds) + " 秒";
}

}  // namespace

// A phase hides the count, and a count hides the elapsed time. Files 3 of 10 with 250 records give
// "3 / 10 ファイル 250 件" after the caption; with total 0 the " / 10" is left out.
std::string ProgressText(const StepProgress::Snapshot& s, ProgressClock::time_point now) {
  std::string line = s.caption + ' ';
  if (s.phase) {
    line += s.phase;
    line += ' ';
    line += Seconds(s.phaseStarted, now);
  } else if (s.counted) {
    line += std::to_string(s.done);
    if (s.total != 0) line += " / " + std::to_string(s.total);
    line += ' ';
    line += UnitText(s.unit);
    if (s.records != 0) line += ' ' + std::to_string(s.records) + ' ' + std::string(UnitText(ProgressUnit::kRecords));
  } else {
    line += Seconds(s.started, now);
  }
  return line;
}

std::optional<std::string> ProgressLine::Poll(ProgressClock::time_point now) {
  const StepProgress::Snapshot s = progress_.Read();
  if (!s.running) {
    // The empty text is returned once; later polls find shown_ empty and report no change.
    if (shown_.empty()) return std::nullopt;
    shown_.clear();
    return shown_;
  }
  if (s.generation != generation_) {
    generation_ = s.generation;
    shownAt_ = s.started;
  }
  if (now - shownAt_ < kRefresh) return std::nullopt;
  std::string text = ProgressText(s, now);
  // shownAt_ stays as it was, so the next changed text need not wait another interval.
  if (text == shown_) return std::nullopt;
  shown_ = std::move(text);
  shownAt_ = now;
  return shown_;
}

}  // namespace kvl::platform
