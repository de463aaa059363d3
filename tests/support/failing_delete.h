// Deleting a file as root succeeds whatever the permissions: a test that
// needs a delete to fail names the file here instead. While a FailingDelete
// lives, unlink(2) of a file of that name (any letter case, in any folder)
// fails with EPERM and leaves the file as it was.
#pragma once

#include <string>

namespace kvl::testing {

class FailingDelete {
 public:
  explicit FailingDelete(std::string fileName);
  ~FailingDelete();
  FailingDelete(const FailingDelete&) = delete;
  FailingDelete& operator=(const FailingDelete&) = delete;

 private:
  std::string fileName_;
};

}  // namespace kvl::testing
