#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/messages.h"
#include "platform/table_size.h"

namespace kvl::platform {

namespace {
constexpr std::size_t kWindow = 256 * 1024;
// Records chosen in key order come from several places of the file by turns
// (entries of one day at every racecourse): a window for each keeps every
// byte read about once.
constexpr std::size_t kWindows = 8;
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
  return OpenWith(drive, path, length, false);
}

Result<RecordFile> RecordFile::OpenToRead(Drive& drive, const DosPath& path, int length) {
  return OpenWith(drive, path, length, true);
}

Result<RecordFile> RecordFile::OpenExistingToRead(Drive& drive, const DosPath& path, int length) {
  return OpenWith(drive, path, length, true, false);
}

Result<RecordFile> RecordFile::OpenWith(Drive& drive, const DosPath& path, int length, bool readOnly, bool create) {
  if (length <= 0) {
    if (auto host = drive.Resolve(path); !host) return host.status();
    return Status::Fail("レコード長が正しくありません: " + path.Spelling());
  }
  // A link could lead out of the data folder: a writer never follows one.
  const int flags = readOnly ? O_RDONLY | O_CLOEXEC : O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  auto opened = create ? drive.OpenOrCreate(path, flags) : drive.OpenExisting(path, flags);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0 && opened->error == ELOOP) return Status::Fail(WriteFailed(path.Spelling(), SystemReason(ELOOP)));
  if (fd < 0) return Status::Fail(OpenFailed(path.Spelling(), SystemReason(opened->error)));
  // A file made just now is an empty regular file.
  if (opened->created) return RecordFile(fd, length, 0, path.Spelling(), readOnly);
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
  return RecordFile(fd, length, st.st_size, path.Spelling(), readOnly);
}

RecordFile::RecordFile(int fd, int length, std::int64_t size, std::string spelling, bool readOnly)
    : fd_(fd), length_(length), size_(size), spelling_(std::move(spelling)), readOnly_(readOnly) {}

// A step's own fault, said as such rather than as a system error.
Status RecordFile::ReadOnly() const { return Status::Fail(WriteFailed(spelling_, "読むために開いたファイルです")); }

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    size_ = other.size_;
    spelling_ = std::move(other.spelling_);
    readOnly_ = other.readOnly_;
    windows_ = std::move(other.windows_);
    lastWindow_ = other.lastWindow_;
    useClock_ = other.useClock_;
    lastRead_ = other.lastRead_;
    pending_ = std::move(other.pending_);
    pendingStart_ = other.pendingStart_;
    other.windows_.clear();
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

Status RecordFile::Fill(Window& window, std::int64_t start, std::size_t size) {
  // Writes still pending there reach the file first.
  if (!pending_.empty() && start < pendingStart_ + static_cast<std::int64_t>(pending_.size()) &&
      pendingStart_ < start + static_cast<std::int64_t>(size)) {
    if (Status s = Flush(); !s) return s;
  }
  window.bytes.Resize(size);
  window.start = start;
  std::size_t got = 0;
  if (!PreadAll(fd_, window.bytes.data(), size, start, got)) {
    window.bytes.Resize(0);
    return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
  }
  window.bytes.Resize(got);
  window.used = ++useClock_;
  return Status::Ok();
}

// The window holding the record at byte `start`. A window ends on a record
// boundary or with the file as it was when filled: a record that runs past
// it is taken from it only when it still ends with the file.
const RecordFile::Window* RecordFile::WindowWith(std::int64_t start) {
  auto holds = [&](const Window& w) {
    const std::int64_t end = w.start + static_cast<std::int64_t>(w.bytes.size());
    return start >= w.start && start < end && (start + length_ <= end || end >= size_);
  };
  if (lastWindow_ < windows_.size() && holds(windows_[lastWindow_])) return &windows_[lastWindow_];
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (holds(windows_[i])) {
      lastWindow_ = i;
      return &windows_[i];
    }
  }
  return nullptr;
}

// The windows must not show bytes that are no longer the file's.
void RecordFile::Forget(std::int64_t from, std::int64_t to) {
  for (Window& w : windows_) {
    if (from < w.start + static_cast<std::int64_t>(w.bytes.size()) && w.start < to) {
      w.bytes.Resize(0);
      w.used = 0;
    }
  }
}

Status RecordFile::Hold() {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (Status s = Flush(); !s) return s;
  if (Status fits = CheckTableSize(Count(), TableLimit(length_), spelling_); !fits) return fits;
  windows_.resize(1);
  lastWindow_ = 0;
  return Fill(windows_[0], 0, static_cast<std::size_t>(size_));
}

