/*
 * Checks how a running step's progress is gathered and worded, with the time handed in by the
 * tests. StepProgress takes the reports between Start and End, Read gives a snapshot of them,
 * ProgressText words a snapshot for a given moment, and ProgressLine polls to decide whether the
 * shown line should change. One test reads snapshots while worker threads raise the counter being
 * followed.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kvl::platform {
namespace {

using namespace std::chrono_literals;

// A fixed moment from which the tests count their times, so none of them has to sleep.
const ProgressClock::time_point t0 = ProgressClock::time_point(1000s);

TEST(ProgressText, SaysTheCountThePhaseOrTheSeconds) {
  // report runs right after Start at t0, and at is the time since then at which the text is asked
  // for.
  struct Case {
    const char* name;
    std::function<void(StepProgress&)> report;
    ProgressClock::duration at;
    std::string line;
  };
  // Seconds are cut to whole ones: a phase begun at 3s and read at 15.9s has run 12.9s and shows
  // 12. A total of 0 means unknown and leaves out the slash, and without SetUnit the unit is 件.
  const std::vector<Case> cases = {
      {"nothing said yet: the step's seconds", [](StepProgress&) {}, 2500ms, "UM(競走馬) 2 秒"},
      {"a count of its row's unit",
       [](StepProgress& p) {
         p.SetUnit(ProgressUnit::kHorses);
         p.Count(1200, 5000);
       },
       1s, "UM(競走馬) 1200 / 5000 頭"},
      {"no total known", [](StepProgress& p) { p.Count(7, 0); }, 1s, "UM(競走馬) 7 件"},
      {"a phase with its own seconds", [](StepProgress& p) { p.Phase("並べ替え中", t0 + 3s); }, 15900ms,
       "UM(競走馬) 並べ替え中 12 秒"},
      {"a count after a phase ends it",
       [](StepProgress& p) {
         // Count and phase replace each other on the line, and the later report wins; the reverse
         // order is tried in the next case.
         p.Phase("並べ替え中", t0);
         p.Count(3, 9);
       },
       1s, "UM(競走馬) 3 / 9 件"},
      {"a phase after a count",
       [](StepProgress& p) {
         p.Count(9, 9);
         p.Phase("並べ替え中", t0 + 1s);
       },
       2s, "UM(競走馬) 並べ替え中 1 秒"},
      {"records stored beside the files read",
       [](StepProgress& p) {
         p.SetUnit(ProgressUnit::kFiles);
         p.Count(12, 340);
         // The records come as a second number with their own 件, whatever unit the count has.
         p.Records(123456);
       },
       1s, "UM(競走馬) 12 / 340 ファイル 123456 件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgress progress;
    progress.Start("UM(競走馬)", t0);
    c.report(progress);
    EXPECT_EQ(ProgressText(progress.Read(), t0 + c.at), c.line);
  }
}

TEST(StepProgress, ANewStepStartsFromNothingAndAnEndedOneKeepsItsCount) {
  StepProgress progress;
  progress.Start("one", t0);
  progress.SetUnit(ProgressUnit::kHorses);
  progress.Count(5, 5);
  progress.Records(2);
  progress.End();
  // Taken before the next Start, so its generation can be compared with the new step's below.
  StepProgress::Snapshot ended = progress.Read();
  EXPECT_FALSE(ended.running);
  EXPECT_EQ(ended.done, 5u);
  EXPECT_EQ(ended.total, 5u);
  progress.Start("two", t0 + 1s);
  const StepProgress::Snapshot s = progress.Read();
  EXPECT_TRUE(s.running);
  EXPECT_EQ(s.caption, "two");
  EXPECT_FALSE(s.counted);
  EXPECT_EQ(s.records, 0u);
  // Back to the default although the first step had set kHorses.
  EXPECT_EQ(s.unit, ProgressUnit::kRecords);
  EXPECT_GT(s.generation, ended.generation);
}

// A pool's count is read while it lives; what it counted stays after.
TEST(StepProgress, FollowsACountKeptElsewhereUntilItGoes) {
  StepProgress progress;
  progress.Start("SE/UM", t0);
  {
    std::atomic<std::uint64_t> done{0};
    // The function holds a reference to done, so Unfollow has to come before the block ends and
    // done goes away.
    progress.Follow([&done] { return done.load(); }, 40);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
      workers.emplace_back([&done] {
        for (int i = 0; i < 10; ++i) done.fetch_add(1);
      });
    std::uint64_t seen = 0;
    // Ends once a snapshot shows all 4 × 10 = 40 increments; on the way the count may stand still
    // but never fall.
    while (seen < 40) {
      const StepProgress::Snapshot s = progress.Read();
      EXPECT_GE(s.done, seen);
      seen = s.done;
      EXPECT_EQ(s.total, 40u);
    }
    for (std::thread& t : workers) t.join();
    progress.Unfollow();
  }
  // done no longer exists here, so the 40 must have been stored by the time Unfollow returned.
  EXPECT_EQ(progress.Read().done, 40u);
  // A count of the step's own after a followed one is the one shown.
  std::uint64_t elsewhere = 9;
  progress.Follow([&elsewhere] { return elsewhere; }, 10);
  EXPECT_EQ(progress.Read().done, 9u);
  progress.Count(2, 5);
  // Raised after Count to show that the function is no longer asked: done stays 2, not 10.
  elsewhere = 10;
  EXPECT_EQ(progress.Read().done, 2u);
  EXPECT_EQ(progress.Read().total, 5u);
}

// Poll has three answers: nullopt leaves the line as it is, a text replaces it, and an empty
// string clears it.
TEST(ProgressLine, ShowsAStepFromItsFifthOfASecondAtMostThatOftenAndClearsAtItsEnd) {
  StepProgress progress;
  ProgressLine line(progress);
  EXPECT_EQ(line.Poll(t0), std::nullopt);
  progress.Start("計算", t0);
  progress.SetUnit(ProgressUnit::kHorses);
  progress.Count(1, 10);
  EXPECT_EQ(line.Poll(t0 + 100ms), std::nullopt) << "a step shorter than the interval shows nothing";
  EXPECT_EQ(line.Poll(t0 + 200ms), "計算 1 / 10 頭");
  progress.Count(2, 10);
  EXPECT_EQ(line.Poll(t0 + 300ms), std::nullopt) << "too soon after the last change";
  // The last change was at 200ms, so 300ms was too soon and 400ms is exactly one interval later.
  EXPECT_EQ(line.Poll(t0 + 400ms), "計算 2 / 10 頭");
  EXPECT_EQ(line.Poll(t0 + 900ms), std::nullopt) << "nothing changed";
  progress.Count(3, 10);
  EXPECT_EQ(line.Poll(t0 + 950ms), "計算 3 / 10 頭") << "a change long after the last one shows at once";
  progress.End();
  // Only 10ms after the last change: clearing does not wait for the interval. It is told once, and
  // the next poll gives nullopt.
  EXPECT_EQ(line.Poll(t0 + 960ms), "") << "cleared at once";
  EXPECT_EQ(line.Poll(t0 + 2s), std::nullopt);

  progress.Start("表示", t0 + 3s);
  // The line last changed about two seconds earlier, so what holds this back is the time since the
  // new step's own start.
  EXPECT_EQ(line.Poll(t0 + 3s + 100ms), std::nullopt) << "the next step waits its own interval";
  EXPECT_EQ(line.Poll(t0 + 3s + 200ms), "表示 0 秒");
  // No report came since Start; the passing seconds alone change the text, with 1100ms read as 1.
  EXPECT_EQ(line.Poll(t0 + 4s + 100ms), "表示 1 秒");
}

}  // namespace
}  // namespace kvl::platform
