// A pool of threads that runs tasks until none is left; a task may hand
// further tasks to the pool while it runs. The exact quicksort puts the two
// ranges a partition leaves on it, and the steps their per-entity work
// (ForEachEntity).
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kvl::prep {

// The threads of a step's pool at most: beyond this the disk, not the
// cores, sets the pace.
inline constexpr unsigned kMaxThreads = 16;

// The three parts of a step's work on one entity (a horse, a sire, a file).
// Only `work` runs beside other entities' work; `prepare` and `finish` run on
// the calling thread in list order, so whatever decides names and order
// (the name claims, the list, a value carried from one entity to the next)
// and every message stay as on one thread.
template <typename Item>
struct EntityWork {
  // Makes entity i's item; false when there is no entity i. It must not
  // write anything: the entities prepared after one whose finish ends the
  // run are dropped.
  std::function<bool(std::size_t i, Item& item)> prepare;
  // The entity's own reads and writes, touching nothing that another
  // entity's work touches; empty when there is none. A failure is kept in
  // the item, never thrown: the other entities go on.
  std::function<void(Item& item)> work;
  // Hands on what the work left, in list order; false ends the run there.
  std::function<bool(std::size_t i, Item& item)> finish;
};

class TaskPool {
 public:
  // Threads() threads.
  TaskPool();
  explicit TaskPool(unsigned threads);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Waits for the tasks still queued or running, then ends the threads.
  ~TaskPool();

  // One per core (std::thread::hardware_concurrency, at least one).
  static unsigned Cores();
  // KVL_THREADS when it is a whole number from 1 (everything on the calling
  // thread), at most kMaxThreads; else one per core up to kMaxThreads.
  static unsigned Threads();
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

  void Submit(std::function<void()> task);
  // Returns once every task submitted, also by other tasks, has finished;
  // rethrows the first exception a task threw (the others still ran).
  void Wait();

  // Runs `steps` for entity 0, 1, ... until prepare or finish says to stop;
  // returns the number of entities finished. With one thread each entity is
  // prepared, worked and finished before the next is prepared. Otherwise at
  // most `window` entities are between prepare and finish (0: sixteen per
  // thread), so that what their items hold stays bounded. An exception
  // from any part ends the run once the work in hand is done and is thrown
  // at that entity's turn; the entities after it may have been worked.
  template <typename Item>
  std::size_t ForEachEntity(const EntityWork<Item>& steps, std::size_t window = 0);
  // The same, `run` entities after each other handed to a worker at once,
  // for entities of a few microseconds' work each: on its own each would
  // cost more in handing over than in its work. `window` counts runs. The
  // parts are called as ForEachEntity calls them, in the same order on the
  // calling thread; with one thread it is ForEachEntity.
  template <typename Item>
  std::size_t ForEachEntityInRuns(const EntityWork<Item>& steps, std::size_t run, std::size_t window = 0);
  // The run for entities of one small file each (a horse's entries or
  // expanded runs): larger runs measured no faster.
  static constexpr std::size_t kSmallFileRun = 32;

  // The entities finished by ForEachEntity in this pool's life, read from
  // any thread (for a progress count).
  std::uint64_t entitiesDone() const { return entitiesDone_.load(std::memory_order_relaxed); }

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable ready_;  // a task queued, or the pool ending
  std::condition_variable idle_;   // the last unfinished task finished
  std::deque<std::function<void()>> queue_;
  std::size_t unfinished_ = 0;  // queued or running
  bool ending_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
  std::atomic<std::uint64_t> entitiesDone_{0};
};

// Implementation details follow.

namespace detail {

// What the calling thread and the workers of one ForEachEntity share. The
// counts are atomic so that taking an entity or ending its work costs no
// lock; the lock is taken only to sleep or to wake a sleeper.
struct EntityRunState {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMostTaken = 8;  // entities a worker takes at once
  std::mutex mutex;
  std::condition_variable workReady;     // workers: an entity prepared, or the end
  std::condition_variable slotDone;      // the calling thread: its entity done, or the last worker gone
  std::atomic<std::size_t> prepared{0};  // entities 0 .. prepared - 1 may be taken
  std::atomic<std::size_t> taken{0};
  std::atomic<std::size_t> awaited{kNone};  // the entity the calling thread sleeps for
  std::atomic<unsigned> idle{0};            // workers asleep
  std::atomic<unsigned> workers{0};         // worker loops not yet gone
  std::atomic<bool> ending{false};          // nothing more will be prepared
  std::atomic<bool> dropping{false};        // the run ends: take nothing more
};

// Waits a little for `ready` without giving up the core: a handover between
// threads takes microseconds, a sleep and a wake-up many more. True when
// `ready` came true.
template <typename Ready>
bool SpinUntil(Ready ready) {
  for (int i = 0; i < 256; ++i) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }
  return ready();
}

}  // namespace detail

