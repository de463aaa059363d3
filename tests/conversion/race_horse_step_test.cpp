/*
 * Runs RaceHorseStep on small UM files in a DataFolder and checks every output against
 * hand-computed values. Raw records are sorted by horse id into the NEW file, and each horse
 * considered gets a row in the status table and a summary record. Per horse, counts flow from the
 * record to a block file in KYOSOBA, then to a totals file in KYOSOBAN and rates in
 * OPTION1N/KYOSOBA.dat. Horse and Runner build the input records, so the expected numbers below
 * can be traced back to their counts. Later tests cover reruns, absent input or folders, and ids
 * that cannot own a file.
 */
#include "conversion/race_horse_step.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "formats/breeder_owner_stats.h"
#include "formats/horse_summary.h"
#include "formats/person_stats.h"
#include "records/um.h"

namespace kvl::conversion {
namespace {

namespace um = records::um;
namespace hs = formats::horse_summary;
using testing::DataFolder;
using testing::Digits;
using testing::Lines;
using testing::RecordBuilder;
using testing::Text;

using Counts = std::array<int, 6>;

// Sets the six 3-digit placing counts of one group.
void SetCounts(RecordBuilder& r, records::Field element, const Counts& counts) {
  // Only the offset of the field passed in is used; count i starts 3 * i characters after it. A
  // group therefore spans 18 characters, with the sixth count at offset + 15.
  for (int i = 0; i < 6; ++i) r.Set({element.offset + 3 * i, 3}, Digits(counts[static_cast<std::size_t>(i)], 3));
}

// A horse with zero counts everywhere, as delivered for one without starts.
RecordBuilder Horse(const char* id, const char* kind = "1", const char* deregistered = "0", const char* races = "012") {
  // The defaults describe a horse that passes every filter: data kind "1", not deregistered, 12
  // registered races. A test changes just the argument whose effect it checks.
  RecordBuilder r(um::kLength);
  r.Set(um::kDataKind, kind).Set(um::kHorseId, id).Set(um::kDeregisteredFlag, deregistered);
  r.Set(um::kRegisteredRaceCount, races);
  // The 7 track, 12 going and 6 distance groups make the 25 groups that the summary numbers 0 to
  // 24 in this same order.
  for (int k = 0; k < 7; ++k) SetCounts(r, um::PlacingsByTrack(k), {});
  for (int k = 0; k < 12; ++k) SetCounts(r, um::PlacingsByGoing(k), {});
  for (int k = 0; k < 6; ++k) SetCounts(r, um::PlacingsByDistance(k), {});
  SetCounts(r, um::kPlacingsAll, {});
  SetCounts(r, um::kPlacingsCentral, {});
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), "000");
  for (records::Field f :
       {um::kFlatMainPrizeTotal, um::kJumpMainPrizeTotal, um::kFlatEarnedPrizeTotal, um::kJumpEarnedPrizeTotal})
    r.Set(f, "000000000");
  return r;
}

// A horse with starts in several groups.
RecordBuilder Runner(const char* id) {
  // Starting from Horse keeps every group not set below at zero, so the checks also cover groups
  // without starts.
  RecordBuilder r = Horse(id);
  SetCounts(r, um::kPlacingsAll, {3, 2, 2, 1, 1, 1});      // 7 top-3 finishes in 10 starts
  SetCounts(r, um::kPlacingsCentral, {1, 0, 1, 0, 0, 2});  // 2 of 4
  SetCounts(r, um::PlacingsByTrack(0), {2, 0, 0, 0, 0, 2});
  // Track group 6 feeds several outputs: its 2 starts become kJumpStarts, its rate is 1 of 2, and
  // its first four counts open the last block row.
  SetCounts(r, um::PlacingsByTrack(6), {0, 0, 1, 0, 0, 1});  // the jump races
  SetCounts(r, um::PlacingsByGoing(3), {1, 1, 1, 0, 0, 0});
  // Three starts without a top-3 finish: the rate of group 7 + 12 + 5 = 24 must be zero although
  // the group is not empty.
  SetCounts(r, um::PlacingsByDistance(5), {0, 0, 0, 0, 0, 3});
  // The four counts differ from each other, so a mixed-up order would show in block row 25.
  const char* styles[] = {"002", "001", "003", "004"};
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), styles[k]);
  r.Set(um::kFlatMainPrizeTotal, "000012345").Set(um::kJumpMainPrizeTotal, "000000678");
  // The jump earned prize keeps its zeros from Horse, which is what the last column of block row
  // 28 expects.
  r.Set(um::kFlatEarnedPrizeTotal, "000022222");
  return r;
}

class RaceHorseStepTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so no files or messages carry over from
  // one test to the next.
  DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
};

TEST_F(RaceHorseStepTest, WritesListsBlocksTotalsAndSummaries) {
  const std::string runner = Runner("2019100001");
  const std::string leftOut = Horse("2019100003", "2", "1", "000");
  const std::string listed = Horse("2019100002", "9", "1", "005");
  // The records are written out of id order on purpose; the NEW file must come back as 1, 2, 3.
  data.WriteRecords("UM20200101.dat", {leftOut, runner, listed});
  data.Run(RaceHorseStep);

  EXPECT_EQ(data.ReadRecords("UM20200101NEW.dat", um::kLength), (std::vector<std::string>{runner, listed, leftOut}));
  // The deregistered horse without registered races is not listed.
  EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "\"2019100001\"\r\n\"2019100002\"\r\n");
  // The second value joins the deregistered flag and the race count: "1" and "005" give "1005".
  // The horse missing from KETTONUM still has its row here.
  EXPECT_EQ(data.ReadFile("KETTOMASSHO.dat"),
            "\"2019100001\",\"0012\"\r\n\"2019100002\",\"1005\"\r\n\"2019100003\",\"1000\"\r\n");
  ASSERT_EQ(data.form().HorseStatusTable.size(), 3u);
  EXPECT_EQ(data.form().HorseStatusTable[2], (std::array<std::string, 2>{"2019100003", "1000"}));
  EXPECT_EQ(data.host().eventsProcessed, 1);
  EXPECT_EQ(data.form().RecordCount, 3);
  // The last number equals RecordCount, which includes the horse left out of KETTONUM.
  EXPECT_EQ(data.status(), "UM 終わり  0 3");
  EXPECT_TRUE(data.host().messages.empty());

  // Block and totals of the runner.
  const auto block = Lines(data.ReadFile("KYOSOBA/2019100001.dat"));
  // 25 group rows, then one row of running styles and main prizes, the overall counts, the central
  // counts, and a row of four jump counts with the earned prizes.
  ASSERT_EQ(block.size(), 29u);
  EXPECT_EQ(block[0], R"("002","000","000","000","000","002")");
  EXPECT_EQ(block[25], R"("002","001","003","004","000012345","000000678")");
  EXPECT_EQ(block[26], R"("003","002","002","001","001","001")");
  EXPECT_EQ(block[28], R"("000","000","001","000","000022222","000000000")");
  const auto totals = Lines(data.ReadFile("KYOSOBAN/2019100001.dat"));
  ASSERT_EQ(totals.size(), 174u);
  EXPECT_EQ(totals[0], "2");
  EXPECT_EQ(totals[154], "12345");
  EXPECT_EQ(totals[156], "3");
  EXPECT_EQ(totals[170], "1");
  EXPECT_EQ(totals[172], "22222");

  const auto summaries = data.ReadRecords("OPTION1N/KYOSOBA.dat", hs::kLength);
  ASSERT_EQ(summaries.size(), 3u);
  const std::string& s = summaries[0];
  EXPECT_EQ(Text(s, hs::kHorseId), "2019100001");
  // Rates are scaled so that 100000 means all starts. 7 of 10 is expected as 069999 and not
  // 070000, which is what a single-precision 0.7, slightly below the true value, gives when cut
  // instead of rounded.
  EXPECT_EQ(Text(s, hs::kTop3RateAll), "069999");
  EXPECT_EQ(Text(s, hs::kTop3RateCentral), "050000");
  EXPECT_EQ(Text(s, hs::kCentralStarts), "000004");
  EXPECT_EQ(Text(s, hs::kJumpStarts), "000002");
  EXPECT_EQ(Text(s, hs::kFlatMainPrizeTotal), "000012345");
  EXPECT_EQ(Text(s, hs::kJumpMainPrizeTotal), "000000678");
  EXPECT_EQ(Text(s, hs::kFlatEarnedPrizeTotal), "000022222");
  EXPECT_EQ(Text(s, hs::kJumpEarnedPrizeTotal), "000000000");
  for (int g = 0; g < 25; ++g) {
    // Group 0 has 2 of 4 and group 6 has 1 of 2. Group 7 + 3 is going 3, after the seven track
    // groups, with 3 of 3. Groups without starts give zero.
    const char* want = g == 0 || g == 6 ? "050000" : g == 7 + 3 ? "100000" : "000000";
    EXPECT_EQ(Text(s, hs::Top3Rate(g)), want) << "group " << g;
  }
  EXPECT_EQ(Text(s, hs::kRunningStyleCode), "1200  ");  // (3 + 4) / (2 + 1)
  EXPECT_EQ(Text(s, hs::kRecordEnd), "\r\n");

  // The horse left out of the list still has its files and summary.
  EXPECT_TRUE(data.Exists("KYOSOBA/2019100003.dat"));
  EXPECT_TRUE(data.Exists("KYOSOBAN/2019100003.dat"));
  // After the id come four 6-digit rates and start counts (24), four 9-digit prizes (36) and 25
  // group rates of 6 digits (150).
  EXPECT_EQ(summaries[2],
            "2019100003" + std::string(24, '0') + std::string(36, '0') + std::string(150, '0') + "0000  \r\n");
}

