#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/table_size.h"

namespace kvl::platform {

namespace {
constexpr std::size_t kFlushAt = 256 * 1024;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

void ListLine::Comma() {
  if (!empty_) text_.push_back(',');
  empty_ = false;
}

void AppendQuoted(std::string& out, std::string_view value) {
  out.push_back('"');
  const std::size_t at = out.size();
  out.append(value);
  if (value.find('"') != std::string_view::npos) {
    for (std::size_t i = at; i < out.size(); ++i)
      if (out[i] == '"') out[i] = ' ';
  }
  out.push_back('"');
}

ListLine& ListLine::Str(std::string_view value) {
  Comma();
  AppendQuoted(text_, value);
  return *this;
}

ListLine& ListLine::Num(std::int64_t value) {
  Comma();
  text_.append(std::to_string(value));
  return *this;
}

void ListLine::AppendTo(std::string& out) const {
  out.append(text_);
  out.append("\r\n");
}

Result<TextWriter> TextWriter::Open(Drive& drive, const DosPath& path, int flags) {
  // Never written through a link: it could lead out of the data folder.
  auto opened = drive.OpenOrCreate(path, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0) return Status::Fail(WriteFailed(path.Spelling(), SystemReason(opened->error)));
  TextWriter writer(fd, path.Spelling());
  // Rewritten from its start: only an old file longer than what is written
  // is cut at Close. Its size is not known when it cannot be examined.
  if ((flags & O_APPEND) == 0 && !opened->created) {
    struct stat st;
    writer.oldSize_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
  }
  return writer;
}

// The file is emptied by writing it from its start and cutting it after the
// last byte at Close when it was longer: truncating first makes the file
// system flush every rewritten file when it is closed, which costs seconds
// over thousands of files.
Result<TextWriter> TextWriter::Create(Drive& drive, const DosPath& path) { return Open(drive, path, 0); }
Result<TextWriter> TextWriter::Append(Drive& drive, const DosPath& path) { return Open(drive, path, O_APPEND); }

TextWriter::TextWriter(TextWriter&& other) noexcept { *this = std::move(other); }

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
    oldSize_ = other.oldSize_;
    written_ = other.written_;
    spelling_ = std::move(other.spelling_);
    buffer_ = std::move(other.buffer_);
    failed_ = other.failed_;
    other.buffer_.clear();
  }
  return *this;
}

TextWriter::~TextWriter() { (void)Close(); }

Status TextWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      written_ += static_cast<std::int64_t>(done);
      buffer_.clear();
      failed_ = true;
      return Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
  return Status::Ok();
}

Status TextWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) return Flush();
  return Status::Ok();
}

Status TextWriter::WriteLine(const ListLine& line) {
  if (fd_ < 0) return Status::Fail("ファイルが開いていません: " + spelling_);
  line.AppendTo(buffer_);
  if (buffer_.size() >= kFlushAt) return Flush();
  return Status::Ok();
}

Status TextWriter::Close() {
  if (fd_ < 0) return Status::Ok();
  Status s = Flush();
  if ((oldSize_ < 0 || oldSize_ > written_) && ::ftruncate(fd_, written_) != 0 && s.ok())
    s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  if (::close(fd_) != 0 && s.ok()) s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  if (failed_ && s.ok()) s = Status::Fail(WriteFailed(spelling_, ""));
  fd_ = -1;
  return s;
}

