/*
 * Worker threads take tasks from one mutex-guarded queue in the order they were submitted. A count
 * of unfinished tasks, raised on submission and lowered only after a task has run, tells Wait and
 * the destructor when the pool is drained. The first exception a task throws is kept until Wait
 * hands it to its caller.
 */
#include "prep/task_pool.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace kvl::prep {

unsigned TaskPool::Cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

unsigned TaskPool::Threads() {
  if (const char* text = std::getenv("KVL_THREADS"); text && *text) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // The whole text must parse: "8" gives 8 and "64" gives 16, while "0", "4x" or a number too
    // large for long falls through to the core count.
    if (errno == 0 && *end == '\0' && n >= 1) return n > long{kMaxThreads} ? kMaxThreads : static_cast<unsigned>(n);
  }
  return Cores() < kMaxThreads ? Cores() : kMaxThreads;
}

TaskPool::TaskPool() : TaskPool(Threads()) {}

TaskPool::TaskPool(unsigned threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return unfinished_ == 0; });
    ending_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TaskPool::Submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // A task that submits another is itself still counted, so the count cannot touch 0 between the
    // two.
    ++unfinished_;
  }
  ready_.notify_one();
}

void TaskPool::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return unfinished_ == 0; });
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TaskPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      if (queue_.empty()) return;  // ending, nothing left
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    std::exception_ptr thrown;
    try {
      task();
    } catch (...) {
      thrown = std::current_exception();
    }
    // The task and what it holds go before the pool can count it finished.
    task = nullptr;
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      if (thrown && !failure_) failure_ = thrown;
      last = --unfinished_ == 0;
    }
    if (last) idle_.notify_all();
  }
}

}  // namespace kvl::prep
