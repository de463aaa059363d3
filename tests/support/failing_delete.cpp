#include "support/failing_delete.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace kvl::testing {
namespace {

struct CaseBlind {
  bool operator()(const std::string& a, const std::string& b) const { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::multiset<std::string, CaseBlind>& Failing() {
  static std::multiset<std::string, CaseBlind> names;
  return names;
}

bool Fails(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const std::string name = slash ? slash + 1 : path;
  std::lock_guard<std::mutex> guard(Lock());
  return Failing().count(name) != 0;
}

}  // namespace

FailingDelete::FailingDelete(std::string fileName) : fileName_(std::move(fileName)) {
  std::lock_guard<std::mutex> guard(Lock());
  Failing().insert(fileName_);
}

FailingDelete::~FailingDelete() {
  std::lock_guard<std::mutex> guard(Lock());
  Failing().erase(Failing().find(fileName_));
}

}  // namespace kvl::testing

// Stand in for the C library's unlink and unlinkat in this test program
// (the drive deletes through a folder's descriptor); every other file is
// deleted as usual.
extern "C" int unlinkat(int folder, const char* path, int flags) {
  if ((flags & AT_REMOVEDIR) == 0 && kvl::testing::Fails(path)) {
    errno = EPERM;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

extern "C" int unlink(const char* path) { return unlinkat(AT_FDCWD, path, 0); }
