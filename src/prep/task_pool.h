// A pool of threads that runs tasks until none is left; a task may hand
// further tasks to the pool while it runs. The exact quicksort puts the two
// ranges a partition leaves on it, and the steps their per-entity work
// (ForEachEntity).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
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
  // most `window` entities are between prepare and finish (0: a few per
  // thread), so that what their items hold stays bounded. An exception
  // from any part ends the run once the work in hand is done and is thrown
  // at that entity's turn; the entities after it may have been worked.
  template <typename Item>
  std::size_t ForEachEntity(const EntityWork<Item>& steps, std::size_t window = 0);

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
  if (window == 0) window = std::size_t{8} * threads();

  // The entities between prepare and finish, in list order; a deque keeps
  // each slot in place while others come and go.
  struct Slot {
    Item item{};
    bool done = false;
    std::exception_ptr thrown;
  };
  std::deque<Slot> pending;
  std::mutex mutex;
  std::condition_variable doneOne;
  std::size_t running = 0;    // submitted, not done
  bool dropping = false;      // the run ends: work not begun is skipped

  // Whatever ends the run, no task outlives the slot it works on.
  struct Drain {
    std::mutex& mutex;
    std::condition_variable& doneOne;
    std::size_t& running;
    bool& dropping;
    ~Drain() {
      std::unique_lock lock(mutex);
      dropping = true;
      doneOne.wait(lock, [this] { return running == 0; });
    }
  } drain{mutex, doneOne, running, dropping};

  bool prepared = true;
  for (std::size_t next = 0;;) {
    while (prepared && pending.size() < window) {
      Slot& slot = pending.emplace_back();
      if (!steps.prepare(next, slot.item)) {
        pending.pop_back();
        prepared = false;
        break;
      }
      ++next;
      {
        std::lock_guard lock(mutex);
        ++running;
      }
      Submit([&steps, &slot, &mutex, &doneOne, &running, &dropping] {
        bool skip;
        {
          std::lock_guard lock(mutex);
          skip = dropping;
        }
        if (!skip && steps.work) {
          try {
            steps.work(slot.item);
          } catch (...) {
            slot.thrown = std::current_exception();
          }
        }
        std::lock_guard lock(mutex);
        slot.done = true;
        --running;
        doneOne.notify_all();
      });
    }
    if (pending.empty()) break;
    Slot& front = pending.front();
    {
      std::unique_lock lock(mutex);
      doneOne.wait(lock, [&front] { return front.done; });
    }
    if (front.thrown) std::rethrow_exception(front.thrown);
    const bool more = steps.finish(finished, front.item);
    pending.pop_front();
    ++finished;
    entitiesDone_.fetch_add(1, std::memory_order_relaxed);
    if (!more) break;
  }
  return finished;
}

}  // namespace kvl::prep
