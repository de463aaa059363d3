#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/messages.h"
#include "platform/table_size.h"

namespace kvl::platform {

namespace {
constexpr std::size_t kWindow = 256 * 1024;
constexpr std::size_t kPendingLimit = 1024 * 1024;

bool PreadAll(int fd, char* out, std::size_t size, std::int64_t offset, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out + got, size - got, offset + static_cast<std::int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes as much of `data` as the file takes; `done` is what reached it.
bool PwriteAll(int fd, const char* data, std::size_t size, std::int64_t offset, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::int64_t NearestRecordCount(std::int64_t bytes, std::int64_t length) {
  if (length <= 0) return 0;
  const std::int64_t q = bytes / length;
  const std::int64_t twice = 2 * (bytes % length);
  if (twice > length || (twice == length && q % 2 != 0)) return q + 1;
  return q;
}

std::int64_t WholeRecordCount(std::int64_t bytes, std::int64_t length) { return length <= 0 ? 0 : bytes / length; }

Result<RecordFile> RecordFile::Open(Drive& drive, const DosPath& path, int length) {
  if (length <= 0) {
    if (auto host = drive.Resolve(path); !host) return host.status();
    return Status::Fail("レコード長が正しくありません: " + path.Spelling());
  }
  auto opened = drive.OpenOrCreate(path, O_RDWR | O_CLOEXEC);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0) return Status::Fail(OpenFailed(path.Spelling(), SystemReason(opened->error)));
  // A file made just now is an empty regular file.
  if (opened->created) return RecordFile(fd, length, 0, path.Spelling());
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Status::Fail(OpenFailed(path.Spelling(), SystemReason(error)));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Fail(OpenFailed(path.Spelling(), S_ISDIR(st.st_mode) ? "フォルダです" : "ファイルではありません"));
  }
  return RecordFile(fd, length, st.st_size, path.Spelling());
}

RecordFile::RecordFile(int fd, int length, std::int64_t size, std::string spelling)
    : fd_(fd), length_(length), size_(size), spelling_(std::move(spelling)) {}

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    size_ = other.size_;
    spelling_ = std::move(other.spelling_);
    cache_ = std::move(other.cache_);
    cacheStart_ = other.cacheStart_;
    lastRead_ = other.lastRead_;
    pending_ = std::move(other.pending_);
    pendingStart_ = other.pendingStart_;
    other.cache_.clear();
    other.pending_.clear();
  }
  return *this;
}

RecordFile::~RecordFile() { (void)Close(); }

std::int64_t RecordFile::SizeBytes() const {
  if (pending_.empty()) return size_;
  return std::max(size_, pendingStart_ + static_cast<std::int64_t>(pending_.size()));
}

Status RecordFile::Flush() {
  if (pending_.empty()) return Status::Ok();
  std::size_t done = 0;
  const bool ok = PwriteAll(fd_, pending_.data(), pending_.size(), pendingStart_, done);
  const int error = errno;
  // A short write leaves the file at what reached it: counts go by that.
  if (done > 0) size_ = std::max(size_, pendingStart_ + static_cast<std::int64_t>(done));
  pending_.clear();
  if (!ok) return Status::Fail(WriteFailed(spelling_, SystemReason(error)));
  return Status::Ok();
}

Status RecordFile::Hold() {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (Status s = Flush(); !s) return s;
  if (Status fits = CheckTableSize(Count(), TableLimit(length_), spelling_); !fits) return fits;
  cache_.resize(static_cast<std::size_t>(size_));
  std::size_t got = 0;
  if (!PreadAll(fd_, cache_.data(), cache_.size(), 0, got)) {
    cache_.clear();
    return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
  }
  cache_.resize(got);
  cacheStart_ = 0;
  return Status::Ok();
}

Status RecordFile::Read(std::int64_t n, std::string& record) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (n < 1) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  const std::int64_t start = (n - 1) * length_;
  const auto len = static_cast<std::size_t>(length_);
  record.assign(len, ' ');
  if (!pending_.empty() && start < pendingStart_ + static_cast<std::int64_t>(pending_.size()) &&
      pendingStart_ < start + length_) {
    if (Status s = Flush(); !s) return s;
  }
  const bool inCache = start >= cacheStart_ && start + length_ <= cacheStart_ + static_cast<std::int64_t>(cache_.size());
  if (!inCache && n == lastRead_ + 1 && start < size_) {
    // No larger than the rest of the file: the window is cleared to its size
    // first, and most files a step opens are a few records long.
    cache_.resize(std::max(len, std::min(kWindow, static_cast<std::size_t>(size_ - start))));
    std::size_t got = 0;
    if (!PreadAll(fd_, cache_.data(), cache_.size(), start, got)) {
      cache_.clear();
      return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
    }
    cache_.resize(got);
    cacheStart_ = start;
  }
  lastRead_ = n;
  // The window ends on no record boundary: a record that runs past it is
  // taken from the window only when the window ends with the file.
  const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cache_.size());
  if (start >= cacheStart_ && start < cacheEnd && (start + length_ <= cacheEnd || cacheEnd >= size_)) {
    const auto from = static_cast<std::size_t>(start - cacheStart_);
    std::memcpy(record.data(), cache_.data() + from, std::min(len, cache_.size() - from));
    return Status::Ok();
  }
  if (start >= size_) return Status::Ok();
  std::size_t got = 0;
  if (!PreadAll(fd_, record.data(), len, start, got)) return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
  return Status::Ok();
}

Status RecordFile::Write(std::int64_t n, std::string_view record) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (n < 1) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  const std::int64_t start = (n - 1) * length_;
  const auto len = static_cast<std::size_t>(length_);
  if (!pending_.empty() && start != pendingStart_ + static_cast<std::int64_t>(pending_.size())) {
    if (Status s = Flush(); !s) return s;
  }
  if (pending_.empty()) pendingStart_ = start;
  const std::size_t at = pending_.size();
  pending_.resize(at + len, ' ');
  std::memcpy(pending_.data() + at, record.data(), std::min(len, record.size()));
  // The read-ahead window must not show the old bytes.
  if (start < cacheStart_ + static_cast<std::int64_t>(cache_.size()) && cacheStart_ < start + length_) cache_.clear();
  if (pending_.size() >= kPendingLimit) return Flush();
  return Status::Ok();
}

Status RecordFile::Truncate(std::int64_t count) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (count < 0) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  const std::int64_t bytes = count * length_;
  if (bytes == SizeBytes()) return Status::Ok();  // what is pending ends there too
  if (Status s = Flush(); !s) return s;
  if (::ftruncate(fd_, bytes) != 0) return Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  size_ = bytes;
  if (cacheStart_ + static_cast<std::int64_t>(cache_.size()) > bytes) cache_.clear();
  return Status::Ok();
}

Status RecordFile::Close() {
  if (fd_ < 0) return Status::Ok();
  Status s = Flush();
  if (::close(fd_) != 0 && s.ok()) s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  fd_ = -1;
  cache_.clear();
  return s;
}

}  // namespace kvl::platform