namespace {
// The bytes of a file whose size `fits` lets it be read.
Result<std::string> ReadWhole(Drive& drive, const DosPath& path, const std::function<Status(std::int64_t)>& fits) {
  auto opened = drive.OpenExisting(path, O_RDONLY | O_CLOEXEC);
  if (!opened) return opened.status();
  const int fd = opened->fd;
  if (fd < 0) return Status::Fail(ReadFailed(path.Spelling(), SystemReason(opened->error)));
  std::string bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A sparse or damaged file of any size costs nothing before it is refused.
    if (Status s = fits(static_cast<std::int64_t>(st.st_size)); !s) {
      ::close(fd);
      return s;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return Status::Fail(ReadFailed(path.Spelling(), SystemReason(errno)));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}
}  // namespace

Result<std::string> ReadWholeFile(Drive& drive, const DosPath& path) {
  return ReadWhole(drive, path, [&](std::int64_t size) { return CheckFileSize(size, path.Spelling()); });
}

Result<std::string> ReadWholeRecords(Drive& drive, const DosPath& path, int length, std::int64_t entryBytes) {
  return ReadWhole(drive, path, [&](std::int64_t size) {
    return CheckTableSize(NearestRecordCount(size, length), TableLimit(entryBytes), path.Spelling());
  });
}

namespace {
Status WriteAll(Result<TextWriter> file, std::string_view bytes) {
  if (!file) return file.status();
  const Status wrote = file->Write(bytes);
  const Status closed = file->Close();
  return wrote.ok() ? closed : wrote;
}
}  // namespace

Status WriteWholeFile(Drive& drive, const DosPath& path, std::string_view bytes) {
  return WriteAll(TextWriter::Create(drive, path), bytes);
}

Status AppendWholeFile(Drive& drive, const DosPath& path, std::string_view bytes) {
  return WriteAll(TextWriter::Append(drive, path), bytes);
}

Result<ValueReader> ValueReader::Open(Drive& drive, const DosPath& path) {
  auto bytes = ReadWholeFile(drive, path);
  if (!bytes) return bytes.status();
  return ValueReader(std::move(*bytes));
}

std::optional<std::string> ValueReader::Next() {
  const auto view = NextView();
  if (!view) return std::nullopt;
  return std::string(*view);
}

std::optional<std::string_view> ValueReader::NextView() {
  const std::size_t n = bytes_.size();
  while (at_ < n && (bytes_[at_] == ' ' || bytes_[at_] == '\t')) ++at_;
  if (at_ >= n) return std::nullopt;
  std::string_view value;
  if (bytes_[at_] == '"') {
    const std::size_t close = bytes_.find('"', at_ + 1);
    const std::size_t end = close == std::string::npos ? n : close;
    value = std::string_view(bytes_).substr(at_ + 1, end - at_ - 1);
    at_ = close == std::string::npos ? n : close + 1;
    while (at_ < n && bytes_[at_] != ',' && !IsLineEnd(bytes_[at_])) ++at_;
  } else {
    std::size_t end = at_;
    while (end < n && bytes_[end] != ',' && !IsLineEnd(bytes_[end])) ++end;
    std::size_t last = end;
    while (last > at_ && (bytes_[last - 1] == ' ' || bytes_[last - 1] == '\t')) --last;
    value = std::string_view(bytes_).substr(at_, last - at_);
    at_ = end;
  }
  if (at_ < n) {
    if (bytes_[at_] == ',') {
      ++at_;
    } else if (bytes_[at_] == '\r') {
      ++at_;
      if (at_ < n && bytes_[at_] == '\n') ++at_;
    } else if (bytes_[at_] == '\n') {
      ++at_;
    }
  }
  return value;
}

Result<LineReader> LineReader::Open(Drive& drive, const DosPath& path) {
  auto bytes = ReadWholeFile(drive, path);
  if (!bytes) return bytes.status();
  return LineReader(std::move(*bytes));
}

std::optional<std::string_view> LineReader::Next() {
  if (at_ >= bytes_.size()) return std::nullopt;
  const std::size_t lf = bytes_.find('\n', at_);
  const std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
  std::size_t stop = end;
  if (lf != std::string::npos && stop > at_ && bytes_[stop - 1] == '\r') --stop;
  std::string_view line(bytes_.data() + at_, stop - at_);
  at_ = lf == std::string::npos ? bytes_.size() : lf + 1;
  return line;
}

}  // namespace kvl::platform
