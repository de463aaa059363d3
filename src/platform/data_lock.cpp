#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/messages.h"

namespace kvl::platform {

namespace {

// A drive folder without the data folder: most often a first run, or a
// --drive-c that names another folder than meant.
std::string MissingDataFolder(const std::filesystem::path& folder) {
  return "データフォルダがありません: " + folder.string() +
         "\n別のフォルダをドライブ C: にするには --drive-c DIR（または環境変数 KVL_DRIVE_C）を指定してください。"
         "\n新しく作るには scripts/new-drive.sh DIR を実行してください（README の「The data folder」）。";
}

}  // namespace

Result<DataFolderLock> DataFolderLock::Take(Drive& drive, const DosPath& lockFile) {
  const DosPath& path = lockFile;
  const std::string cannot = "ロックファイルを開けませんでした: " + path.Spelling();
  // Read-only: a lock file another user created still serves. Made when
  // missing, so never through a link.
  auto opened = drive.OpenOrCreate(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0) {
    const int error = opened->error;
    if (error == ELOOP) return Status::Fail(WriteFailed(path.Spelling(), SystemReason(error)));
    if (error == ENOENT || error == ENOTDIR) {
      std::error_code ec;
      auto host = drive.Resolve(path);
      if (host && !std::filesystem::is_directory(host->parent_path(), ec))
        return Status::Fail(MissingDataFolder(host->parent_path()));
    }
    return Status::Fail(cannot + "（" + SystemReason(error) + "）");
  }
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
    // Owns the old descriptor, so it is unlocked and closed at the end of this block.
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
