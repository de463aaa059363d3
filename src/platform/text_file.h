// Text files of the write-list format (strings in double quotes, numbers
// bare, commas between values, CR LF) and the line files of the market
// transactions. Writers are buffered; readers hold the file in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive.h"
#include "platform/status.h"

namespace kvl::platform {

// Appends `value` as a quoted string of the write-list format. A double
// quote inside it becomes a blank: the format has no escape, and a quote
// would shift every later value.
void AppendQuoted(std::string& out, std::string_view value);

// One written list: strings quoted by AppendQuoted, numbers bare.
class ListLine {
 public:
  ListLine() { text_.reserve(128); }
  ListLine& Str(std::string_view value);
  ListLine& Num(std::int64_t value);
  // The line with its CR LF.
  std::string Text() const { return text_ + "\r\n"; }
  // Appends the line with its CR LF to `out`.
  void AppendTo(std::string& out) const;

 private:
  void Comma();
  std::string text_;
  bool empty_ = true;
};

class TextWriter {
 public:
  // Create empties (or creates) the file; Append adds to its end. A link in
  // place of the file is a failure "書き込めませんでした: F（リンクです）".
  static Result<TextWriter> Create(Drive& drive, const DosPath& path);
  static Result<TextWriter> Append(Drive& drive, const DosPath& path);

  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  Status Write(std::string_view bytes);
  Status WriteLine(const ListLine& line);
  Status Close();

 private:
  TextWriter(int fd, std::string spelling) : fd_(fd), spelling_(std::move(spelling)) {}
  static Result<TextWriter> Open(Drive& drive, const DosPath& path, int flags);
  Status Flush();

  int fd_ = -1;
  std::string spelling_;
  std::string buffer_;
  bool failed_ = false;
  // Create: the size of the file it opened, cut to what was written at Close
  // when longer; -1 when unknown (cut always), 0 for a new file or Append.
  std::int64_t oldSize_ = 0;
  std::int64_t written_ = 0;
};

// Reads a whole file's bytes; a missing file is a failure, and so is one
// larger than a table may take (CheckFileSize): nothing is read then.
Result<std::string> ReadWholeFile(Drive& drive, const DosPath& path);
// The same for a file of records of `length` bytes, each taking
// `entryBytes` of memory while the step works on it: more records than one
// table may take is a failure (CheckTableSize), nothing read.
Result<std::string> ReadWholeRecords(Drive& drive, const DosPath& path, int length, std::int64_t entryBytes);
// The same file read from its start only as far as the first record, of
// the nearest whole number of them (a partial last one blank-padded), for
// which `wanted` is true: whether there was one.
Result<bool> FindRecord(Drive& drive, const DosPath& path, int length, std::int64_t entryBytes,
                        const std::function<bool(std::string_view record)>& wanted);
// Empties or creates the file and writes `bytes` once; the status of the whole.
Status WriteWholeFile(Drive& drive, const DosPath& path, std::string_view bytes);
// Adds `bytes` at the end of the file, creating a missing one.
Status AppendWholeFile(Drive& drive, const DosPath& path, std::string_view bytes);

// The value reader of the write-list format. Leading blanks are skipped; a
// quoted value runs to the next double quote (line ends inside belong to it)
// and the rest up to the next comma or line end is passed over; an unquoted
// value runs to the next comma or line end, blanks around it dropped. The
// comma or line end after a value is consumed.
class ValueReader {
 public:
  // The reader's rule on bytes held elsewhere: the value at `at` (moved on
  // past it and the comma or line end after it), or nullopt at the end.
  static std::optional<std::string_view> NextIn(std::string_view bytes, std::size_t& at);

  static Result<ValueReader> Open(Drive& drive, const DosPath& path);
  explicit ValueReader(std::string bytes) : bytes_(std::move(bytes)) {}

  // The next value, or nullopt at the end of the file.
  std::optional<std::string> Next();
  // The same as a view into the reader's bytes, valid while the reader lives.
  std::optional<std::string_view> NextView();
  bool AtEnd() const { return at_ >= bytes_.size(); }
  // The file's bytes, for a reader that sizes its table ahead.
  std::string_view bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Lines ended by CR LF or a lone LF; a last line without an end counts, and
// a final CR LF does not start another line.
class LineReader {
 public:
  static Result<LineReader> Open(Drive& drive, const DosPath& path);
  explicit LineReader(std::string bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::string_view> Next();

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

}  // namespace kvl::platform