TEST_F(RaceHorseStepTest, OnlyTheRecordTheSortLeavesFirstIsConsidered) {
  // Two records of one horse: the sort leaves raw record 2 first.
  data.WriteRecords("UM20200101.dat", {Horse("2019100001", "1"), Horse("2019100001", "0"), Horse("2019100002", "4")});
  data.Run(RaceHorseStep);
  // The first horse disappears entirely: its leading record has kind "0", and the duplicate of
  // kind "1" does not take its place.
  EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "\"2019100002\"\r\n");
  EXPECT_EQ(data.status(), "UM 終わり  0 1");
  EXPECT_FALSE(data.Exists("KYOSOBA/2019100001.dat"));
}

TEST_F(RaceHorseStepTest, RerunReplacesEveryOutput) {
  // The old file is five records long, so a rewrite that kept its tail would fail the size check
  // below.
  data.WriteRecords("OPTION1N/KYOSOBA.dat", {std::string(hs::kLength * 5, 'x')});
  data.WriteFile("KETTOMASSHO.dat", "old\r\n");
  data.WriteRecords("UM20200101.dat", {Runner("2019100001")});
  data.Run(RaceHorseStep);
  const std::string first = data.ReadFile("OPTION1N/KYOSOBA.dat");
  EXPECT_EQ(first.size(), static_cast<std::size_t>(hs::kLength));
  EXPECT_EQ(data.ReadFile("KETTOMASSHO.dat"), "\"2019100001\",\"0012\"\r\n");
  data.Run(RaceHorseStep);
  EXPECT_EQ(data.ReadFile("OPTION1N/KYOSOBA.dat"), first);
  // The table in memory must be replaced as well, not extended by each run.
  EXPECT_EQ(data.form().HorseStatusTable.size(), 1u);
}

// Tests that choose their own folders use TEST under another suite name, since googletest does not
// allow TEST and TEST_F in one suite.
TEST(RaceHorseStep, MissingRawFileLeavesEmptyListsAndNoSummaryFile) {
  DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
  data.WriteFile("OPTION1N/KYOSOBA.dat", "stale");
  data.Run(RaceHorseStep);
  EXPECT_EQ(data.status(), "UM 終わり  0 0");
  EXPECT_EQ(data.ReadFile("UM20200101NEW.dat"), "");
  EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "");
  EXPECT_EQ(data.ReadFile("KETTOMASSHO.dat"), "");
  // The stale summary file must be gone, not just emptied.
  EXPECT_FALSE(data.Exists("OPTION1N/KYOSOBA.dat"));
  EXPECT_TRUE(data.host().messages.empty());
}

