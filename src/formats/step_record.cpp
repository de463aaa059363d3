/*
 * Builds and splits step lines, loads the record into memory and replaces it by way of a temporary
 * file, all on raw POSIX descriptors. Trouble comes back as a StepRecordFault value naming
 * whichever of the two files it concerns. Both directions open first and then check the descriptor
 * with fstat, so the check holds for the very file that is read or written. When a name appears or
 * goes, the write path tells the drive through NoteCreated and NoteDeleted.
 */
#include "formats/step_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "formats/files.h"
#include "platform/messages.h"

namespace kvl::formats {

using platform::DosPath;
using platform::SystemReason;

namespace {

// Far more than every step of both programs at once: a larger record is
// not one these programs wrote.
constexpr std::int64_t kMostBytes = 1 << 20;

// Bytes outside ASCII fail whether char is signed or not: signed, they are negative and fall under
// the first test; unsigned, they exceed '~'.
bool Printable(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

std::string NotAFile(const struct stat& st) { return S_ISDIR(st.st_mode) ? "フォルダです" : "ファイルではありません"; }

// Writes the whole of `bytes` to `fd` and flushes it to the disk; the errno
// of the first failure, else 0.
int WriteAndFlush(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as EIO; otherwise the loop would spin on the same bytes.
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::string StepLine(std::string_view program, std::string_view word) {
  return std::string(program) + ' ' + std::string(word);
}

std::optional<RecordedStep> ParseStepLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  // The cut is at the first blank, so "a b c" gives the word "b c", which Printable refuses. Both
  // views point into the caller's text, which must outlive the step.
  const RecordedStep step{line.substr(0, blank), line.substr(blank + 1)};
  if (!Printable(step.program) || !Printable(step.word)) return std::nullopt;
  return step;
}

StepRecord ReadStepRecord(platform::Drive& drive) {
  const DosPath path(files::kStepRecord);
  StepRecord record;
  auto fault = [&](std::string reason) {
    record.fault = StepRecordFault{path.Spelling(), std::move(reason)};
    return record;
  };
  // Not blocking: something other than a file in its place is refused
  // below, a pipe included.
  auto opened = drive.OpenExisting(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (!opened) return fault(opened.why());
  const int fd = opened->fd;
  // A missing record means that no step is unfinished: no lines and no fault.
  if (fd < 0) return opened->error == ENOENT ? record : fault(SystemReason(opened->error));
  std::string bytes;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fault(NotAFile(st));
  } else if (st.st_size > kMostBytes) {
    ::close(fd);
    return fault("大きすぎます（" + std::to_string(st.st_size) + " バイト）");
  }
  char buffer[4096];
  while (error == 0 && static_cast<std::int64_t>(bytes.size()) <= kMostBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) return fault(SystemReason(error));
  // A line end of either kind: the record may have been edited by hand.
  for (std::size_t at = 0; at < bytes.size();) {
    // The last line may lack its line end. It then runs to the end of the bytes, and `at` becomes
    // size + 1, which ends the loop.
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = std::string_view(bytes).substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) record.lines.emplace_back(line);
    at = end + 1;
  }
  return record;
}

std::optional<StepRecordFault> WriteStepRecord(platform::Drive& drive, const std::vector<std::string>& lines) {
  const DosPath record(files::kStepRecord), temporary(files::kStepRecordNew);
  auto fault = [](const DosPath& path, std::string reason) {
    return StepRecordFault{path.Spelling(), std::move(reason)};
  };
  auto recordHost = drive.Resolve(record);
  if (!recordHost) return fault(record, recordHost.why());
  if (lines.empty()) {
    // A record that is already gone is as good as removed, so ENOENT is no fault.
    if (::unlink(recordHost->c_str()) != 0 && errno != ENOENT) return fault(record, SystemReason(errno));
    drive.NoteDeleted(*recordHost);
    return std::nullopt;
  }

  std::string bytes;
  for (const std::string& line : lines) bytes += line + '\n';
  auto opened = drive.OpenOrCreate(temporary, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (!opened) return fault(temporary, opened.why());
  const int fd = opened->fd;
  if (fd < 0) return fault(temporary, SystemReason(opened->error));
  auto temporaryHost = drive.Resolve(temporary);
  struct stat st;
  std::optional<StepRecordFault> failed;
  if (!temporaryHost) {
    failed = fault(temporary, temporaryHost.why());
  } else if (::fstat(fd, &st) != 0) {
    failed = fault(temporary, SystemReason(errno));
  } else if (!S_ISREG(st.st_mode)) {
    failed = fault(temporary, NotAFile(st));
  } else if (const int error = WriteAndFlush(fd, bytes); error != 0) {
    failed = fault(temporary, SystemReason(error));
  }
  ::close(fd);
  // The bytes are flushed by now; renaming any earlier could, after a power cut, leave the
  // record's name on unfinished data.
  if (!failed && ::rename(temporaryHost->c_str(), recordHost->c_str()) != 0) failed = fault(record, SystemReason(errno));
  if (failed) {
    // Only a file of ours is taken away.
    if (temporaryHost && ::lstat(temporaryHost->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::unlink(temporaryHost->c_str()) == 0)
      drive.NoteDeleted(*temporaryHost);
    return failed;
  }
  // The rename took away one name and gave its file the other, so the drive hears of both.
  drive.NoteDeleted(*temporaryHost);
  drive.NoteCreated(*recordHost);
  // The new name on the disk too before the step writes anything.
  const int folder = ::open(recordHost->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened: a fault from here on means that the new record is in place
  // but its name may not have reached the disk.
  const int error = folder < 0 ? errno : ::fsync(folder) == 0 ? 0 : errno;
  if (folder >= 0) ::close(folder);
  if (error != 0) return fault(record, SystemReason(error));
  return std::nullopt;
}

}  // namespace kvl::formats
