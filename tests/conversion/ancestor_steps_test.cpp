// The sire and dam's-dam steps on one small data folder: statistics against
// values worked out by hand, lists, block, totals and statistics files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/dam_dam_step.h"
#include "conversion/offspring_stats_fill.h"
#include "conversion/sire_step.h"
#include "pedigree_fixture.h"

namespace kvl::conversion {
namespace {

namespace os = formats::offspring_stats;
namespace um = records::um;
using testing::Counts;
using testing::DataFolder;
using testing::IdLines;
using testing::Lines;
using testing::Offspring;
using testing::RaceHorse;
using testing::RecordBuilder;
using testing::SetCounts;
using testing::Text;

// Per group of a block: the counts of the turf runner and of the dirt
// runner, and the top-3 and top-2 rates of their sums, worked out by hand
// (7 of 10 and 9 of 10 lose one in the last digit).
struct GroupCase {
  Counts turf;
  Counts dirt;
  const char* top3;
  const char* top2;
};
constexpr GroupCase kGroups[25] = {
    // Track kinds; group 6 the jump races.
    {{2, 1, 1, 0, 0, 1}, {}, "080000", "060000"},
    {{1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0}, "066666", "066666"},
    {{}, {1, 1, 1, 1, 1, 5}, "030000", "020000"},
    {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 3}, "025000", "000000"},
    {{3, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, "100000", "100000"},
    {{}, {}, "000000", "000000"},
    {{0, 1, 0, 0, 0, 1}, {}, "050000", "050000"},
    // Surfaces and goings.
    {{1, 0, 0, 0, 0, 0}, {}, "100000", "100000"},
    {{0, 1, 0, 0, 0, 1}, {}, "050000", "050000"},
    {{0, 0, 1, 0, 0, 3}, {}, "025000", "000000"},
    {{1, 1, 0, 0, 1, 1}, {}, "050000", "050000"},
    {{}, {2, 2, 3, 0, 0, 3}, "069999", "040000"},
    {{}, {0, 0, 0, 1, 1, 1}, "000000", "000000"},
    {{}, {1, 0, 0, 0, 0, 9}, "010000", "010000"},
    {{}, {3, 3, 3, 0, 0, 1}, "089999", "060000"},
    {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, "050000", "050000"},
    {{0, 0, 0, 0, 0, 2}, {0, 0, 1, 0, 0, 0}, "033333", "000000"},
    {{}, {}, "000000", "000000"},
    {{1, 1, 0, 0, 0, 0}, {}, "100000", "100000"},
    // Distance bands: three on turf, three on dirt.
    {{1, 0, 1, 0, 0, 0}, {}, "100000", "050000"},
    {{2, 0, 0, 0, 0, 2}, {}, "050000", "050000"},
    {{0, 1, 0, 1, 0, 0}, {}, "050000", "050000"},
    {{}, {1, 1, 1, 0, 0, 2}, "060000", "040000"},
    {{}, {0, 0, 0, 0, 0, 5}, "000000", "000000"},
    {{}, {2, 0, 0, 0, 0, 8}, "020000", "020000"},
};

// One ancestor step: where its ancestors stand and the files it writes.
struct AncestorCase {
  const char* name;  // of the test
  void (*step)(prep::StepContext&, FormStorage&);
  const char* ancestor;  // of the three offspring with statistics
  const char* other;     // of one winner
  const char* idle;      // listed, without race horses
  const char* unlisted;  // of a race horse only
  const char* list;
  const char* blockFolder;
  const char* totalsFolder;
  const char* statsFile;
};

const AncestorCase kAncestors[] = {
    {"Sire", SireStep, "11100001", "11100002", "11100003", "11199999", "TITIHANNUM20200101.dat", "SHUBOBA/",
     "SHUBOBAN/", "OPTION1N/STALLION.dat"},
    {"DamDam", DamDamStep, "33300001", "33300002", "33300003", "33399999", "HAHAHANNUM20200101.dat", "HAHA/",
     "HAHAN/", "OPTION1N/HAHAUMA.dat"},
};

void PrintTo(const AncestorCase& c, std::ostream* os) { *os << c.name; }

RecordBuilder TurfRunner() {
  RecordBuilder r = RaceHorse("2019100001", "11100001", "33300001");
  for (int g = 0; g < 25; ++g) SetCounts(r, testing::GroupElement(g), kGroups[g].turf);
  SetCounts(r, um::kPlacingsAll, {3, 2, 2, 1, 1, 1});
  SetCounts(r, um::kPlacingsCentral, {1, 1, 0, 0, 0, 2});
  const char* styles[] = {"002", "001", "003", "004"};
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), styles[k]);
  r.Set(um::kFlatMainPrizeTotal, "999999999").Set(um::kJumpMainPrizeTotal, "000000500");
  r.Set(um::kFlatEarnedPrizeTotal, "000123456").Set(um::kJumpEarnedPrizeTotal, "000000100");
  return r;
}

