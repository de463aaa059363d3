#include "prep/task_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/thread_count.h"

namespace kvl::prep {
namespace {

TEST(TaskPool, RunsTasksThatSubmitTasksAndReportsAThrow) {
  TaskPool pool(4);
  std::vector<int> done(64, 0);  // each task writes its own entry
  for (int i = 0; i < 8; ++i) {
    pool.Submit([&pool, &done, i] {
      for (int k = 0; k < 8; ++k) pool.Submit([&done, at = i * 8 + k] { done[static_cast<std::size_t>(at)] = 1; });
    });
  }
  pool.Wait();
  EXPECT_EQ(std::count(done.begin(), done.end(), 1), 64);

  int after = 0;
  pool.Submit([] { throw std::runtime_error("task"); });
  pool.Submit([&after] { after = 1; });
  EXPECT_THROW(pool.Wait(), std::runtime_error);
  EXPECT_EQ(after, 1);
  pool.Wait();  // reported once
  EXPECT_GE(TaskPool::Cores(), 1u);
}

TEST(TaskPool, TakesItsThreadCountFromTheEnvironment) {
  const unsigned byCores = std::min(TaskPool::Cores(), kMaxThreads);
  struct Case {
    const char* value;
    unsigned threads;
  };
  const Case cases[] = {{"1", 1}, {"2", 2}, {"16", 16}, {"64", 16}, {"0", byCores},
                        {"-3", byCores}, {"two", byCores}, {"4x", byCores}, {"", byCores}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("KVL_THREADS", c.value, 1);
    EXPECT_EQ(TaskPool::Threads(), c.threads);
    EXPECT_EQ(TaskPool().threads(), c.threads);
  }
  ::unsetenv("KVL_THREADS");
  EXPECT_EQ(TaskPool::Threads(), byCores);
}

// What the three parts saw of one entity.
struct Seen {
  std::size_t id = 0;
  std::thread::id preparedOn, finishedOn;
  int worked = 0;
};

// Each entity finished once, in list order, prepare and finish on the
// calling thread; on one thread everything there, one entity after the
// other.
TEST(TaskPool, FinishesEntitiesInListOrderOnTheCallingThread) {
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr std::size_t kEntities = 500;
    std::vector<std::size_t> finished;
    std::vector<std::string> trace;  // on one thread: the parts in the order they ran
    std::atomic<int> workedOnCaller = 0;
    const std::size_t n = pool.ForEachEntity(EntityWork<Seen>{
        .prepare =
            [&](std::size_t i, Seen& s) {
              if (i == kEntities) return false;
              s.id = i;
              s.preparedOn = std::this_thread::get_id();
              if (threads == 1) trace.push_back("p" + std::to_string(i));
              return true;
            },
        .work =
            [&](Seen& s) {
              ++s.worked;
              if (std::this_thread::get_id() == caller) ++workedOnCaller;
              if (threads == 1) trace.push_back("w" + std::to_string(s.id));
            },
        .finish =
            [&](std::size_t i, Seen& s) {
              EXPECT_EQ(s.id, i);
              EXPECT_EQ(s.worked, 1);
              EXPECT_EQ(s.preparedOn, caller);
              EXPECT_EQ(std::this_thread::get_id(), caller);
              finished.push_back(i);
              if (threads == 1) trace.push_back("f" + std::to_string(i));
              return true;
            }});
    EXPECT_EQ(n, kEntities);
    ASSERT_EQ(finished.size(), kEntities);
    EXPECT_TRUE(std::is_sorted(finished.begin(), finished.end()));
    EXPECT_EQ(pool.entitiesDone(), kEntities);
    if (threads == 1) {
      EXPECT_EQ(workedOnCaller, static_cast<int>(kEntities));
      ASSERT_GE(trace.size(), 6u);
      EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 6),
                (std::vector<std::string>{"p0", "w0", "f0", "p1", "w1", "f1"}));
    } else {
      EXPECT_EQ(workedOnCaller, 0);
    }
  }
}

// The work of several entities runs side by side: four of them each wait
// until all four have begun.
TEST(TaskPool, WorksEntitiesSideBySide) {
  TaskPool pool(4);
  std::mutex mutex;
  std::condition_variable begun;
  int running = 0;
  bool together = true;
  pool.ForEachEntity(EntityWork<int>{
      .prepare = [](std::size_t i, int&) { return i < 4; },
      .work =
          [&](int&) {
            std::unique_lock lock(mutex);
            ++running;
            begun.notify_all();
            if (!begun.wait_for(lock, std::chrono::seconds(20), [&] { return running == 4; })) together = false;
          },
      .finish = [](std::size_t, int&) { return true; }});
  EXPECT_TRUE(together);
}

