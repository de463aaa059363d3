// The preparation program run from its command line: the main form's button
// opens the expanded-data form, whose steps and list then answer the words.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "expanded/fixture.h"
#include "support/lines.h"
#include "support/program_run.h"

namespace kvl::expanded {
namespace {

using Outcome = kvl::testing::ProgramOutcome;
using kvl::testing::Lines;

TEST(KvlprepHeadless, OpensTheFormBuildsListsAndShowsAHorse) {
  testing::DataFolder data;
  const std::string id = "0000000001";
  const testing::RaceKey race1{"05", "2005", "0612", "11"}, race2{"06", "2006", "0101", "02"};
  data.Write("KETTONUM20200101.dat", testing::IdList({id}));
  data.Write("KETTONUM20200101Q.dat", testing::IdList({id}));
  data.Entries(id, {testing::Entry(id, race1, "J0001", 1), testing::Entry(id, race2, "J0001", 2)});
  std::string race = testing::Race(race1, 3);
  testing::Set(race, records::ra::kDistance, "1600");
  data.Write("RAOPTION1NNEW.dat", race);
  data.Write("UMOPTION1NNEW.dat", testing::HorseRecord(testing::Horse{id}));
  data.Write("HSOPTION1NLONG.dat", testing::MarketLine(id, "M00001", "o", "n", "20030710", "20030712", "1", "100"));
  data.Write("HAHAHAN/DAM00001.dat", testing::Join({testing::Offspring(id)}));

  const Outcome r = kvl::testing::RunKvlprepHeadless(data.dir.path(), "expd calc show List1=0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out, "\n");
  ASSERT_EQ(lines.size(), 2u + 129u) << r.out;
  EXPECT_EQ(lines[0], "終わり");
  EXPECT_EQ(lines[1], "終わり");
  EXPECT_EQ(lines[2], "\t前 1走\t前 2走");
  EXPECT_EQ(lines[3], "レコードスペック\t" + testing::Text(testing::Entry(id, race2, "J0001", 2), {0, 2}) + "\t" +
                          testing::Text(testing::Entry(id, race1, "J0001", 1), {0, 2}));
  EXPECT_EQ(lines[2 + 77], "距離(m)\t    \t1600");  // the later run's race is missing
  EXPECT_EQ(lines[2 + 121], "第何子\t01\t01");
  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + id + "EX.dat").size(), 2u * 1325u);
  EXPECT_TRUE(data.Exists("KIJUNTIME.dat"));
}

TEST(KvlprepHeadless, TheFormOpensWithoutTheMarketInput) {
  testing::DataFolder data;
  const Outcome r = kvl::testing::RunKvlprepHeadless(data.dir.path(), "KVLQM7DEXPD calc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "終わり\n");
}

// Two programs on one data folder: while one holds it, a step of the other
// does nothing, says so, and its later words are not run.
TEST(KvlprepHeadless, AStepWaitsForTheOtherProgramsStep) {
  testing::DataFolder data;
  data.Write("RA20200101.dat", "");
  const int other = ::open(data.Path(".kvl.lock").c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const Outcome r = kvl::testing::RunKvlprepHeadless(data.dir.path(), "ra expd calc");
  ::close(other);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "データフォルダは別のプログラムが使用中です: " + data.Path("").parent_path().string() + "\n");
  EXPECT_FALSE(data.Exists("RA20200101NEW.dat"));
  EXPECT_EQ(kvl::testing::RunKvlprepHeadless(data.dir.path(), "ra").status, 0);
  EXPECT_TRUE(data.Exists("RA20200101NEW.dat"));
}

}  // namespace
}  // namespace kvl::expanded