RecordBuilder DirtRunner() {
  RecordBuilder r = RaceHorse("2019100002", "11100001", "33300001");
  for (int g = 0; g < 25; ++g) SetCounts(r, testing::GroupElement(g), kGroups[g].dirt);
  SetCounts(r, um::kPlacingsAll, {2, 1, 1, 2, 2, 2});
  SetCounts(r, um::kPlacingsCentral, {0, 0, 1, 0, 0, 0});
  const char* styles[] = {"001", "001", "000", "002"};
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), styles[k]);
  r.Set(um::kFlatMainPrizeTotal, "999999999").Set(um::kFlatEarnedPrizeTotal, "000000001");
  return r;
}

// Of the same sire and dam's dam: no starts, but a main prize.
RecordBuilder IdleRunner() {
  RecordBuilder r = RaceHorse("2019100003", "11100001", "33300001");
  r.Set(um::kFlatMainPrizeTotal, "999999999");
  return r;
}

void WriteData(const DataFolder& data) {
  // Raw order not sorted; the data kind "0" record's numbers are listed too.
  data.WriteRecords("SK20200101.dat", {
                                          Offspring("2019100006", "0", "11100003", "22200004", "33300003"),
                                          Offspring("2019100004", "1", "11100002", "22200003", "33300002"),
                                          Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                          Offspring("2019100002", "2", "11100001", "22200002", "33300001"),
                                          Offspring("2019100003", "1", "11100001", "22200001", "33300001"),
                                      });
  RecordBuilder winner = RaceHorse("2019100004", "11100002", "33300002");
  SetCounts(winner, um::kPlacingsAll, {1, 0, 0, 0, 0, 0});
  data.WriteRecords("UM20200101NEW.dat",
                    {TurfRunner(), DirtRunner(), IdleRunner(), winner, RaceHorse("2019100005", "11199999", "33399999")});
}

std::string Block(const std::string& umRecord) {
  std::string block;
  formats::AppendPerformanceBlock(umRecord, block);
  return block;
}

std::string ZeroRecord(const std::string& number) {
  return number + std::string(36 + 36 + 150 + 12 + 150, '0') + "0000  \r\n";
}

class AncestorStepsTest : public ::testing::TestWithParam<AncestorCase> {
 protected:
  DataFolder data{"SHUBOBA", "SHUBOBAN", "HAHA", "HAHAN", "OPTION1N"};
};

