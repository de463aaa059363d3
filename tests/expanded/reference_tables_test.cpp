/*
 * Checks the lookup tables by writing input files into a data folder, loading them, and comparing
 * rows, cells and lookups. Rows count from 1, so a lookup can return 0 for no match, and where a
 * key occurs more than once the last row wins. The horse table needs a FoalOrders built
 * beforehand, because one of its columns comes from the dams' files and not from the horse record.
 * The tests also fix what happens at the edges: missing files, part records, short lines and names
 * that clash.
 */
#include "expanded/reference_tables.h"

#include <gtest/gtest.h>

#include "expanded/fixture.h"

namespace kvl::expanded {
namespace {

using testing::DataFolder;

TEST(FoalOrders, TheLastRecordOfTheHorseInItsDamsFilePlus100LastTwoDigits) {
  DataFolder data;
  // One hundred records, so that a number of three digits is reached; the ones overwritten below
  // are the only ones that can match.
  std::vector<std::string> dam(100, testing::Offspring("9999999999"));
  dam[2] = testing::Offspring("0000000003");                      // record 3
  dam[1] = dam[4] = testing::Offspring("0000000025");             // records 2 and 5
  dam[99] = testing::Offspring("0000000100");                     // record 100
  data.Write("HAHAHAN/DAM00001.dat", testing::Join(dam));
  FoalOrders orders(data.drive);
  struct Case {
    std::string dam, horse, want;
  };
  // The order is the record number plus 100, cut to its last two digits: record 3 gives 103 and
  // "03". Record 100 gives 200 and so "00", the same text as for a horse that is not found, 0 plus
  // 100. An empty text is different: it means the dam's file could not be named.
  const std::vector<Case> cases = {
      {"DAM00001", "0000000007", "00"},  // not among the offspring
      {"DAM00001", "0000000003", "03"},
      {"DAM00001", "0000000025", "05"},
      {"DAM00001", "0000000100", "00"},
      {"NODAMFIL", "0000000003", "00"},  // no file: created empty
      {"BAD/NAME", "0000000003", ""},    // cannot name a file: no order at all
  };
  for (const Case& c : cases) EXPECT_EQ(orders.Of(c.dam, c.horse), c.want) << c.dam << " " << c.horse;
  EXPECT_TRUE(data.Exists("HAHAHAN/NODAMFIL.dat"));
  // Looking up a dam without a file leaves an empty file behind, so a lookup is not free of
  // effects on the disk.
  EXPECT_EQ(data.Read("HAHAHAN/NODAMFIL.dat"), "");
}

// A dam whose file name differs only in case from that of a dam asked for
// before it gives no order, never one from the other dam's file, and is said.
TEST(FoalOrders, ALaterDamDifferingOnlyInCaseGivesNoOrder) {
  DataFolder data;
  data.Write("HAHAHAN/DAM0000A.dat", testing::Join({testing::Offspring("0000000001"), testing::Offspring("0000000002")}));
  FoalOrders orders(data.drive);
  EXPECT_EQ(orders.Of("DAM0000A", "0000000001"), "01");
  // This horse is record 2 of the other dam's file, so reading that file by mistake would give
  // "02" here and not an empty text.
  EXPECT_EQ(orders.Of("dam0000a", "0000000002"), "");
  // The refusal leaves the first dam as she was: her name still gives orders, and only the later
  // spelling is recorded as a failure.
  EXPECT_EQ(orders.Of("DAM0000A", "0000000002"), "02");
  ASSERT_EQ(orders.failures().size(), 1u);
  EXPECT_EQ(orders.failures()[0].why(), "同じファイル名になります: dam0000a（DAM0000A と同じ）。この母の産駒の第何子は空です");
}

TEST(FoalOrders, EachDamsFileIsReadOnceABuild) {
  DataFolder data;
  data.Write("HAHAHAN/DAM00001.dat", testing::Join({testing::Offspring("0000000001")}));
  FoalOrders orders(data.drive);
  EXPECT_EQ(orders.Of("DAM00001", "0000000001"), "01");
  // A file changed under a running build does not change its answers.
  data.Write("HAHAHAN/DAM00001.dat", testing::Join({testing::Offspring("X"), testing::Offspring("0000000001")}));
  EXPECT_EQ(orders.Of("DAM00001", "0000000001"), "01");
  // What was read is kept by the FoalOrders object, so a new one reads the changed file, where the
  // horse has moved to record 2. One object should therefore serve one build.
  EXPECT_EQ(FoalOrders(data.drive).Of("DAM00001", "0000000001"), "02");
}

TEST(HorseTable, ColumnsFromTheHorseRecordWithTheFoalOrder) {
  DataFolder data;
  testing::Horse h{"0000000001"};
  data.Write("UMOPTION1NNEW.dat", testing::HorseRecord(h));
  data.Write("HAHAHAN/DAM00001.dat", testing::Join({testing::Offspring("x"), testing::Offspring("0000000001")}));
  FoalOrders orders(data.drive);
  // The table is taken out by value, because the result that holds it ends with this statement.
  const ReferenceTable t = *LoadHorseTable(data.drive, orders);
  ASSERT_EQ(t.count(), 1);
  // The columns do not follow the order of the pedigree entries: 2, 3 and 4 hold entries 0, 1 and
  // 5, while 9, 10 and 11 hold entries 13, 2 and 3. Column 8 is the foal order, "02" because the
  // horse is the second record of its dam's file. Short places come back padded to 20 bytes.
  const std::vector<std::string> want = {"0000000001", "20020415", "SIRE0001", "DAM00001", "DD000005",
                                         "BRD001",     testing::Padded("Hokkaido", 20), testing::Padded("Region", 20),
                                         "02",         "P1300013", "SS000002", "SD000003"};
  for (int c = 0; c < t.columns(); ++c) EXPECT_EQ(t.Text(1, c), want[static_cast<std::size_t>(c)]) << "column " << c;
  EXPECT_EQ(t.Text(0, 0), "");  // row 0 holds nothing
}

// No rows is a normal result here, not a failure: each loader still returns a table that can be
// used.
TEST(ReferenceTables, AMissingInputIsCreatedEmptyAndGivesNoRows) {
  DataFolder data;
  FoalOrders orders(data.drive);
  EXPECT_EQ(LoadHorseTable(data.drive, orders)->count(), 0);
  EXPECT_EQ(LoadBreedingTable(data.drive)->count(), 0);
  EXPECT_EQ(LoadJockeyTable(data.drive)->count(), 0);
  EXPECT_EQ(LoadRaceTable(data.drive)->count(), 0);
  for (const char* input : {"UMOPTION1NNEW.dat", "HNOPTION1NNEW.dat", "KSOPTION1NNEW.dat", "RAOPTION1NNEW.dat"})
    EXPECT_EQ(data.Read(input), "") << input;
}

TEST(RaceTable, TheKeyIsCourseYearDayAndNumberAndTheLaterRaceWins) {
  DataFolder data;
  const testing::RaceKey key{"05", "2005", "0612", "11"};
  data.Write("RAOPTION1NNEW.dat", testing::Join({testing::Race(key, 1, "01", "02"), testing::Race({"06", "2005", "0612", "11"}, 2),
                                                 testing::Race(key, 3, "03", "08")}));
  const ReferenceTable t = *LoadRaceTable(data.drive);
  // Races with the same key all keep their rows; the later one wins only in the lookup.
  ASSERT_EQ(t.count(), 3);
  // The two literals join into one text, "052005061211".
  EXPECT_EQ(t.Text(1, 0), "05200506121" "1");
  EXPECT_EQ(t.LastRowOf("052005061211"), 3);  // meeting and day numbers are not part of the key
  EXPECT_EQ(t.LastRowOf("062005061211"), 2);
  EXPECT_EQ(t.LastRowOf("072005061211"), 0);
  // Columns 1-87 hold the race fields, column 87 the weekday code.
  const std::string race = testing::Race(key, 3);
  EXPECT_EQ(t.Text(3, 11), race.substr(records::ra::kDistance.offset, 4));
  EXPECT_EQ(t.Text(3, 87), race.substr(records::ra::kWeekdayCode.offset, 1));
}

TEST(RaceTable, APartRecordAtTheEndCountsFromHalfARecord) {
  DataFolder data;
  const std::string race = testing::Race({"05", "2005", "0612", "11"}, 1);
  // Half a race record lies above 600 bytes and not above 700, so the 700 extra bytes make a
  // second row and the 600 below do not.
  data.Write("RAOPTION1NNEW.dat", race + race.substr(0, 700));
  EXPECT_EQ(LoadRaceTable(data.drive)->count(), 2);
  data.Write("RAOPTION1NNEW.dat", race + race.substr(0, 600));
  EXPECT_EQ(LoadRaceTable(data.drive)->count(), 1);
  // The horse and breeding tables take whole records only.
  data.Write("HNOPTION1NNEW.dat", testing::BreedingRecord("A", "1", "x") + std::string(200, ' '));
  EXPECT_EQ(LoadBreedingTable(data.drive)->count(), 1);
}

TEST(MarketPriceTable, ColumnsOfALineAndTheLastLineOfAHorse) {
  const std::string line =
      testing::MarketLine("0000000001", "M00001", "Organiser", "Sale name", "20030710", "20030712", "1", "0012000000");
  // The line is passed without its CR LF, hence the two bytes taken off its end.
  const MarketRow row = CutMarketLine(std::string_view(line).substr(0, line.size() - 2));
  EXPECT_EQ(row.horseId, "0000000001");
  EXPECT_EQ(row.sale[MarketRow::kSaleCode], "M00001");
  EXPECT_EQ(row.sale[MarketRow::kSaleOrganiser], testing::Padded("Organiser", 40));
  EXPECT_EQ(row.sale[MarketRow::kSaleStartDate], "20030710");
  EXPECT_EQ(row.sale[MarketRow::kSaleEndDate], "20030712");
  EXPECT_EQ(row.sale[MarketRow::kSaleAge], "1");
  EXPECT_EQ(row.sale[MarketRow::kSalePrice], "0012000000");
  // A short line gives short and empty texts.
  const MarketRow shortRow = CutMarketLine(std::string_view(line).substr(0, 100));
  EXPECT_EQ(shortRow.sale[MarketRow::kSaleName].size(), 9u);  // bytes 91-99
  EXPECT_EQ(shortRow.sale[MarketRow::kSaleStartDate], "");
}

TEST(MarketPriceTable, LoadsEveryLineWithoutABound) {
  DataFolder data;
  std::string lines;
  // Line i becomes row i + 1. All lines but the last belong to one horse, so her last row is 40000
  // and the other horse's only row is 40001. A table that stopped at a round 40000 would lose
  // exactly that row.
  for (int i = 0; i < 40001; ++i)
    lines += testing::MarketLine(i == 40000 ? "0000000001" : "0000000002", "M" + std::to_string(i % 100000), "o", "n",
                                 "20030710", "20030712", "1", "100");
  data.Write("HSOPTION1NLONG.dat", lines);
  auto t = LoadMarketPriceTable(data.drive);
  // Stops the test here with the reason if loading failed, before the table is used.
  ASSERT_TRUE(t) << t.why();
  EXPECT_EQ(t->count(), 40001);
  EXPECT_EQ(t->LastRowOf("0000000001"), 40001);
  EXPECT_EQ(t->LastRowOf("0000000002"), 40000);
  EXPECT_EQ(t->Row(40001).sale[MarketRow::kSaleCode], "M40000");
}

TEST(MarketPriceTable, AMissingInputGivesAnEmptyTable) {
  DataFolder data;
  auto t = LoadMarketPriceTable(data.drive);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->count(), 0);
  // Unlike the inputs of the other tables, a missing market file is not created.
  EXPECT_FALSE(data.Exists("HSOPTION1NLONG.dat"));
}

}  // namespace
}  // namespace kvl::expanded
