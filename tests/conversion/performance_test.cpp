/*
 * Checks the text block of a race-horse record and the 174 numbered values behind it. A record's
 * fields are written as 29 lines of six quoted texts, read back into values counted from 1, summed
 * over blocks, and written as totals with one number a line. Line n of a block, counted from 0,
 * holds values 6n + 1 to 6n + 6, so a misplaced field shows up by its number. Further tests cover
 * the rates and codes derived from the values, and the direct route from record to values, which
 * must agree with the route through the text.
 */
#include "conversion/summary_texts.h"
#include "formats/performance_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/text_file.h"
#include "records/um.h"

namespace kvl::conversion {

using formats::AppendPerformanceBlock;
using formats::AppendPerformanceTotals;
using formats::PerformanceValues;
using formats::ReadPerformanceBlock;
using formats::ReadPerformanceTotals;
using formats::kCentralGroup;
namespace {

namespace um = records::um;
using testing::Digits;
using testing::RecordBuilder;

// Member i of a set of placing counts: six 3-digit counts one after another.
records::Field Count(records::Field element, int i) { return {element.offset + 3 * i, 3}; }

// A horse whose every block value m (of the groups and running styles) is m.
RecordBuilder NumberedHorse() {
  RecordBuilder r(um::kLength);
  r.Set(um::kHorseId, "2019100001");
  for (int i = 0; i < 6; ++i) {
    // The 25 groups take their values in block order: 7 by track are 1 to 42, 12 by going 43 to
    // 114, 6 by distance 115 to 150. Member 0 of track group 6, for example, is 6 * 6 + 0 + 1 =
    // 37.
    for (int k = 0; k < 7; ++k) r.Set(Count(um::PlacingsByTrack(k), i), Digits(6 * k + i + 1, 3));
    for (int k = 0; k < 12; ++k) r.Set(Count(um::PlacingsByGoing(k), i), Digits(43 + 6 * k + i, 3));
    for (int k = 0; k < 6; ++k) r.Set(Count(um::PlacingsByDistance(k), i), Digits(115 + 6 * k + i, 3));
    r.Set(Count(um::kPlacingsAll, i), Digits(157 + i, 3));
    r.Set(Count(um::kPlacingsCentral, i), Digits(163 + i, 3));
  }
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), Digits(151 + k, 3));
  // The main prize totals become values 155 and 156 but do not equal those numbers, so they are
  // checked apart.
  r.Set(um::kFlatMainPrizeTotal, "000012345");
  r.Set(um::kJumpMainPrizeTotal, "000000678");
  r.Set(um::kFlatEarnedPrizeTotal, "000022222");
  r.Set(um::kJumpEarnedPrizeTotal, "000000000");
  return r;
}

// Cuts the text at its CR LF pairs. A pair at the very end adds no empty line, so the size is the
// number of lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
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
  // Values 169 to 174: the third and fourth are flags, 001 when the flat or the jump earned total
  // is above 0, and the last two are those totals.
  EXPECT_EQ(lines[28], R"("000","000","001","000","000022222","000000000")");

  PerformanceValues values;
  platform::ValueReader in(block);
  ASSERT_TRUE(ReadPerformanceBlock(in, values));
  // Reading one block uses up exactly its own values, which lets blocks follow one another in a
  // file.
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
  // The totals are copied as they stand, blanks and signs included, while the flags go by their
  // numeric value; a blank field counts as not above 0.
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
  // Preset so that the test fails if a blank text leaves the old value standing instead of storing
  // 0.
  values(1) = 99;
  platform::ValueReader in(block);
  ASSERT_TRUE(ReadPerformanceBlock(in, values));
  EXPECT_EQ(values, PerformanceValues());
}

TEST(PerformanceBlock, ShortFileLeavesTheUnreadValues) {
  PerformanceValues values;
  // Marks a value past the end of the input, to show that a failed read keeps what it did not
  // reach.
  values(174) = 7;
  platform::ValueReader in("\"1\",\"2\"\r\n");
  EXPECT_FALSE(ReadPerformanceBlock(in, values));
  EXPECT_EQ(values(1), 1);
  EXPECT_EQ(values(2), 2);
  EXPECT_EQ(values(3), 0);
  EXPECT_EQ(values(174), 7);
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
  // 3 * 999999999 = 2999999997, above the signed 32-bit limit of 2147483647.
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
  // Totals have neither quotes nor leading zeros; the seven characters are -12, CR LF, 0 and the
  // next CR.
  EXPECT_EQ(totals.substr(0, 7), "-12\r\n0\r");
  totals += "99\r\n";
  PerformanceValues back;
  platform::ValueReader in(totals);
  // The result counts the extra line too, 174 + 1, but its 99 is not stored.
  EXPECT_EQ(ReadPerformanceTotals(in, back), 175);
  EXPECT_EQ(back, values);
}

TEST(PerformanceValues, DerivedTextsOfAGroup) {
  PerformanceValues v;
  // All races: 3 wins, 2 seconds, 2 thirds in 10 starts.
  const int a = formats::kAllRacesGroup;
  v(a) = 3, v(a + 1) = 2, v(a + 2) = 2, v(a + 5) = 3;
  // (3 + 2 + 2) / 10 is 0.7, yet the expected text is 069999 and not 070000, on a scale where
  // 100000 stands for 1.
  EXPECT_EQ(Top3Rate(v, a), "069999");
  EXPECT_EQ(Top2Rate(v, a), "050000");
  EXPECT_EQ(Starts(v, a), "000010");
  // A group without starts.
  EXPECT_EQ(Top3Rate(v, kCentralGroup), "000000");
  EXPECT_EQ(Top2Rate(v, kCentralGroup), "000000");
  EXPECT_EQ(Starts(v, kCentralGroup), "000000");
  EXPECT_EQ(RunningStyleOf(v), "0000");
  v(151) = 1, v(153) = 3;
  // The last two style counts over the first two, (3 + 0) / (1 + 0) = 3, give the second digit.
  EXPECT_EQ(RunningStyleOf(v), "1300");
  EXPECT_EQ(formats::kJumpGroup, 37);
  EXPECT_EQ(formats::GroupStart(24), 145);
}

// The statistics take each block's values without reading the file back:
// they must be what a reader of the file would get, odd texts included.
TEST(PerformanceBlock, ValuesOfARecordAreWhatTheFileReadsBackAs) {
  const char* texts[] = {"007", "   ", "1 2", " 3 ", "-12", "4\"5", "\"\"\"", "9.5", "2.5", "abc", "0x1", "\r\n7"};
  RecordBuilder r = NumberedHorse();
  int k = 0;
  for (int i = 0; i < 6; ++i) {
    // A round of i fills 7 + 12 = 19 fields from 12 texts, so the next round starts 7 texts
    // further on and an odd text meets different members of the groups.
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
  EXPECT_EQ(formats::PerformanceValuesOf(r.bytes()), read);
}

}  // namespace
}  // namespace kvl::conversion