Status RecordFile::Read(std::int64_t n, std::string& record) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (n < 1) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  const std::int64_t start = (n - 1) * length_;
  const auto len = static_cast<std::size_t>(length_);
  if (!pending_.empty() && start < pendingStart_ + static_cast<std::int64_t>(pending_.size()) &&
      pendingStart_ < start + length_) {
    if (Status s = Flush(); !s) {
      record.assign(len, ' ');
      return s;
    }
  }
  if (start >= size_) {
    record.assign(len, ' ');
    return Status::Ok();
  }
  const std::int64_t previous = std::exchange(lastRead_, n);
  const Window* window = WindowWith(start);
  if (window == nullptr) {
    // Any miss fills the window of the run of records holding n: the same
    // runs whatever the order of the reads, each no larger than the rest of
    // the file (most files a step opens are a few records long). Reading
    // on past a window leaves it behind; otherwise the least recently used
    // window is the one refilled.
    const std::int64_t perWindow = std::max<std::int64_t>(1, static_cast<std::int64_t>(kWindow) / length_);
    const std::int64_t from = (n - 1) / perWindow * perWindow * length_;
    const auto size = static_cast<std::size_t>(std::min(perWindow * length_, size_ - from));
    std::size_t refilled = lastWindow_;
    if (n != previous + 1 || refilled >= windows_.size()) {
      if (windows_.size() < kWindows) {
        refilled = windows_.size();
        windows_.emplace_back();
      } else {
        refilled = 0;
        for (std::size_t i = 1; i < windows_.size(); ++i)
          if (windows_[i].used < windows_[refilled].used) refilled = i;
      }
    }
    lastWindow_ = refilled;
    if (Status s = Fill(windows_[refilled], from, size); !s) {
      record.assign(len, ' ');
      return s;
    }
    window = WindowWith(start);
  }
  if (window != nullptr) {
    windows_[lastWindow_].used = ++useClock_;
    const auto at = static_cast<std::size_t>(start - window->start);
    // Blanks only past the end of the file.
    const std::size_t whole = std::min(len, window->bytes.size() - at);
    record.assign(window->bytes.data() + at, whole);
    record.append(len - whole, ' ');
    return Status::Ok();
  }
  // The file got shorter than it was when opened.
  record.assign(len, ' ');
  std::size_t got = 0;
  if (!PreadAll(fd_, record.data(), len, start, got)) return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
  return Status::Ok();
}

Result<std::int64_t> RecordFile::ReadRun(std::int64_t first, std::int64_t count, char* out) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (first < 1 || count < 0) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  const std::int64_t start = (first - 1) * length_;
  const std::int64_t bytes = count * length_;
  if (!pending_.empty() && start < pendingStart_ + static_cast<std::int64_t>(pending_.size()) &&
      pendingStart_ < start + bytes) {
    if (Status s = Flush(); !s) return s;
  }
  std::size_t got = 0;
  if (!PreadAll(fd_, out, static_cast<std::size_t>(bytes), start, got))
    return Status::Fail(ReadFailed(spelling_, SystemReason(errno)));
  return static_cast<std::int64_t>(got) / length_;
}

Status RecordFile::Write(std::int64_t n, std::string_view record) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (n < 1) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  if (readOnly_) return ReadOnly();
  const std::int64_t start = (n - 1) * length_;
  const auto len = static_cast<std::size_t>(length_);
  if (!pending_.empty() && start != pendingStart_ + static_cast<std::int64_t>(pending_.size())) {
    if (Status s = Flush(); !s) return s;
  }
  if (pending_.empty()) pendingStart_ = start;
  // Cut or padded to the length, written once.
  const std::size_t whole = std::min(len, record.size());
  pending_.append(record.data(), whole);
  pending_.append(len - whole, ' ');
  Forget(start, start + length_);
  if (pending_.size() >= kPendingLimit) return Flush();
  return Status::Ok();
}

Status RecordFile::Truncate(std::int64_t count) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  if (count < 0) return Status::Fail("レコード番号が正しくありません: " + spelling_);
  if (readOnly_) return ReadOnly();
  const std::int64_t bytes = count * length_;
  if (bytes == SizeBytes()) return Status::Ok();  // what is pending ends there too
  if (Status s = Flush(); !s) return s;
  if (::ftruncate(fd_, bytes) != 0) return Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  size_ = bytes;
  Forget(bytes, std::numeric_limits<std::int64_t>::max());
  return Status::Ok();
}

Status RecordFile::Close() {
  if (fd_ < 0) return Status::Ok();
  Status s = Flush();
  if (::close(fd_) != 0 && s.ok()) s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  fd_ = -1;
  windows_.clear();
  return s;
}

}  // namespace kvl::platform
