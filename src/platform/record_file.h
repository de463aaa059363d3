// Fixed-length record files: record n (from 1) at byte (n - 1) x length, no
// header, no separator. Reads go through a few read-ahead windows and
// sequential writes are buffered; a record read past the end of the file
// comes back padded with blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/drive.h"
#include "platform/status.h"

namespace kvl::platform {

// Records in a file of `bytes` bytes: the nearest whole number, halves to even.
std::int64_t NearestRecordCount(std::int64_t bytes, std::int64_t length);
// The plain quotient, where a step runs to the whole part.
std::int64_t WholeRecordCount(std::int64_t bytes, std::int64_t length);

class RecordFile {
 public:
  // Opens for reading and writing; a missing file is created empty (its
  // folder must exist). A link in place of the file is never written
  // through: "書き込めませんでした: F（リンクです）".
  static Result<RecordFile> Open(Drive& drive, const DosPath& path, int length);
  // Opens for reading only, following a link in place of the file; a
  // missing file is still created empty, but never through a link.
  static Result<RecordFile> OpenToRead(Drive& drive, const DosPath& path, int length);
  // The same for a file that must exist: a missing one is a failure and
  // none is made.
  static Result<RecordFile> OpenExistingToRead(Drive& drive, const DosPath& path, int length);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  int length() const { return length_; }
  // What the file holds with the writes still pending; after a failed write,
  // only what reached the file.
  std::int64_t SizeBytes() const;
  std::int64_t Count() const { return NearestRecordCount(SizeBytes(), length_); }

  // Record n into `record` (resized to the record length). Bytes beyond the
  // end of the file read as blanks.
  Status Read(std::int64_t n, std::string& record);
  // Records first to first + count - 1 into `out` (count x length bytes) in
  // one read, past the windows: for a step that orders its reads itself.
  // The whole records read; fewer when the file ends before. With no write
  // pending it changes nothing, so several threads may read runs at once
  // (beside one thread's Read).
  Result<std::int64_t> ReadRun(std::int64_t first, std::int64_t count, char* out);
  // Writes `record` (cut or blank-padded to the length) as record n.
  Status Write(std::int64_t n, std::string_view record);
  // Cuts the file after record `count`. Rewriting a file in place and then
  // cutting it leaves the same bytes as deleting and writing it anew, at a
  // fraction of the cost on file systems that free blocks eagerly.
  Status Truncate(std::int64_t count);
  // Reads the whole file into memory for reads in any order; a write that
  // touches it lets it go again. A file larger than one table may take is a
  // failure, nothing read.
  Status Hold();
  Status Close();

 private:
  RecordFile(int fd, int length, std::int64_t size, std::string spelling, bool readOnly);
  static Result<RecordFile> OpenWith(Drive& drive, const DosPath& path, int length, bool readOnly,
                                     bool create = true);
  Status ReadOnly() const;
  Status Flush();
  // A read-ahead window: the file's bytes from `start`.
  struct Window {
    ByteBuffer bytes;  // read into, never filled first
    std::int64_t start = 0;
    std::uint64_t used = 0;
  };
  const Window* WindowWith(std::int64_t start);
  Status Fill(Window& window, std::int64_t start, std::size_t size);
  void Forget(std::int64_t from, std::int64_t to);

  int fd_ = -1;
  int length_ = 0;
  std::int64_t size_ = 0;  // the bytes in the file, pending writes not counted
  std::string spelling_;
  bool readOnly_ = false;
  // Read-ahead windows, each a whole run of records; the one of the last read
  // first.
  std::vector<Window> windows_;
  std::size_t lastWindow_ = 0;
  std::uint64_t useClock_ = 0;
  std::int64_t lastRead_ = -1;
  // Pending sequential writes.
  std::string pending_;
  std::int64_t pendingStart_ = 0;
};

}  // namespace kvl::platform