TEST_P(AncestorStepsTest, StatisticsOfTheOffspringAsWorkedOutByHand) {
  const AncestorCase& c = GetParam();
  WriteData(data);
  data.WriteFile("SK20200101NEW.dat", "");  // left by the sire step
  data.WriteFile(std::string(c.blockFolder) + c.unlisted + ".dat", "old\r\n");
  data.WriteFile(std::string(c.blockFolder) + c.ancestor + ".dat", "stale\r\n");
  data.WriteFile(c.statsFile, std::string(os::kLength * 5, 'x'));
  data.Run(c.step);

  EXPECT_TRUE(data.host().messages.empty());
  EXPECT_EQ(data.status(), "SK 終わり  5");
  EXPECT_EQ(data.form().RecordCount, 5);
  EXPECT_EQ(data.ReadFile(c.list), IdLines({c.ancestor, c.other, c.idle}));
  // The data kind "0" offspring is dropped.
  const auto offspring = data.ReadRecords("SK20200101NEW.dat", records::sk::kLength);
  ASSERT_EQ(offspring.size(), 4u);
  EXPECT_EQ(Text(offspring[0], records::sk::kHorseId), "2019100001");
  EXPECT_EQ(Text(offspring[3], records::sk::kHorseId), "2019100004");

  const auto records = data.ReadRecords(c.statsFile, os::kLength);
  ASSERT_EQ(records.size(), 3u);
  const std::string& r = records[0];
  EXPECT_EQ(Text(r, os::kBreedingNumber), c.ancestor);
  for (int g = 0; g < 25; ++g) {
    EXPECT_EQ(Text(r, os::Top3Rate(g)), kGroups[g].top3) << "group " << g;
    EXPECT_EQ(Text(r, os::Top2Rate(g)), kGroups[g].top2) << "group " << g;
  }
  EXPECT_EQ(Text(r, os::kTop3RateAll), "055000");  // 11 of 20
  EXPECT_EQ(Text(r, os::kTop2RateAll), "040000");
  EXPECT_EQ(Text(r, os::kTop3RateCentral), "060000");  // 3 of 5
  EXPECT_EQ(Text(r, os::kTop2RateCentral), "040000");
  EXPECT_EQ(Text(r, os::kCentralStarts), "000005");
  EXPECT_EQ(Text(r, os::kJumpStarts), "000002");
  EXPECT_EQ(Text(r, os::kFlatEarnerCount), "000002");
  EXPECT_EQ(Text(r, os::kJumpEarnerCount), "000001");
  // Three main prizes of 999999999: the sum 2999999997 does not fit 32 bits.
  EXPECT_EQ(Text(r, os::kFlatMainPrizeTotal), "999999997");
  EXPECT_EQ(Text(r, os::kJumpMainPrizeTotal), "000000500");
  EXPECT_EQ(Text(r, os::kFlatEarnedPrizeTotal), "000123457");
  EXPECT_EQ(Text(r, os::kJumpEarnedPrizeTotal), "000000100");
  EXPECT_EQ(Text(r, os::kRunningStyleCode), "1100  ");  // (3 + 6) / (3 + 2)
  EXPECT_EQ(Text(r, os::kRecordEnd), "\r\n");

  EXPECT_EQ(Text(records[1], os::kBreedingNumber), c.other);
  EXPECT_EQ(Text(records[1], os::kTop3RateAll), "100000");
  EXPECT_EQ(Text(records[1], os::kFlatMainPrizeTotal), "000000000");
  EXPECT_EQ(records[2], ZeroRecord(c.idle));

  // The files behind the record: the blocks in the horse file's order, the sums.
  const std::string blocks = std::string(c.blockFolder) + c.ancestor + ".dat";
  EXPECT_EQ(data.ReadFile(blocks), Block(TurfRunner()) + Block(DirtRunner()) + Block(IdleRunner()));
  const auto totals = Lines(data.ReadFile(std::string(c.totalsFolder) + c.ancestor + ".dat"));
  ASSERT_EQ(totals.size(), 174u);
  EXPECT_EQ(totals[0], "2");
  EXPECT_EQ(totals[154], "2999999997");
  EXPECT_EQ(totals[156], "5");
  EXPECT_EQ(totals[170], "2");
  EXPECT_EQ(data.ReadFile(std::string(c.blockFolder) + c.idle + ".dat"), "");
  EXPECT_EQ(Lines(data.ReadFile(std::string(c.totalsFolder) + c.idle + ".dat")), std::vector<std::string>(174, "0"));

  // An ancestor that is not listed: its file is only appended to, and nothing reads it.
  const std::string unlistedBlock = Block(RaceHorse("2019100005", "11199999", "33399999"));
  EXPECT_EQ(data.ReadFile(std::string(c.blockFolder) + c.unlisted + ".dat"), "old\r\n" + unlistedBlock);
  EXPECT_FALSE(data.Exists(std::string(c.totalsFolder) + c.unlisted + ".dat"));

  // Again on the same input: the same files, and the unlisted file grows.
  const std::string stats = data.ReadFile(c.statsFile);
  const std::string listedBlocks = data.ReadFile(blocks);
  data.Run(c.step);
  EXPECT_EQ(data.ReadFile(c.statsFile), stats);
  EXPECT_EQ(data.ReadFile(blocks), listedBlocks);
  EXPECT_EQ(data.ReadFile(std::string(c.blockFolder) + c.unlisted + ".dat"), "old\r\n" + unlistedBlock + unlistedBlock);
}

INSTANTIATE_TEST_SUITE_P(Steps, AncestorStepsTest, ::testing::ValuesIn(kAncestors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvl::conversion
