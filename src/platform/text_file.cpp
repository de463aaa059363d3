#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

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

// A quote inside the value becomes a blank, because ValueReader ends a quoted value at the next
// quote: a"b is written as "a b". The scan starts at the appended part, so the quotes of earlier
// fields in out stay.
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
    // The source is left with -1, so its destructor neither flushes nor closes the descriptor that
    // now belongs here.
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

// Sends the whole buffer, going on after short writes and interrupted calls. On failure the rest
// of the buffer is dropped, not tried again, and failed_ remembers the loss for Close.
Status TextWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Only the bytes that reached the file count, since Close uses written_ as the length to cut
      // to.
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

// Flushing comes first because it brings written_ up to date for the cut. The descriptor is closed
// even after a failure, and the first failure is the one returned. A second call does nothing and
// returns Ok.
Status TextWriter::Close() {
  if (fd_ < 0) return Status::Ok();
  Status s = Flush();
  // With an old size of 100 and 40 bytes written, the file is cut to 40; with an old size of 30 it
  // already ends at the right place.
  if ((oldSize_ < 0 || oldSize_ > written_) && ::ftruncate(fd_, written_) != 0 && s.ok())
    s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  if (::close(fd_) != 0 && s.ok()) s = Status::Fail(WriteFailed(spelling_, SystemReason(errno)));
  // An earlier flush may have failed without the caller acting on it. Its errno is not kept, so
  // the message carries no reason.
  if (failed_ && s.ok()) s = Status::Fail(WriteFailed(spelling_, ""));
  fd_ = -1;
  return s;
}

namespace {
// A file opened to be read from its start: its size when it is a regular
// file, -1 otherwise. Closed with the object.
struct ReadFrom {
  int fd = -1;
  std::int64_t size = -1;
  ReadFrom() = default;
  ReadFrom(ReadFrom&& other) noexcept : fd(std::exchange(other.fd, -1)), size(other.size) {}
  ReadFrom& operator=(ReadFrom&&) = delete;
  ~ReadFrom() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a file whose size `fits` lets it be read.
Result<ReadFrom> OpenToRead(Drive& drive, const DosPath& path, const std::function<Status(std::int64_t)>& fits) {
  auto opened = drive.OpenExisting(path, O_RDONLY | O_CLOEXEC);
  if (!opened) return opened.status();
  if (opened->fd < 0) return Status::Fail(ReadFailed(path.Spelling(), SystemReason(opened->error)));
  ReadFrom file;
  file.fd = opened->fd;
  struct stat st;
  if (::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A sparse or damaged file of any size costs nothing before it is refused.
    if (Status s = fits(static_cast<std::int64_t>(st.st_size)); !s) return s;
    file.size = static_cast<std::int64_t>(st.st_size);
  }
  return file;
}

// Appends the file's bytes from where it stands up to `most` of them (to
// its end when -1); false with errno when a read fails.
bool ReadOn(int fd, std::string& bytes, std::int64_t most) {
  char buffer[65536];
  for (std::int64_t got = 0; most < 0 || got < most;) {
    const std::size_t want =
        most < 0 ? sizeof buffer : std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(most - got));
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    got += n;
  }
  return true;
}

// The bytes of a file whose size `fits` lets it be read.
Result<std::string> ReadWhole(Drive& drive, const DosPath& path, const std::function<Status(std::int64_t)>& fits) {
  auto file = OpenToRead(drive, path, fits);
  if (!file) return file.status();
  std::string bytes;
  if (file->size >= 0) bytes.reserve(static_cast<std::size_t>(file->size));
  if (!ReadOn(file->fd, bytes, -1)) return Status::Fail(ReadFailed(path.Spelling(), SystemReason(errno)));
  return bytes;
}

Status RecordsFit(std::int64_t size, int length, std::int64_t entryBytes, const DosPath& path) {
  return CheckTableSize(NearestRecordCount(size, length), TableLimit(entryBytes), path.Spelling());
}
}  // namespace

Result<std::string> ReadWholeFile(Drive& drive, const DosPath& path) {
  return ReadWhole(drive, path, [&](std::int64_t size) { return CheckFileSize(size, path.Spelling()); });
}

Result<std::string> ReadWholeRecords(Drive& drive, const DosPath& path, int length, std::int64_t entryBytes) {
  return ReadWhole(drive, path, [&](std::int64_t size) { return RecordsFit(size, length, entryBytes, path); });
}