// A finish that says stop ends the run there; no more than `window`
// entities are ever between prepare and finish.
TEST(TaskPool, StopsAtAFinishThatSaysSoAndKeepsItsWindow) {
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    constexpr std::size_t kWindow = 5;
    std::size_t prepared = 0, finished = 0, most = 0;
    std::atomic<int> worked = 0;
    const std::size_t n = pool.ForEachEntity(
        EntityWork<int>{.prepare =
                            [&](std::size_t i, int& item) {
                              item = static_cast<int>(i);
                              ++prepared;
                              most = std::max(most, prepared - finished);
                              return i < 1000;
                            },
                        .work = [&](int&) { ++worked; },
                        .finish =
                            [&](std::size_t, int& item) {
                              ++finished;
                              return item != 40;
                            }},
        kWindow);
    EXPECT_EQ(n, 41u);
    EXPECT_EQ(finished, 41u);
    EXPECT_LE(most, kWindow);
    // Prepared beyond the stop only within the window.
    EXPECT_LE(prepared, 41u + kWindow);
    if (threads == 1) {
      EXPECT_EQ(prepared, 41u);
    }
    EXPECT_LE(worked, static_cast<int>(prepared));
  }
}

// An exception from one entity's work is thrown at its turn, after the
// entities before it finished; the run waits for the work in hand first.
TEST(TaskPool, ThrowsAnEntitysExceptionAtItsTurn) {
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    std::vector<std::size_t> finished;
    std::atomic<int> running = 0;
    auto run = [&] {
      pool.ForEachEntity(EntityWork<std::size_t>{
          .prepare =
              [](std::size_t i, std::size_t& item) {
                item = i;
                return i < 200;
              },
          .work =
              [&](std::size_t& item) {
                ++running;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                --running;
                if (item == 17) throw std::runtime_error("entity 17");
              },
          .finish =
              [&](std::size_t i, std::size_t&) {
                finished.push_back(i);
                return true;
              }});
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(running, 0);
    ASSERT_EQ(finished.size(), 17u);
    EXPECT_EQ(finished.back(), 16u);
    // The pool serves the next run.
    EXPECT_EQ(pool.ForEachEntity(EntityWork<int>{.prepare = [](std::size_t i, int&) { return i < 3; },
                                                 .work = {},
                                                 .finish = [](std::size_t, int&) { return true; }}),
              3u);
  }
}

// Entities handed over a run at a time end as those handed over one by one:
// each worked once, finished in list order on the calling thread, counted
// one by one, the run ended at a finish that says stop or at a work's
// exception, at that entity's turn, whatever the run's length and the
// entity count's remainder.
TEST(TaskPool, WorksEntitiesInRunsAsOneByOne) {
  struct Case {
    std::size_t entities, run, stopAt, throwAt;  // entities: none past a stop or a throw
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const Case cases[] = {{500, 32, kNone, kNone}, {101, 7, kNone, kNone}, {3, 64, kNone, kNone},
                        {0, 8, kNone, kNone},    {500, 32, 40, kNone},   {500, 32, 63, kNone},
                        {500, 5, kNone, 17},     {500, 32, kNone, 32}};
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << c.entities << " by " << c.run << ", stop "
                                        << c.stopAt << ", throw " << c.throwAt);
      TaskPool pool(threads);
      const std::thread::id caller = std::this_thread::get_id();
      std::vector<std::size_t> finished;
      EntityWork<Seen> steps{
          .prepare =
              [&](std::size_t i, Seen& s) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                if (i == c.entities) return false;
                s.id = i;
                return true;
              },
          .work =
              [&](Seen& s) {
                ++s.worked;
                if (s.id == c.throwAt) throw std::runtime_error("entity");
              },
          .finish =
              [&](std::size_t i, Seen& s) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(s.id, i);
                EXPECT_EQ(s.worked, 1);
                finished.push_back(i);
                return i != c.stopAt;
              }};
      std::size_t n = 0;
      if (c.throwAt != kNone) {
        EXPECT_THROW(pool.ForEachEntityInRuns(steps, c.run), std::runtime_error);
        n = finished.size();
        EXPECT_EQ(n, c.throwAt);
      } else {
        n = pool.ForEachEntityInRuns(steps, c.run);
        EXPECT_EQ(n, c.stopAt == kNone ? c.entities : c.stopAt + 1);
        EXPECT_EQ(pool.entitiesDone(), n);
      }
      ASSERT_EQ(finished.size(), n);
      for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(finished[i], i);
    }
  }
}

}  // namespace
}  // namespace kvl::prep
