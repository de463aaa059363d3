// One writer per data folder: every step of either program holds an
// exclusive advisory lock on the folder's lock file while it runs, so two
// programs (or two windows) on one folder never read each other's half-written
// files. The lock is taken per step, so both windows can stay open.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "platform/drive.h"
#include "platform/forms.h"
#include "platform/status.h"

namespace kvl::platform {

class DataFolderLock {
 public:
  // Takes the lock without waiting. Fails with "データフォルダは別のプログラムが
  // 使用中です: <host folder>" when another open file holds it, with
  // "データフォルダがありません: <host folder>" and how to name or make one when
  // the data folder is not there, or saying the lock file cannot be opened,
  // with the reason. The lock file is created when missing; an existing one
  // is only opened for reading, which is enough for the lock; a link in its
  // place is refused like a writer's.
  static Result<DataFolderLock> Take(Drive& drive, const DosPath& lockFile);

  DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  // Releases the lock.
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The step guard of both programs: at the start of each step the drive drops
// the name indexes of folders that were replaced, then the lock is taken; it
// is released when the step ends.
class DataFolderSteps : public StepGuard {
 public:
  DataFolderSteps(Drive& drive, DosPath lockFile) : drive_(drive), lockFile_(std::move(lockFile)) {}
  Status Enter(const StepTrigger& trigger) override;
  void Leave() override;

 private:
  Drive& drive_;
  DosPath lockFile_;
  std::optional<DataFolderLock> lock_;
};

}  // namespace kvl::platform
