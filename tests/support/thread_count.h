// KVL_THREADS set for the life of the object: a step's pool takes its count
// as it is made.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kvl::testing {

class ThreadCount {
 public:
  explicit ThreadCount(unsigned threads) {
    if (const char* was = std::getenv("KVL_THREADS")) was_ = was;
    ::setenv("KVL_THREADS", std::to_string(threads).c_str(), 1);
  }
  ~ThreadCount() {
    if (was_) {
      ::setenv("KVL_THREADS", was_->c_str(), 1);
    } else {
      ::unsetenv("KVL_THREADS");
    }
  }
  ThreadCount(const ThreadCount&) = delete;
  ThreadCount& operator=(const ThreadCount&) = delete;

 private:
  std::optional<std::string> was_;
};

// The counts every threaded step is checked with: one thread (the order
// the others must give), two, and the most a pool takes.
inline constexpr unsigned kThreadCounts[] = {1, 2, 16};

}  // namespace kvl::testing
