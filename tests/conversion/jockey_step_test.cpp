#include "conversion/jockey_step.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "formats/breeder_owner_stats.h"
#include "formats/horse_summary.h"
#include "formats/person_stats.h"
#include "records/ks.h"

namespace kvl::conversion {
namespace {

namespace ks = records::ks;
namespace ps = formats::person_stats;
using testing::DataFolder;
using testing::Digits;
using testing::RecordBuilder;
using testing::Text;

using Counts = std::array<int, 6>;

// Places of a results block member, counted in the test from the block's
// layout: four money fields after the year, then flat, jump, 20 racecourses
// and 6 distance sets of six 6-digit counts.
constexpr int kJumpSet = 4 + 4 * 9 + 36;
constexpr int DistanceSet(int j) { return 4 + 4 * 9 + 36 * 22 + 36 * j; }

void SetCounts(RecordBuilder& r, int at, const Counts& counts) {
  for (int i = 0; i < 6; ++i) r.Set({at + 6 * i, 6}, Digits(counts[static_cast<std::size_t>(i)], 6));
}

// A jockey record with every count of its three blocks zero.
RecordBuilder Jockey(const char* code, const char* date, const char* kind) {
  RecordBuilder r(ks::kLength);
  r.Set(ks::kDataKind, kind).Set(ks::kMadeDate, date).Set(ks::kJockeyCode, code);
  for (int k = 0; k < 3; ++k) {
    const int block = ks::YearlyResults(k).offset;
    SetCounts(r, block + kJumpSet, {});
    for (int j = 0; j < 6; ++j) SetCounts(r, block + DistanceSet(j), {});
  }
  return r;
}

TEST(JockeyStep, KeepsTheLatestRecordOfEachJockeyInDescendingCodeOrder) {
  DataFolder data;
  const std::string older = Jockey("00100", "20220101", "2"), later = Jockey("00100", "20230601", "2");
  const std::string five = Jockey("00500", "20230101", "1"), three = Jockey("00300", "20200101", "1");
  // The latest record of 00200 has another kind: 00200 is left out.
  const std::string gone = Jockey("00200", "20230101", "0"), gonePast = Jockey("00200", "20200101", "1");
  data.WriteRecords("KS20200101.dat", {older, five, gonePast, later, three, gone});
  data.Run(JockeyStep);

  EXPECT_EQ(data.ReadRecords("KS20200101NEW.dat", ks::kLength), (std::vector<std::string>{five, three, later}));
  EXPECT_EQ(data.ReadFile("KISHUNUM20200101.dat"), "\"00500\"\r\n\"00300\"\r\n\"00100\"\r\n");
  const auto stats = data.ReadRecords("KISHUSEISEI.dat", ps::kLength);
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(Text(stats[0], ps::kPersonCode), "00500");
  EXPECT_EQ(Text(stats[2], ps::kPersonCode), "00100");
  EXPECT_EQ(data.status(), "KS(騎手） 終わり  3");
  EXPECT_EQ(data.form().RecordCount, 3);
  EXPECT_TRUE(data.host().messages.empty());
}

TEST(JockeyStep, RatesStartsAndPrizesOfEachBlock) {
  DataFolder data;
  RecordBuilder j = Jockey("01234", "20230101", "1");
  const int thisYear = ks::YearlyResults(0).offset, career = ks::YearlyResults(2).offset;
  // Career: turf 5 top-3 (4 top-2) in 20 starts, dirt 3 in 15, jumps 2 in 4.
  SetCounts(j, career + DistanceSet(0), {2, 1, 1, 3, 2, 1});
  SetCounts(j, career + DistanceSet(1), {1, 0, 0, 4, 3, 2});
  SetCounts(j, career + DistanceSet(3), {3, 0, 0, 5, 5, 2});
  SetCounts(j, career + kJumpSet, {1, 1, 0, 0, 0, 2});
  j.Set({career + 4, 9}, "123456789");  // flat main prize; the jump prize stays blank
  // This year: 7 of 10 on turf, nothing on dirt.
  SetCounts(j, thisYear + DistanceSet(2), {3, 2, 2, 1, 1, 1});
  data.WriteRecords("KS20200101.dat", {j});
  data.Run(JockeyStep);

  const std::string s = data.ReadFile("KISHUSEISEI.dat");
  ASSERT_EQ(s.size(), static_cast<std::size_t>(ps::kLength));
  const std::vector<std::pair<records::Field, std::string>> want = {
      {ps::kPersonCode, "01234"},
      {ps::kTurfTop3Rate[0], "069999"},
      {ps::kTurfTop2Rate[0], "050000"},
      {ps::kDirtTop3Rate[0], "000000"},
      {ps::kDirtTop2Rate[0], "000000"},
      {ps::kTurfTop3Rate[1], "000000"},
      {ps::kDirtTop2Rate[1], "000000"},
      {ps::kTurfTop3Rate[2], "025000"},
      {ps::kTurfTop2Rate[2], "020000"},
      {ps::kDirtTop3Rate[2], "020000"},
      {ps::kDirtTop2Rate[2], "020000"},
      {ps::kJumpTop3RateCareer, "050000"},
      {ps::kJumpTop2RateCareer, "050000"},
      {ps::kFlatMainPrizeTotal, "123456789"},
      {ps::kJumpMainPrizeTotal, "         "},
      {ps::kFlatStarts, "000035"},
      {ps::kJumpStarts, "000004"},
      {ps::kRecordEnd, "\r\n"},
  };
  for (const auto& [field, text] : want) EXPECT_EQ(Text(s, field), text) << "at " << field.offset;
}

// Counts come from each jockey's own texts: an unreadable count gives 0,
// never the previous jockey's count, and sums beyond 16 bits are whole.
TEST(JockeyStep, CountsAreComputedAfreshForEveryBlock) {
  DataFolder data;
  const int career = ks::YearlyResults(2).offset;
  RecordBuilder first = Jockey("00900", "20230101", "1");
  SetCounts(first, career + DistanceSet(0), {5, 0, 0, 0, 0, 5});
  SetCounts(first, career + DistanceSet(3), {1, 0, 0, 0, 0, 1});
  RecordBuilder second = Jockey("00800", "20230101", "1");
  SetCounts(second, career + DistanceSet(0), {1, 0, 0, 0, 0, 1});
  second.Set({career + DistanceSet(0) + 6, 6}, "abc");                 // a turf second that is no number
  SetCounts(second, career + DistanceSet(3), {2, 0, 0, 0, 0, 40000});  // dirt starts above 32767
  data.WriteRecords("KS20200101.dat", {first, second});
  data.Run(JockeyStep);

  const auto stats = data.ReadRecords("KISHUSEISEI.dat", ps::kLength);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(Text(stats[0], ps::kTurfTop3Rate[2]), "050000");
  EXPECT_EQ(Text(stats[0], ps::kFlatStarts), "000012");
  EXPECT_EQ(Text(stats[1], ps::kTurfTop3Rate[2]), "000000");
  EXPECT_EQ(Text(stats[1], ps::kTurfTop2Rate[2]), "000000");
  EXPECT_EQ(Text(stats[1], ps::kDirtTop3Rate[2]), "000004");  // 2 of 40002
  EXPECT_EQ(Text(stats[1], ps::kFlatStarts), "040002");       // turf starts 0
}

TEST(JockeyStep, MissingRawFileLeavesNoStatisticsFile) {
  DataFolder data;
  data.WriteFile("KISHUSEISEI.dat", "stale");
  data.WriteFile("KISHUNUM20200101.dat", "\"00100\"\r\n");
  data.Run(JockeyStep);
  EXPECT_EQ(data.status(), "KS(騎手） 終わり  0");
  EXPECT_FALSE(data.Exists("KISHUSEISEI.dat"));
  EXPECT_EQ(data.ReadFile("KISHUNUM20200101.dat"), "");
  EXPECT_EQ(data.ReadFile("KS20200101NEW.dat"), "");
}

}  // namespace
}  // namespace kvl::conversion