// Without the block folder no block is written or read back: the summary
// holds zero texts; the step itself reports nothing (the form names the
// missing folder).
TEST(RaceHorseStep, WithoutBlockFolderTheValuesStayZero) {
  DataFolder data{"KYOSOBAN", "OPTION1N"};
  data.WriteRecords("UM20200101.dat", {Runner("2019100001")});
  data.Run(RaceHorseStep);
  const std::string s = data.ReadFile("OPTION1N/KYOSOBA.dat");
  EXPECT_EQ(Text(s, hs::kTop3RateAll), "000000");
  EXPECT_EQ(Text(s, hs::kFlatMainPrizeTotal), "000000000");
  // The totals are taken from the block as read back, not from the raw record, so even Runner's
  // counts end up as 174 zeros here.
  EXPECT_EQ(Lines(data.ReadFile("KYOSOBAN/2019100001.dat")), std::vector<std::string>(174, "0"));
  EXPECT_TRUE(data.host().messages.empty());
  EXPECT_EQ(data.status(), "UM 終わり  0 1");
}

// A horse id that cannot be a file name gets no block or totals file and
// zero statistics, and the step says so; the other horses are unaffected. A
// '"' cannot be listed: the list holds a blank in its place.
TEST(RaceHorseStep, UnusableHorseIdIsReported) {
  struct Case {
    std::string id, listed;
  } cases[] = {{"20191/0001", "20191/0001"}, {"20191\"0001", "20191 0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new folder for each case keeps the file names and the message count of one id out of the
    // next.
    DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
    data.WriteRecords("UM20200101.dat", {Runner(c.id.c_str()), Runner("2019100002")});
    data.Run(RaceHorseStep);
    const auto summaries = data.ReadRecords("OPTION1N/KYOSOBA.dat", hs::kLength);
    ASSERT_EQ(summaries.size(), 2u);
    // '/' and '"' sort before the digits.
    EXPECT_EQ(Text(summaries[0], hs::kHorseId), c.id);
    EXPECT_EQ(Text(summaries[0], hs::kTop3RateAll), "000000");
    EXPECT_EQ(Text(summaries[1], hs::kTop3RateAll), "069999");
    for (const char* folder : {"KYOSOBA", "KYOSOBAN"}) {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(data.Path(folder))) names.push_back(e.path().filename());
      EXPECT_EQ(names, std::vector<std::string>{"2019100002.dat"}) << folder;
    }
    // One message per horse, although both its block and its totals file are skipped.
    ASSERT_EQ(data.host().messages.size(), 1u);
    EXPECT_NE(data.host().messages[0].find("ファイル名にできません: " + c.id + "。この馬のファイルは書かれず、成績は 0 です"),
              std::string::npos)
        << data.host().messages[0];
    EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "\"" + c.listed + "\"\r\n\"2019100002\"\r\n");
  }
}

// Of horse ids whose file names differ only in case, the first keeps the
// files; the later one gets zero statistics, writes nothing over them, and
// is reported.
TEST_F(RaceHorseStepTest, HorseWhoseFileNameDiffersOnlyInCaseIsPassedOver) {
  // A reference run with the first horse alone. Uppercase letters sort before lowercase ones, so
  // AB00000001 comes first and keeps the files in the combined run too.
  DataFolder alone{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
  alone.WriteRecords("UM20200101.dat", {Runner("AB00000001")});
  alone.Run(RaceHorseStep);

  data.WriteRecords("UM20200101.dat", {Runner("AB00000001"), Horse("ab00000001")});
  data.Run(RaceHorseStep);
  for (const char* folder : {"KYOSOBA/", "KYOSOBAN/"}) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data.Path(folder))) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"AB00000001.dat"}) << folder;
    // The second horse has only zero counts, so any write of its data into these files would make
    // them differ from the reference.
    EXPECT_EQ(data.ReadFile(std::string(folder) + "AB00000001.dat"), alone.ReadFile(std::string(folder) + "AB00000001.dat"))
        << folder;
  }
  const auto summaries = data.ReadRecords("OPTION1N/KYOSOBA.dat", hs::kLength);
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(Text(summaries[0], hs::kTop3RateAll), "069999");
  // The horse passed over still has a summary record under its own id, at its sorted position.
  EXPECT_EQ(Text(summaries[1], hs::kHorseId), "ab00000001");
  EXPECT_EQ(Text(summaries[1], hs::kTop3RateAll), "000000");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("同じファイル名になります: ab00000001（AB00000001 と同じ）"), std::string::npos)
      << data.host().messages[0];
  // Both are still listed: each later step decides for its own list.
  EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "\"AB00000001\"\r\n\"ab00000001\"\r\n");
}

}  // namespace
}  // namespace kvl::conversion
