// How far the running step has come, for a one-line status the front ends
// show while it runs. The step's threads only store atomics, cheap enough
// for every entity; a front end reads a snapshot on its own timer and
// turns it into a line (ProgressLine), at most every 0.2 s.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kvl::platform {

using ProgressClock = std::chrono::steady_clock;

// What a step counts.
enum class ProgressUnit : std::uint8_t {
  kRecords,  // 件
  kHorses,   // 頭
  kFiles,    // ファイル
};
std::string_view UnitText(ProgressUnit unit);

class StepProgress {
 public:
  // The host, around its outermost step: a new step starts with no count,
  // no phase and records as its unit. What the step counted stays readable
  // after End.
  void Start(std::string caption, ProgressClock::time_point now = ProgressClock::now());
  void End();

  // From the step, on any thread.
  void SetUnit(ProgressUnit unit) { unit_.store(unit, std::memory_order_relaxed); }
  // `done` of `total` units (total 0: not known); ends a phase, and a count
  // followed elsewhere.
  void Count(std::uint64_t done, std::uint64_t total);
  // A stretch without a count, such as a sort; `phase` is a literal, kept by
  // its address.
  void Phase(const char* phase, ProgressClock::time_point now = ProgressClock::now());
  // Records stored so far, shown beside the count (the set-up download
  // counts the files it has read).
  void Records(std::uint64_t records) { records_.store(records, std::memory_order_relaxed); }

  // A count kept elsewhere (a task pool's entities done), of `total` units:
  // read through `done` until Unfollow, under a lock, so that a reader never
  // calls it after its owner has gone.
  void Follow(std::function<std::uint64_t()> done, std::uint64_t total);
  void Unfollow();

  struct Snapshot {
    bool running = false;
    std::uint64_t generation = 0;  // one more at each Start
    std::string caption;
    ProgressClock::time_point started{};
    const char* phase = nullptr;
    ProgressClock::time_point phaseStarted{};
    bool counted = false;
    std::uint64_t done = 0, total = 0, records = 0;
    ProgressUnit unit = ProgressUnit::kRecords;
  };
  Snapshot Read() const;

 private:
  static std::int64_t Ticks(ProgressClock::time_point t) { return t.time_since_epoch().count(); }

  mutable std::mutex mutex_;  // the caption, the start and what Follow reads
  bool running_ = false;
  std::uint64_t generation_ = 0;
  std::string caption_;
  ProgressClock::time_point started_{};
  std::function<std::uint64_t()> follow_;
  std::atomic<bool> following_{false};

  std::atomic<const char*> phase_{nullptr};
  std::atomic<std::int64_t> phaseStarted_{0};
  std::atomic<bool> counted_{false};
  std::atomic<std::uint64_t> done_{0}, total_{0}, records_{0};
  std::atomic<ProgressUnit> unit_{ProgressUnit::kRecords};
};

// The line for a snapshot of a running step at `now`: the caption with the
// units done of the total ("UM(競走馬) 1200 / 5000 頭"), with the phase and
// its seconds ("RA(レース） 並べ替え中 12 秒"), or with the step's seconds
// while it has said nothing.
std::string ProgressText(const StepProgress::Snapshot& snapshot, ProgressClock::time_point now);

// What a front end shows of a step's progress. A step shorter than the
// refresh interval shows nothing.
class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds kRefresh{200};

  explicit ProgressLine(const StepProgress& progress) : progress_(progress) {}

  // The line to show at `now` when it is to change: the new text, at most
  // every kRefresh and first kRefresh after the step started; empty at once
  // when the step has ended; nullopt when the line stays as it is.
  std::optional<std::string> Poll(ProgressClock::time_point now = ProgressClock::now());

 private:
  const StepProgress& progress_;
  std::uint64_t generation_ = 0;
  ProgressClock::time_point shownAt_{};
  std::string shown_;
};

}  // namespace kvl::platform