Result<bool> FindRecord(Drive& drive, const DosPath& path, int length, std::int64_t entryBytes,
                        const std::function<bool(std::string_view record)>& wanted) {
  auto file = OpenToRead(drive, path, [&](std::int64_t size) { return RecordsFit(size, length, entryBytes, path); });
  if (!file) return file.status();
  const auto len = static_cast<std::size_t>(length);
  std::string bytes;
  // What is not a plain file is read whole first.
  if (file->size < 0 && !ReadOn(file->fd, bytes, -1))
    return Status::Fail(ReadFailed(path.Spelling(), SystemReason(errno)));
  const std::int64_t size = file->size < 0 ? static_cast<std::int64_t>(bytes.size()) : file->size;
  const std::int64_t count = NearestRecordCount(size, length);
  // A few records first, as most files hold few; then twice as many at each read.
  std::int64_t chunk = 8 * static_cast<std::int64_t>(length);
  std::string padded;
  for (std::int64_t n = 1; n <= count; ++n) {
    const std::size_t from = static_cast<std::size_t>(n - 1) * len;
    if (file->size >= 0 && bytes.size() < from + len && static_cast<std::int64_t>(bytes.size()) < size) {
      if (!ReadOn(file->fd, bytes, chunk)) return Status::Fail(ReadFailed(path.Spelling(), SystemReason(errno)));
      chunk = std::min<std::int64_t>(2 * chunk, 1 << 20);
    }
    std::string_view record;
    if (from + len <= bytes.size()) {
      record = std::string_view(bytes).substr(from, len);
    } else {
      // The part of a last record, blank-padded; blanks where the file
      // ended early.
      padded.assign(len, ' ');
      if (from < bytes.size()) bytes.copy(padded.data(), len, from);
      record = padded;
    }
    if (wanted(record)) return true;
  }
  return false;
}

namespace {
Status WriteAll(Result<TextWriter> file, std::string_view bytes) {
  if (!file) return file.status();
  const Status wrote = file->Write(bytes);
  const Status closed = file->Close();
  // Close runs even when the write failed, but the write's failure is reported first because it
  // came first.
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

std::optional<std::string_view> ValueReader::NextView() { return NextIn(bytes_, at_); }

std::optional<std::string_view> ValueReader::NextIn(std::string_view bytes, std::size_t& at) {
  const std::size_t n = bytes.size();
  while (at < n && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  if (at >= n) return std::nullopt;
  std::string_view value;
  if (bytes[at] == '"') {
    // Most values are short: their end found in place before a search is set up.
    std::size_t close = at + 1;
    const std::size_t near = std::min(n, at + 17);
    while (close < near && bytes[close] != '"') ++close;
    if (close == near) close = close < n ? bytes.find('"', close) : std::string_view::npos;
    const std::size_t end = close == std::string_view::npos ? n : close;
    value = bytes.substr(at + 1, end - at - 1);
    at = close == std::string_view::npos ? n : close + 1;
    while (at < n && bytes[at] != ',' && !IsLineEnd(bytes[at])) ++at;
  } else {
    std::size_t end = at;
    while (end < n && bytes[end] != ',' && !IsLineEnd(bytes[end])) ++end;
    std::size_t last = end;
    while (last > at && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t')) --last;
    value = bytes.substr(at, last - at);
    at = end;
  }
  if (at < n) {
    if (bytes[at] == ',') {
      ++at;
    } else if (bytes[at] == '\r') {
      ++at;
      if (at < n && bytes[at] == '\n') ++at;
    } else if (bytes[at] == '\n') {
      ++at;
    }
  }
  return value;
}

Result<LineReader> LineReader::Open(Drive& drive, const DosPath& path) {
  auto bytes = ReadWholeFile(drive, path);
  if (!bytes) return bytes.status();
  return LineReader(std::move(*bytes));
}

// A final line end starts no further line: "a\r\n\r\nb\n" gives a, an empty line and b.
std::optional<std::string_view> LineReader::Next() {
  if (at_ >= bytes_.size()) return std::nullopt;
  const std::size_t lf = bytes_.find('\n', at_);
  const std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
  std::size_t stop = end;
  // A CR is dropped only directly before an LF, so a last line without an LF keeps its CR. The
  // test against at_ keeps an empty line from looking at the byte before it.
  if (lf != std::string::npos && stop > at_ && bytes_[stop - 1] == '\r') --stop;
  std::string_view line(bytes_.data() + at_, stop - at_);
  at_ = lf == std::string::npos ? bytes_.size() : lf + 1;
  return line;
}

}  // namespace kvl::platform
