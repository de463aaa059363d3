#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/messages.h"

namespace kvl::platform {

Result<DataFolderLock> DataFolderLock::Take(Drive& drive, const DosPath& lockFile) {
  const DosPath& path = lockFile;
  const std::string cannot = "ロックファイルを開けませんでした: " + path.Spelling();
  // Read-only: a lock file another user created still serves.
  auto opened = drive.OpenOrCreate(path, O_RDONLY | O_CLOEXEC);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0) return Status::Fail(cannot + "（" + SystemReason(opened->error) + "）");
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      auto host = drive.Resolve(path);
      return Status::Fail("データフォルダは別のプログラムが使用中です: " +
                          (host ? host->parent_path().string() : path.Spelling()));
    }
    return Status::Fail("データフォルダをロックできませんでした: " + path.Spelling() + "（" + SystemReason(error) + "）");
  }
  return DataFolderLock(fd);
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    DataFolderLock released(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Unlocked before closing: a descriptor a child process inherited would
// otherwise keep the lock.
DataFolderLock::~DataFolderLock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

Status DataFolderSteps::Enter(const StepTrigger&) {
  drive_.DropReplacedFolders();
  auto lock = DataFolderLock::Take(drive_, lockFile_);
  if (!lock) return lock.status();
  lock_.emplace(std::move(*lock));
  return Status::Ok();
}

void DataFolderSteps::Leave() { lock_.reset(); }

}  // namespace kvl::platform