template <typename Item>
std::size_t TaskPool::ForEachEntity(const EntityWork<Item>& steps, std::size_t window) {
  std::size_t finished = 0;
  if (threads() < 2) {
    for (std::size_t i = 0;; ++i) {
      Item item{};
      if (!steps.prepare(i, item)) break;
      if (steps.work) steps.work(item);
      const bool more = steps.finish(i, item);
      ++finished;
      entitiesDone_.fetch_add(1, std::memory_order_relaxed);
      if (!more) break;
    }
    return finished;
  }
  if (window == 0) window = std::size_t{16} * threads();

  // Entity i in slot i % window: a slot is prepared again only after its
  // last entity finished.
  struct Slot {
    std::optional<Item> item;
    std::atomic<bool> done{false};
    std::exception_ptr thrown;
  };
  std::vector<Slot> ring(window);
  detail::EntityRunState run;
  using State = detail::EntityRunState;

  // A worker takes several entities at once while many wait, one while few
  // do: small entities would cost a wake-up each, and a few large ones
  // still go to as many workers.
  const std::size_t most = State::kMostTaken;
  auto workLoop = [&steps, &ring, &run, window, workers = threads(), most] {
    for (;;) {
      std::size_t first = run.taken.load(), count = 0;
      while (count == 0) {
        if (run.dropping.load()) break;
        if (const std::size_t prepared = run.prepared.load(); first < prepared) {
          const std::size_t n = std::clamp<std::size_t>((prepared - first) / workers, 1, most);
          if (run.taken.compare_exchange_weak(first, first + n)) count = n;
          continue;
        }
        auto ready = [&run] {
          return run.dropping.load() || run.ending.load() || run.taken.load() < run.prepared.load();
        };
        if (!detail::SpinUntil(ready)) {
          std::unique_lock lock(run.mutex);
          run.idle.fetch_add(1);
          run.workReady.wait(lock, ready);
          run.idle.fetch_sub(1);
        }
        if (run.ending.load() && run.taken.load() >= run.prepared.load()) break;
        first = run.taken.load();
      }
      if (count == 0) break;
      for (std::size_t i = first; i < first + count && !run.dropping.load(); ++i) {
        Slot& slot = ring[i % window];
        if (steps.work) {
          try {
            steps.work(*slot.item);
          } catch (...) {
            slot.thrown = std::current_exception();
          }
        }
        slot.done.store(true);
        if (run.awaited.load() == i) {
          std::lock_guard lock(run.mutex);
          run.slotDone.notify_all();
        }
      }
    }
    // Under the lock: the calling thread may end the run, and the state with
    // it, as soon as it sees the count at 0.
    std::lock_guard lock(run.mutex);
    if (run.workers.fetch_sub(1) == 1) run.slotDone.notify_all();
  };

  // Whatever ends the run, no worker outlives the ring.
  struct Drain {
    State& run;
    ~Drain() {
      run.dropping.store(true);
      std::unique_lock lock(run.mutex);
      run.workReady.notify_all();
      run.slotDone.wait(lock, [this] { return run.workers.load() == 0; });
    }
  };
  const Drain drain{run};
  // A worker for each entity prepared, up to one per thread: a short run
  // starts no more than it uses.
  unsigned launched = 0;
  auto launch = [&] {
    if (launched == threads() || launched >= run.prepared.load()) return;
    run.workers.fetch_add(1);
    ++launched;
    Submit(workLoop);
  };

  auto wake = [&run](bool all) {
    if (run.idle.load() == 0) return;
    std::lock_guard lock(run.mutex);
    if (all) {
      run.workReady.notify_all();
    } else {
      run.workReady.notify_one();
    }
  };
  auto sleepUntilDone = [&run, &ring, window](std::size_t i) {
    Slot& slot = ring[i % window];
    auto done = [&slot] { return slot.done.load(); };
    if (detail::SpinUntil(done)) return;
    run.awaited.store(i);
    if (!done()) {
      std::unique_lock lock(run.mutex);
      run.slotDone.wait(lock, done);
    }
    run.awaited.store(State::kNone);
  };

  // The calling thread refills the window a batch at a time and sleeps
  // until a batch is done: a switch for each entity would cost more than
  // the work of many.
  const std::size_t batch = std::max<std::size_t>(1, window / 4);
  std::size_t next = 0;
  bool preparing = true;
  for (;;) {
    if (preparing && next - finished + batch <= window) {
      while (next - finished < window) {
        Slot& slot = ring[next % window];
        slot.item.emplace();
        slot.done.store(false);
        slot.thrown = nullptr;
        if (!steps.prepare(next, *slot.item)) {
          preparing = false;
          break;
        }
        run.prepared.store(++next);
        // A sleeping worker is woken for as many as it takes at once.
        if (next - run.taken.load() >= most) wake(false);
        launch();
      }
      if (!preparing) run.ending.store(true);
      if (!preparing || next > run.taken.load()) wake(true);
    }
    if (finished == next) break;
    Slot& front = ring[finished % window];
    if (!front.done.load()) {
      sleepUntilDone(std::min(finished + batch, next) - 1);
      sleepUntilDone(finished);
    }
    if (front.thrown) std::rethrow_exception(front.thrown);
    const bool more = steps.finish(finished, *front.item);
    ++finished;
    entitiesDone_.fetch_add(1, std::memory_order_relaxed);
    if (!more) break;
  }
  return finished;
}

