#include "formats/performance_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "records/um.h"
#include "support/lines.h"
#include "support/record_builder.h"

namespace kvl::formats {
namespace {

namespace um = records::um;
using kvl::testing::Digits;
using kvl::testing::Lines;
using kvl::testing::RecordBuilder;

// Member i of a set of placing counts: six 3-digit counts one after another.
records::Field Count(records::Field element, int i) { return {element.offset + 3 * i, 3}; }

// A horse whose every block value m (of the groups and running styles) is m.
RecordBuilder NumberedHorse() {
  RecordBuilder r(um::kLength);
  r.Set(um::kHorseId, "2019100001");
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 7; ++k) r.Set(Count(um::PlacingsByTrack(k), i), Digits(6 * k + i + 1, 3));
    for (int k = 0; k < 12; ++k) r.Set(Count(um::PlacingsByGoing(k), i), Digits(43 + 6 * k + i, 3));
    for (int k = 0; k < 6; ++k) r.Set(Count(um::PlacingsByDistance(k), i), Digits(115 + 6 * k + i, 3));
    r.Set(Count(um::kPlacingsAll, i), Digits(157 + i, 3));
    r.Set(Count(um::kPlacingsCentral, i), Digits(163 + i, 3));
  }
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), Digits(151 + k, 3));
  r.Set(um::kFlatMainPrizeTotal, "000012345");
  r.Set(um::kJumpMainPrizeTotal, "000000678");
  r.Set(um::kFlatEarnedPrizeTotal, "000022222");
  r.Set(um::kJumpEarnedPrizeTotal, "000000000");
  return r;
}

TEST(PerformanceBlock, WritesTheFieldTextsInTheirOrder) {
  std::string block;
  AppendPerformanceBlock(NumberedHorse().bytes(), block);
  const auto lines = Lines(block);
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], R"("001","002","003","004","005","006")");
  EXPECT_EQ(lines[7], R"("043","044","045","046","047","048")");
  EXPECT_EQ(lines[24], R"("145","146","147","148","149","150")");
  EXPECT_EQ(lines[25], R"("151","152","153","154","000012345","000000678")");
  EXPECT_EQ(lines[26], R"("157","158","159","160","161","162")");
  EXPECT_EQ(lines[27], R"("163","164","165","166","167","168")");
  EXPECT_EQ(lines[28], R"("000","000","001","000","000022222","000000000")");

  PerformanceValues values;
  platform::ValueReader in(block);
  ASSERT_TRUE(ReadPerformanceBlock(in, values));
  EXPECT_FALSE(in.Next());
  for (int m = 1; m <= 168; ++m) {
    if (m == 155 || m == 156) continue;
    EXPECT_EQ(values(m), m) << "value " << m;
  }
  EXPECT_EQ(values(155), 12345);
  EXPECT_EQ(values(156), 678);
  EXPECT_EQ(values(171), 1);
  EXPECT_EQ(values(173), 22222);
}

TEST(PerformanceBlock, LastLineFlagsEarnersAndIsAlwaysWritten) {
  struct Case {
    const char* flat;
    const char* jump;
    const char* line;
  };
  const Case cases[] = {
      {"000022222", "000000000", R"("000","000","001","000","000022222","000000000")"},
      {"000000000", "000000700", R"("000","000","000","001","000000000","000000700")"},
      {"000000000", "000000000", R"("000","000","000","000","000000000","000000000")"},
      {"000000001", "000000002", R"("000","000","001","001","000000001","000000002")"},
      // A negative total is not above 0; the block still has its 29 lines.
      {"-00000005", "000000003", R"("000","000","000","001","-00000005","000000003")"},
      {"         ", "-1       ", R"("000","000","000","000","         ","-1       ")"},
  };
  for (const Case& c : cases) {
    std::string block;
    AppendPerformanceBlock(
        NumberedHorse().Set(um::kFlatEarnedPrizeTotal, c.flat).Set(um::kJumpEarnedPrizeTotal, c.jump).bytes(), block);
    const auto lines = Lines(block);
    ASSERT_EQ(lines.size(), 29u) << c.flat;
    EXPECT_EQ(lines[28], c.line);
  }
}

TEST(PerformanceBlock, BlankFieldsReadBackAsZero) {
  std::string block;
  AppendPerformanceBlock(RecordBuilder(um::kLength).bytes(), block);
  EXPECT_EQ(Lines(block)[0], R"("   ","   ","   ","   ","   ","   ")");
  PerformanceValues values;
  values(1) = 99;
  platform::ValueReader in(block);
  ASSERT_TRUE(ReadPerformanceBlock(in, values));
  EXPECT_EQ(values, PerformanceValues());
}

TEST(PerformanceBlock, ShortFileLeavesTheUnreadValues) {
  PerformanceValues values;
  values(174) = 7;
  platform::ValueReader in("\"1\",\"2\"\r\n");
  EXPECT_FALSE(ReadPerformanceBlock(in, values));
  EXPECT_EQ(values(1), 1);
  EXPECT_EQ(values(2), 2);
  EXPECT_EQ(values(3), 0);
  EXPECT_EQ(values(174), 7);
}

// 174 quoted values, value m the given text and the others "0".
std::string BlockWith(int m, const std::string& text) {
  std::string file;
  for (int k = 1; k <= kPerformanceValueCount; ++k) file += "\"" + (k == m ? text : "0") + "\"\r\n";
  return file;
}

