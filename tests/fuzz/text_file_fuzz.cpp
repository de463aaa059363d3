// The write-list value reader and the line reader.
//
// Raw bytes: every value is a view into the reader's bytes, a quoted one holds no
// double quote, a bare one no comma, line end or outer blank, and the
// reader ends; Next and NextView agree. The lines with their ends put back
// are the bytes again.
//
// Round trips: lists of strings and numbers written by ListLine through a
// TextWriter over a longer stale file leave exactly the lines in the file,
// and the value reader gives back every value (a double quote in a string
// as a blank, an empty line as one empty value); lines written with CR LF
// read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/convert.h"
#include "platform/text_file.h"

namespace {

using kvl::platform::LineReader;
using kvl::platform::ValueReader;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckValues(const std::string& bytes) {
  // A string with room of its own hands its buffer to the reader when
  // moved: the views are then placed by their distance from it.
  std::string owned = bytes;
  owned.reserve(std::max<std::size_t>(owned.size(), 64));
  const char* base = owned.data();
  ValueReader views(std::move(owned));
  ValueReader copies(bytes);
  std::size_t count = 0, previousEnd = 0;
  while (auto view = views.NextView()) {
    KVL_CHECK(++count <= bytes.size() + 1);
    const auto copy = copies.Next();
    KVL_CHECK(copy && *copy == *view);
    KVL_CHECK(view->data() >= base && view->data() + view->size() <= base + bytes.size());
    const auto at = static_cast<std::size_t>(view->data() - base);
    const std::size_t end = at + view->size();
    KVL_CHECK(at >= previousEnd);
    previousEnd = end;
    if (at > 0 && bytes[at - 1] == '"') {
      // Quoted: up to the closing quote or the end of the bytes.
      KVL_CHECK(view->find('"') == std::string_view::npos);
      KVL_CHECK(end == bytes.size() || bytes[end] == '"');
    } else {
      for (const char c : *view) KVL_CHECK(c != ',' && !IsLineEnd(c));
      if (!view->empty()) KVL_CHECK(!IsBlank(view->front()) && !IsBlank(view->back()) && view->front() != '"');
      KVL_CHECK(end == bytes.size() || bytes[end] == ',' || IsLineEnd(bytes[end]) || IsBlank(bytes[end]));
    }
  }
  KVL_CHECK(!copies.Next());
  KVL_CHECK(views.AtEnd());
}

void CheckLines(const std::string& bytes) {
  LineReader reader(bytes);
  std::size_t at = 0;
  while (auto line = reader.Next()) {
    KVL_CHECK(line->find('\n') == std::string_view::npos);
    KVL_CHECK(bytes.compare(at, line->size(), *line) == 0);
    at += line->size();
    if (at == bytes.size()) break;
    // The line's end: CR LF, or a lone LF.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      at += 2;
    } else {
      KVL_CHECK(bytes[at] == '\n');
      at += 1;
    }
  }
  KVL_CHECK(at == bytes.size());
  KVL_CHECK(!reader.Next());
}

kvl::platform::Drive& ScratchDrive() {
  static kvl::platform::Drive drive(kvl::fuzz::Scratch());
  return drive;
}

void CheckRoundTrip(FuzzedDataProvider& in) {
  std::vector<std::string> expected;
  std::vector<kvl::platform::ListLine> lines;
  std::vector<std::string> plainLines;  // lines without a LF, for the line reader
  std::string text;
  while (in.remaining_bytes() > 0 && lines.size() < 8) {
    kvl::platform::ListLine line;
    const int values = in.ConsumeIntegralInRange(0, 5);
    for (int v = 0; v < values; ++v) {
      if (in.ConsumeBool()) {
        const auto number = in.ConsumeIntegral<std::int64_t>();
        line.Num(number);
        expected.push_back(kvl::platform::DecimalText(number));
      } else {
        std::string value = in.ConsumeRandomLengthString(40);
        line.Str(value);
        for (char& c : value)
          if (c == '"') c = ' ';
        expected.push_back(value);
      }
    }
    if (values == 0) expected.emplace_back();
    text += line.Text();
    lines.push_back(line);
    std::string plain = in.ConsumeRandomLengthString(40);
    if (plain.find('\n') == std::string::npos) plainLines.push_back(std::move(plain));
  }

  kvl::platform::Drive& drive = ScratchDrive();
  const kvl::platform::DosPath path("C:\\LIST.TXT");
  // A longer file from before: nothing of it may stay behind.
  kvl::testing::WriteBytes(kvl::fuzz::Scratch() / "LIST.TXT", std::string(text.size() + 17, 'x'));
  {
    auto writer = kvl::platform::TextWriter::Create(drive, path);
    KVL_CHECK(writer.ok());
    for (const auto& line : lines) KVL_CHECK(writer->WriteLine(line).ok());
    KVL_CHECK(writer->Close().ok());
  }
  KVL_CHECK(kvl::testing::ReadBytes(kvl::fuzz::Scratch() / "LIST.TXT") == text);

  auto reader = ValueReader::Open(drive, path);
  KVL_CHECK(reader.ok());
  for (const std::string& value : expected) {
    const auto got = reader->Next();
    if (!got || *got != value) {
      std::fprintf(stderr, "wrote [%s], read [%s]\n", kvl::fuzz::Escaped(value).c_str(),
                   got ? kvl::fuzz::Escaped(*got).c_str() : "(end)");
      kvl::fuzz::PropertyFailed("a written value reads back", __FILE__, __LINE__);
    }
  }
  KVL_CHECK(!reader->Next());

  std::string plainText;
  for (const std::string& line : plainLines) plainText += line + "\r\n";
  KVL_CHECK(kvl::platform::WriteWholeFile(drive, path, plainText).ok());
  auto lineReader = LineReader::Open(drive, path);
  KVL_CHECK(lineReader.ok());
  for (const std::string& line : plainLines) {
    const auto got = lineReader->Next();
    KVL_CHECK(got && *got == line);
  }
  KVL_CHECK(!lineReader->Next());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    CheckRoundTrip(in);
  } else {
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    CheckValues(bytes);
    CheckLines(bytes);
  }
  return 0;
}
