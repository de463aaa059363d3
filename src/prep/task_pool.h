// A pool of threads that runs tasks until none is left; a task may hand
// further tasks to the pool while it runs. The exact quicksort puts the two
// ranges a partition leaves on it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvl::prep {

class TaskPool {
 public:
  // One thread per core (std::thread::hardware_concurrency, at least one).
  TaskPool();
  explicit TaskPool(unsigned threads);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Waits for the tasks still queued or running, then ends the threads.
  ~TaskPool();

  static unsigned Cores();
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

  void Submit(std::function<void()> task);
  // Returns once every task submitted, also by other tasks, has finished;
  // rethrows the first exception a task threw (the others still ran).
  void Wait();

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
};

}  // namespace kvl::prep