// A text of a block file is the rounded value of its leading number; one
// that does not round into 32 bits keeps what the value held.
TEST(PerformanceBlock, ReadsTheRoundedLeadingNumberOfEachText) {
  constexpr std::int64_t kHeld = -5;
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"007", 7},           {"2.5", 2},   {"3.5", 4},           {"-12", -12},          {" 1 2", 12},
      {"12x", 12},          {"abc", 0},   {"", 0},              {"1e3", 1},            {"999999999", 999999999},
      {"2147483647", 2147483647},         {"2147483648", kHeld}, {"-2147483649", kHeld}, {"99999999999", kHeld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (int m : {1, 100, kPerformanceValueCount}) {
      PerformanceValues values;
      values(m) = kHeld;
      platform::ValueReader in(BlockWith(m, c.text));
      ASSERT_TRUE(ReadPerformanceBlock(in, values));
      EXPECT_EQ(values(m), c.value) << "value " << m;
    }
  }
}

// Three offspring with the largest nine-digit prize: the sums pass 32 bits
// and are written whole; the encodings show their last digits.
TEST(PerformanceTotals, ColumnSumsOfManyBlocksAreWholeAndReadBack) {
  std::string file;
  for (int i = 0; i < 3; ++i)
    AppendPerformanceBlock(NumberedHorse().Set(um::kFlatMainPrizeTotal, "999999999").bytes(), file);
  PerformanceValues sums, block;
  platform::ValueReader in(file);
  while (ReadPerformanceBlock(in, block)) sums.Add(block);
  EXPECT_EQ(sums(1), 3);
  EXPECT_EQ(sums(155), 2999999997LL);
  EXPECT_EQ(sums(171), 3);

  std::string totals;
  AppendPerformanceTotals(sums, totals);
  const auto lines = Lines(totals);
  ASSERT_EQ(lines.size(), 174u);
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(lines[154], "2999999997");

  PerformanceValues back;
  platform::ValueReader tin(totals);
  EXPECT_EQ(ReadPerformanceTotals(tin, back), 174);
  EXPECT_EQ(back, sums);
}

TEST(PerformanceTotals, NegativeNumbersAndExtraLines) {
  PerformanceValues values;
  values(1) = -12;
  values(174) = 5;
  std::string totals;
  AppendPerformanceTotals(values, totals);
  EXPECT_EQ(totals.substr(0, 7), "-12\r\n0\r");
  totals += "99\r\n";
  PerformanceValues back;
  platform::ValueReader in(totals);
  EXPECT_EQ(ReadPerformanceTotals(in, back), 175);
  EXPECT_EQ(back, values);
}

// A totals file's whole numbers are read as they stand, of any size; other
// texts by their rounded value, and one past 64 bits keeps what was held.
TEST(PerformanceTotals, ReadsWholeNumbersAndRoundsTheOthers) {
  constexpr std::int64_t kHeld = -5;
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"12", 12}, {"-3", -3}, {"9000000000", 9000000000LL}, {"9223372036854775807", 9223372036854775807LL},
      {"2.5", 2}, {"3.5", 4}, {"1e3", 1}, {"abc", 0},
      {"99999999999999999999", kHeld}, {"-99999999999999999999", kHeld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PerformanceValues values;
    values(2) = kHeld;
    platform::ValueReader in(std::string("1\r\n") + c.text + "\r\n3\r\n");
    EXPECT_EQ(ReadPerformanceTotals(in, values), 3);
    EXPECT_EQ(values(1), 1);
    EXPECT_EQ(values(2), c.value);
    EXPECT_EQ(values(3), 3);
  }
}

// The statistics take each block's values without reading the file back:
// they must be what a reader of the file would get, odd texts included.
TEST(PerformanceBlock, ValuesOfARecordAreWhatTheFileReadsBackAs) {
  const char* texts[] = {"007", "   ", "1 2", " 3 ", "-12", "4\"5", "\"\"\"", "9.5", "2.5", "abc", "0x1", "\r\n7"};
  RecordBuilder r = NumberedHorse();
  int k = 0;
  for (int i = 0; i < 6; ++i) {
    for (int g = 0; g < 7; ++g) r.Set(Count(um::PlacingsByTrack(g), i), texts[k++ % std::size(texts)]);
    for (int g = 0; g < 12; ++g) r.Set(Count(um::PlacingsByGoing(g), i), texts[k++ % std::size(texts)]);
  }
  r.Set(um::kFlatMainPrizeTotal, "12345678\"");
  r.Set(um::kFlatEarnedPrizeTotal, "-00000001");
  r.Set(um::kJumpEarnedPrizeTotal, "999999999");
  std::string block;
  AppendPerformanceBlock(r.bytes(), block);
  platform::ValueReader in(block);
  PerformanceValues read;
  ASSERT_TRUE(ReadPerformanceBlock(in, read));
  EXPECT_EQ(PerformanceValuesOf(r.bytes()), read);
  // The steps' single pass writes the same bytes and takes the same values.
  std::string again;
  PerformanceValues taken;
  AppendPerformanceBlock(r.bytes(), again, taken);
  EXPECT_EQ(again, block);
  EXPECT_EQ(taken, read);
  EXPECT_EQ(PerformanceBlockBytes(r.bytes()), block.size());
}

}  // namespace
}  // namespace kvl::formats
