#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

using kvl::testing::ReadBytes;
using kvl::testing::TempDir;
using kvl::testing::WriteBytes;

std::vector<std::string> AllValues(std::string bytes) {
  ValueReader r(std::move(bytes));
  std::vector<std::string> out;
  while (auto v = r.Next()) out.push_back(*v);
  return out;
}

TEST(ListLine, QuotesStringsAndLeavesNumbersBare) {
  EXPECT_EQ(ListLine().Str("2019100001").Text(), "\"2019100001\"\r\n");
  EXPECT_EQ(ListLine().Str("a").Str("").Num(-12).Num(0).Text(), "\"a\",\"\",-12,0\r\n");
  // No escape exists: a quote would split the value.
  EXPECT_EQ(ListLine().Str("ab\"c").Text(), "\"ab c\"\r\n");
  // 0x22 is never a trail byte, so only real quotes change.
  EXPECT_EQ(ListLine().Str("\x83\x5C\x22").Text(), "\"\x83\x5C \"\r\n");
}

TEST(ValueReader, ReadsBackWhatTheWriterWrote) {
  std::string file;
  ListLine().Str("          ").Str("x y").Num(174).AppendTo(file);
  ListLine().Str("\x94\x6E\x83\x5C").Num(-3).AppendTo(file);
  EXPECT_EQ(AllValues(file), (std::vector<std::string>{"          ", "x y", "174", "\x94\x6E\x83\x5C", "-3"}));
}

TEST(ValueReader, FollowsTheFormatsReadingRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> values;
  } cases[] = {
      {"", {}},
      {"\"a\"\r\n\"b\"\r\n", {"a", "b"}},
      {"   \"a\"  junk ,\"b\"", {"a", "b"}},        // text after the closing quote is passed over
      {"\"line\r\nend\"\r\n", {"line\r\nend"}},  // a line end inside quotes belongs to the value
      {"  12  , 3 \r\n", {"12", "3"}},           // blanks around a bare value are dropped
      {"1,,2\r\n", {"1", "", "2"}},
      {"\"a\"\n\"b\"", {"a", "b"}},
      {"\"unterminated", {"unterminated"}},
      {"\r\n\"a\"\r\n", {"", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllValues(c.bytes), c.values) << c.bytes;
}

TEST(LineReader, EndsLinesAtCrLfOrLoneLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\r\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    LineReader r(c.bytes);
    std::vector<std::string> got;
    while (auto line = r.Next()) got.emplace_back(*line);
    EXPECT_EQ(got, c.lines) << c.bytes;
  }
}

TEST(TextWriter, CreateEmptiesAndAppendAdds) {
  TempDir dir;
  Drive drive(dir.path());
  WriteBytes(dir.path() / "L.dat", "old\r\n");
  {
    auto w = TextWriter::Create(drive, "C:\\l.DAT");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->WriteLine(ListLine().Str("1")));
  }
  {
    auto w = TextWriter::Append(drive, "C:\\L.dat");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->WriteLine(ListLine().Str("2")));
    ASSERT_TRUE(w->Close());
  }
  EXPECT_EQ(ReadBytes(dir.path() / "L.dat"), "\"1\"\r\n\"2\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "l.DAT"));
  EXPECT_FALSE(ValueReader::Open(drive, "C:\\missing.dat"));
  EXPECT_FALSE(TextWriter::Create(drive, "C:\\NO\\x.dat"));
}

// Create rewrites the file from its start: what an old file held beyond the
// new text is cut, whether the new text is shorter, as long or longer.
TEST(TextWriter, CreateLeavesOnlyTheNewText) {
  TempDir dir;
  Drive drive(dir.path());
  struct Case {
    const char* old;
    const char* written;
  } cases[] = {{"a much longer old text\r\n", "new\r\n"}, {"old\r\n", "new\r\n"}, {"o", "a longer new text\r\n"},
               {"old", ""}, {nullptr, "made\r\n"}};
  for (const auto& c : cases) {
    const auto host = dir.path() / "W.dat";
    std::filesystem::remove(host);
    if (c.old) WriteBytes(host, c.old);
    ASSERT_TRUE(WriteWholeFile(drive, "C:\\W.dat", c.written));
    EXPECT_EQ(ReadBytes(host), c.written) << (c.old ? c.old : "(none)");
  }
}


// Records are handed over in order up to the first wanted, the count that
// of the nearest whole number of records with a partial last one padded
// with blanks, across the reads that follow the file on.
TEST(FindRecord, HandsOverTheRecordsUpToTheFirstWanted) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
  Drive drive(dir.path());
  const DosPath path("C:\\KVLQM7DPROJECT\\R.dat");
  auto records = [](int n, std::size_t tail) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += std::string(9, static_cast<char>('A' + i % 26)) + std::to_string(i % 10);
    return bytes + std::string(tail, '#');
  };
  struct Case {
    const char* what;
    std::string bytes;
    int wantedAt;  // the record wanted, 0: none
    int seen;      // records handed over
    std::string last;
  };
  const Case cases[] = {
      {"empty", "", 1, 0, ""},
      {"the first", records(3, 0), 1, 1, "BBBBBBBBB1"},
      {"none of many", records(300, 0), 0, 300, "OOOOOOOOO0"},
      {"far into the file", records(300, 0), 250, 250, "QQQQQQQQQ0"},
      {"a last part of six bytes counts", records(20, 6), 21, 21, "######    "},
      {"a last part of four does not", records(20, 4), 0, 20, "UUUUUUUUU0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.path() / "KVLQM7DPROJECT" / "R.dat", c.bytes);
    int seen = 0;
    std::string last;
    const auto found = FindRecord(drive, path, 10, 10, [&](std::string_view record) {
      last = record;
      return ++seen == c.wantedAt;
    });
    ASSERT_TRUE(found) << found.why();
    EXPECT_EQ(*found, c.wantedAt != 0 && c.wantedAt <= seen);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(last, c.last);
  }
  std::filesystem::remove(dir.path() / "KVLQM7DPROJECT" / "R.dat");
  EXPECT_FALSE(FindRecord(drive, path, 10, 10, [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace kvl::platform
