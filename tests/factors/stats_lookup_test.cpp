/*
 * Checks the look-up itself, without a factor on top: which record a key finds, what is left in
 * the buffer, and when a file is created or reported. Tests write files through StatsFixture and
 * mostly call its Find, which rebuilds the horse file, reads the current run and looks the key up.
 * The StatsLookup tests expect one behaviour with and without indexes; the StatsIndexes tests
 * cover what belongs to the indexes, such as reading a file once. An empty result means a failure,
 * distinct from kNotFound and kSkipped.
 */
#include "factors/stats_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "factors/stats_fixture.h"

namespace kvl::factors {
namespace {

namespace fs = std::filesystem;

// Every case holds for a press's index and for the plain scan alike.
class StatsLookup : public ::testing::TestWithParam<bool>, public StatsFixture {
 protected:
  void SetUp() override { Indexed(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(IndexedAndScanned, StatsLookup, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Indexed" : "Scanned"; });

// Serves jockey and trainer files alike. The code is passed in, not taken from the run, so that
// keys which must not match can be written; the rate is a mark to tell records with the same key
// apart.
std::string PersonWithRate(std::string_view code, std::string_view rate) {
  std::string record(person_stats::kLength, ' ');
  Put(record, person_stats::kPersonCode, code);
  Put(record, person_stats::kTurfTop3Rate[2], rate);
  return record;
}

TEST_P(StatsLookup, TheFirstRecordOfAKeyInFileOrderWins) {
  WriteStats(StatsFile::kJockey, PersonWithRate("00777", "000001") + PersonWithRate("01234", "000002") +
                                     PersonWithRate("01234", "000003"));
  EXPECT_EQ(Find(StatsFile::kJockey), StatsMatch::kFound);
  EXPECT_EQ(context.JockeyStatsRec, PersonWithRate("01234", "000002"));
}

TEST_P(StatsLookup, KeysMatchOnlyAsWholeFixedWidthTexts) {
  SetRun(ex::kJockeyCode, "A12 ");
  // Near misses of "A12  ": another letter case, a digit at the end, a shift by one blank, and a
  // tab in place of a blank. Trimming or folding case would turn some of them into matches.
  const char* others[] = {"a12  ", "A12 4", " A12 ", "A12 \t"};
  std::string file;
  for (const char* other : others) file += PersonWithRate(other, "000001");
  WriteStats(StatsFile::kJockey, file);
  EXPECT_EQ(Find(StatsFile::kJockey), StatsMatch::kNotFound);
  // "A12" was padded to "A12  ": the same text as the run's key.
  WriteStats(StatsFile::kTrainer, PersonWithRate("A12", "000009"));
  SetRun(ex::kTrainerCode, "A12  ");
  EXPECT_EQ(Find(StatsFile::kTrainer), StatsMatch::kFound);
}

// A key of zeros or blanks ends the look-up before the file is touched. No statistics file exists
// here, so a look-up that went on would create one, as the next test shows.
TEST_P(StatsLookup, ASkipKeyOpensNothingAndLeavesTheBuffer) {
  const struct {
    StatsFile file;
    records::Field runKey;
    const char* key;
  } cases[] = {
      {StatsFile::kJockey, ex::kJockeyCode, "00000"},       {StatsFile::kJockey, ex::kJockeyCode, ""},
      {StatsFile::kTrainer, ex::kTrainerCode, "00000"},     {StatsFile::kTrainer, ex::kTrainerCode, ""},
      {StatsFile::kHorse, ex::kHorseId, "0000000000"},      {StatsFile::kHorse, ex::kHorseId, ""},
      {StatsFile::kSire, ex::BlockBreedingNumber(0), "00000000"}, {StatsFile::kSire, ex::BlockBreedingNumber(0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(LayoutOf(c.file).path) + " [" + c.key + "]");
    SetRun(c.runKey, c.key);
    context.*LayoutOf(c.file).buffer = "stale";
    EXPECT_EQ(Find(c.file), StatsMatch::kSkipped);
    EXPECT_EQ(context.*LayoutOf(c.file).buffer, "stale");
    EXPECT_FALSE(fs::exists(HostPath(c.file)));
  }
}

TEST_P(StatsLookup, AMissingFileIsCreatedEmptyAtTheFirstLookUp) {
  ASSERT_FALSE(fs::exists(HostPath(StatsFile::kSire)));
  EXPECT_EQ(Find(StatsFile::kSire), StatsMatch::kNotFound);
  ASSERT_TRUE(fs::exists(HostPath(StatsFile::kSire)));
  EXPECT_EQ(fs::file_size(HostPath(StatsFile::kSire)), 0u);
  // A missing file counts as empty, not as a failure, so it is not listed.
  EXPECT_TRUE(indexes.UnreadableFiles().empty());
}

TEST_P(StatsLookup, AnEmptyFileFindsNothingAndLeavesTheBuffer) {
  WriteStats(StatsFile::kHorse, "");
  context.HorseSummaryRec = "stale";
  EXPECT_EQ(Find(StatsFile::kHorse), StatsMatch::kNotFound);
  EXPECT_EQ(context.HorseSummaryRec, "stale");
}

// A scan that finds nothing ends with the last record in the buffer, and the indexed look-up has
// to leave the same bytes.
TEST_P(StatsLookup, AKeyNotFoundLeavesTheLastRecordInTheBuffer) {
  WriteStats(StatsFile::kJockey, PersonWithRate("00001", "000001") + PersonWithRate("00002", "000002"));
  EXPECT_EQ(Find(StatsFile::kJockey), StatsMatch::kNotFound);
  EXPECT_EQ(context.JockeyStatsRec, PersonWithRate("00002", "000002"));
}

TEST_P(StatsLookup, ThePartialLastRecordCountsFromHalfItsLengthAndReadsAsBlanks) {
  // 228 bytes a record: half a record rounds to the even count.
  std::string other = Record(StatsFile::kHorse);
  Put(other, horse_summary::kHorseId, "2099999999");
  // Filled with x, so that bytes from the file can be told from the blanks that stand in for the
  // cut-off tail.
  std::string wanted(horse_summary::kLength, 'x');
  Put(wanted, horse_summary::kHorseId, "2010100001");
  const std::string blankTail(horse_summary::kLength - 114, ' ');
  const struct {
    const char* name;
    std::string bytes;
    std::optional<StatsMatch> match;
  } cases[] = {
      {"one and a half: two records", other + wanted.substr(0, 114), StatsMatch::kFound},
      {"two and a half: two records", other + other + wanted.substr(0, 114), StatsMatch::kNotFound},
      {"just over two and a half: three", other + other + wanted.substr(0, 115), StatsMatch::kFound},
      {"below a half: none", wanted.substr(0, 113), StatsMatch::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's own indexes would go on answering from the first case's file.
    StatsIndexes fresh(drive);  // a new press
    if (GetParam()) context.stats = &fresh;
    WriteStats(StatsFile::kHorse, c.bytes);
    context.HorseSummaryRec.clear();
    EXPECT_EQ(Find(StatsFile::kHorse), c.match);
    if (c.match == StatsMatch::kFound) {
      // What the file holds of its last record: 342 % 228 is 114 bytes in the first case, and 571
      // % 228 is 115 in the third.
      const std::size_t have = c.bytes.size() % horse_summary::kLength;
      EXPECT_EQ(context.HorseSummaryRec, wanted.substr(0, have) + std::string(horse_summary::kLength - have, ' '));
    }
  }
}

// The breeder file is scanned even with indexes on, so the second look-up sees a file written
// after the first one.
TEST_P(StatsLookup, AFileTheLiveFactorsDoNotReadIsScannedWhereItIsAndNeverCreated) {
  const StatsKey breeder{StatsFile::kBreeder, ex::kBreederCode, {}};
  SetRun(ex::kBreederCode, "123456");
  std::string record = "stale";
  EXPECT_EQ(Find(breeder, record), StatsMatch::kNotFound);
  EXPECT_EQ(record, "stale");
  EXPECT_FALSE(fs::exists(HostPath(StatsFile::kBreeder)));

  std::string wanted(breeder_owner_stats::kLength, ' ');
  Put(wanted, breeder_owner_stats::kBreederOwnerCode, "123456");
  Put(wanted, breeder_owner_stats::kTop3RateAll, "012000");
  WriteStats(StatsFile::kBreeder, wanted);
  EXPECT_EQ(Find(breeder, record), StatsMatch::kFound);
  EXPECT_EQ(record, wanted);
  EXPECT_TRUE(indexes.UnreadableFiles().empty());
}

TEST_P(StatsLookup, AFileThatCannotBeReadFailsTheLookUp) {
  fs::create_directory(HostPath(StatsFile::kTrainer));  // not a file
  EXPECT_FALSE(Find(StatsFile::kTrainer));
  // Asked again because the failure must persist and, with indexes, still be listed once.
  EXPECT_FALSE(Find(StatsFile::kTrainer));
  if (GetParam()) {
    ASSERT_EQ(indexes.UnreadableFiles().size(), 1u);
    EXPECT_EQ(indexes.UnreadableFiles()[0].file, "C:\\KVLQM7DPROJECT\\CHOKYOSEISEI.dat");
    EXPECT_FALSE(indexes.UnreadableFiles()[0].why.empty());
  }
  // The other files are unaffected.
  WriteStats(StatsFile::kJockey, PersonWithRate("01234", "000001"));
  EXPECT_EQ(Find(StatsFile::kJockey), StatsMatch::kFound);
}

TEST(StatsIndexes, AFileLargerThanAnIndexHoldsFailsTheLookUp) {
  StatsFixture f;
  f.Indexed(true);
  f.WriteStats(StatsFile::kTrainer, "");
  // One tebibyte in length without the data being written. The empty file comes first because
  // resize_file needs an existing one.
  fs::resize_file(f.HostPath(StatsFile::kTrainer), std::uintmax_t{1} << 40);  // sparse
  EXPECT_FALSE(f.Find(StatsFile::kTrainer));
  ASSERT_EQ(f.indexes.UnreadableFiles().size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this tests the message's
  // prefix and leaves the rest open.
  EXPECT_EQ(f.indexes.UnreadableFiles()[0].why.rfind("レコードが多すぎます: C:\\KVLQM7DPROJECT\\CHOKYOSEISEI.dat", 0),
            0u)
      << f.indexes.UnreadableFiles()[0].why;
}

TEST(StatsIndexes, ReadEachFileOnceAPress) {
  StatsFixture f;
  f.Indexed(true);
  f.WriteStats(StatsFile::kJockey, PersonWithRate("01234", "000001"));
  ASSERT_EQ(f.Find(StatsFile::kJockey), StatsMatch::kFound);
  // The file changes on disk, but these indexes have already read it, so the old rate 000001 is
  // still expected below.
  f.WriteStats(StatsFile::kJockey, PersonWithRate("01234", "000002"));
  ASSERT_EQ(f.Find(StatsFile::kJockey), StatsMatch::kFound);
  EXPECT_EQ(f.context.JockeyStatsRec, PersonWithRate("01234", "000001"));

  StatsIndexes nextPress(f.drive);
  f.context.stats = &nextPress;
  ASSERT_EQ(f.Find(StatsFile::kJockey), StatsMatch::kFound);
  EXPECT_EQ(f.context.JockeyStatsRec, PersonWithRate("01234", "000002"));
}

TEST(StatsIndexes, ListEachUnreadableFileOnceInTheOrderItFailed) {
  StatsFixture f;
  f.Indexed(true);
  fs::create_directory(f.HostPath(StatsFile::kSire));
  fs::create_directory(f.HostPath(StatsFile::kJockey));
  EXPECT_FALSE(f.Find(StatsFile::kSire));
  EXPECT_FALSE(f.Find(StatsFile::kJockey));
  // A repeated failure neither adds an entry nor moves the sire file behind the jockey file.
  EXPECT_FALSE(f.Find(StatsFile::kSire));
  ASSERT_EQ(f.indexes.UnreadableFiles().size(), 2u);
  EXPECT_EQ(f.indexes.UnreadableFiles()[0].file, "C:\\KVLQM7DPROJECT\\OPTION1N\\STALLION.dat");
  EXPECT_EQ(f.indexes.UnreadableFiles()[1].file, "C:\\KVLQM7DPROJECT\\KISHUSEISEI.dat");
}

// Look-ups of one press from several contexts come in any order; the files
// are listed as one thread would have met them, by the least order that
// looked each up.
TEST(StatsIndexes, ListUnreadableFilesInTheOrderOfOneThread) {
  constexpr auto kSire = StatsFile::kSire, kJockey = StatsFile::kJockey;
  // Orders compare from the left. In the second case the sire file is looked up at {2, 1, 12} and
  // then at {1, 1, 15}; the lesser counts and precedes the jockey file's {1, 3, 9}, so the sire
  // file is listed first.
  const struct {
    const char* name;
    std::vector<std::pair<StatsFile, LookUpOrder>> lookUps;  // as they come
    std::vector<StatsFile> listed;
  } cases[] = {
      {"the later horse came first", {{kSire, {2, 1, 12}}, {kJockey, {1, 3, 9}}}, {kJockey, kSire}},
      {"an earlier look-up came last", {{kSire, {2, 1, 12}}, {kJockey, {1, 3, 9}}, {kSire, {1, 1, 15}}}, {kSire, kJockey}},
      {"the same run", {{kSire, {1, 1, 15}}, {kJockey, {1, 1, 9}}}, {kJockey, kSire}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StatsFixture f;
    fs::create_directory(f.HostPath(kSire));
    fs::create_directory(f.HostPath(kJockey));
    std::string record;
    // Calls the indexes directly so that the order can be given by hand. The key is arbitrary,
    // since the file fails before a record can be compared.
    for (const auto& [file, order] : c.lookUps) EXPECT_FALSE(f.indexes.Find(file, "x", record, order));
    std::vector<std::string> listed, expected;
    for (const auto& u : f.indexes.UnreadableFiles()) listed.push_back(u.file);
    for (const StatsFile file : c.listed) expected.push_back(platform::DosPath(LayoutOf(file).path).Spelling());
    EXPECT_EQ(listed, expected);
  }
}

}  // namespace
}  // namespace kvl::factors