template <typename Item>
std::size_t TaskPool::ForEachEntityInRuns(const EntityWork<Item>& steps, std::size_t run, std::size_t window) {
  if (threads() < 2 || run < 2) return ForEachEntity(steps, window);
  struct Run {
    std::size_t first = 0, count = 0;
    std::vector<Item> items;  // sized once: an item keeps its place while prepared
    std::vector<std::exception_ptr> thrown;
  };
  std::size_t next = 0;
  bool preparing = true;
  std::size_t finished = 0;
  EntityWork<Run> runs{
      .prepare =
          [&](std::size_t, Run& r) {
            r.first = next;
            r.items.resize(run);
            r.thrown.assign(run, nullptr);
            while (preparing && r.count < run) {
              if (!steps.prepare(next, r.items[r.count])) {
                preparing = false;
                break;
              }
              ++next;
              ++r.count;
            }
            return r.count > 0;
          },
      .work = {},
      .finish =
          [&](std::size_t, Run& r) {
            for (std::size_t k = 0; k < r.count; ++k) {
              if (r.thrown[k]) std::rethrow_exception(r.thrown[k]);
              const bool more = steps.finish(r.first + k, r.items[k]);
              ++finished;
              // The run itself is counted once it is finished.
              if (k + 1 < r.count && more) entitiesDone_.fetch_add(1, std::memory_order_relaxed);
              if (!more) return false;
            }
            return true;
          },
  };
  if (steps.work)
    runs.work = [&steps](Run& r) {
      for (std::size_t k = 0; k < r.count; ++k) {
        try {
          steps.work(r.items[k]);
        } catch (...) {
          r.thrown[k] = std::current_exception();
        }
      }
    };
  ForEachEntity(runs, window);
  return finished;
}

}  // namespace kvl::prep
