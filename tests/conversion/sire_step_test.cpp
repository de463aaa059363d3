#include "conversion/sire_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/offspring_stats_fill.h"
#include "pedigree_fixture.h"

namespace kvl::conversion {
namespace {

namespace os = formats::offspring_stats;
namespace um = records::um;
using testing::DataFolder;
using testing::IdLines;
using testing::Lines;
using testing::Offspring;
using testing::RaceHorse;
using testing::RecordBuilder;
using testing::SetCounts;
using testing::Text;

RecordBuilder Winner(const char* id, const char* sire) {
  RecordBuilder r = RaceHorse(id, sire, "33300001");
  SetCounts(r, um::kPlacingsAll, {1, 0, 0, 0, 0, 1});
  return r;
}

class SireStepTest : public ::testing::Test {
 protected:
  DataFolder data{"SHUBOBA", "SHUBOBAN", "OPTION1N"};
};

// Both lists come from every raw record: duplicates, dropped records and
// other data kinds included.
TEST_F(SireStepTest, ListsEveryDamAndSireOfTheRawFileOnce) {
  data.WriteRecords("SK20200101.dat", {
                                          Offspring("2019100002", "1", "11100002", "22200009", "33300001"),
                                          Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                          Offspring("2019100001", "2", "11100003", "22200005", "33300001"),
                                          Offspring("2019100003", "0", "11100004", "22200001", "33300001"),
                                          Offspring("2019100004", "1", "        ", "00000000", "33300001"),
                                      });
  data.WriteFile("HAHAHANNUM20200101.dat", "old\r\n");
  data.Run(SireStep);
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"00000000", "22200001", "22200005", "22200009"}));
  EXPECT_EQ(data.ReadFile("TITIHANNUM20200101.dat"), IdLines({"        ", "11100001", "11100002", "11100003", "11100004"}));
  // Every listed sire gets a record, the blank number too.
  EXPECT_EQ(data.ReadRecords("OPTION1N/STALLION.dat", os::kLength).size(), 5u);
  EXPECT_TRUE(data.Exists("SHUBOBA/        .dat"));
  EXPECT_EQ(data.status(), "SK 終わり  0");
  EXPECT_TRUE(data.host().messages.empty());
}

// A sire whose files cannot be named gets a record of zeros at its line,
// never the values of the sire before it, and the step says so once.
TEST_F(SireStepTest, SireThatCannotBeAFileNameGetsZerosAndIsReported) {
  const char* unusable = "11\\00009";  // sorts last
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                       Offspring("2019100002", "1", unusable, "22200002", "33300001"),
                                       Offspring("2019100003", "1", "11200001", "22200002", "33300001")});
  data.WriteRecords("UM20200101NEW.dat", {Winner("2019100001", "11100001"), Winner("2019100002", unusable),
                                          Winner("2019100003", "11200001")});
  data.Run(SireStep);
  const auto records = data.ReadRecords("OPTION1N/STALLION.dat", os::kLength);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Text(records[0], os::kTop3RateAll), "050000");
  EXPECT_EQ(Text(records[1], os::kTop3RateAll), "050000");
  EXPECT_EQ(records[2], unusable + std::string(36 + 36 + 150 + 12 + 150, '0') + "0000  \r\n");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_EQ(data.host().messages[0], "ファイル名にできません: 11\\00009。この種牡馬のブロックと集計は書かれていません");
}

// Of sire numbers whose file names differ only in case, the first listed
// keeps the files; a later listed one gets a record of zeros at its line,
// one that is not listed adds nothing to the first one's file; both said.
TEST_F(SireStepTest, SireWhoseFileNameDiffersOnlyInCaseIsPassedOver) {
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "77AB0001", "22200001", "33300001"),
                                       Offspring("2019100002", "1", "77ab0001", "22200002", "33300001")});
  data.WriteRecords("UM20200101NEW.dat", {Winner("2019100001", "77AB0001"), Winner("2019100002", "77ab0001"),
                                          Winner("2019100003", "77ab0001"), Winner("2019100004", "77Ab0001")});
  data.Run(SireStep);
  EXPECT_EQ(data.ReadFile("TITIHANNUM20200101.dat"), IdLines({"77AB0001", "77ab0001"}));
  for (const char* folder : {"SHUBOBA", "SHUBOBAN"}) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data.Path(folder))) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"77AB0001.dat"}) << folder;
  }
  EXPECT_EQ(Lines(data.ReadFile("SHUBOBA/77AB0001.dat")).size(), 29u);  // its own horse's block only
  const auto records = data.ReadRecords("OPTION1N/STALLION.dat", os::kLength);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Text(records[0], os::kTop3RateAll), "050000");
  EXPECT_EQ(records[1], OffspringStats("77ab0001", formats::PerformanceValues()));
  ASSERT_EQ(data.host().messages.size(), 1u);
  const std::string& message = data.host().messages[0];
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;  // one line each
  for (const char* variant : {"77ab0001", "77Ab0001"})
    EXPECT_NE(message.find(std::string("同じファイル名になります: ") + variant + "（77AB0001 と同じ）。"
                                                                            "この種牡馬のブロックと集計は書かれていません"),
              std::string::npos)
        << message;
  EXPECT_EQ(data.status(), "SK 終わり  4");
}

// Without raw offspring no sire is listed, yet every horse's block still
// goes to its sire's file.
TEST_F(SireStepTest, MissingOffspringFileListsNothing) {
  data.WriteFile("OPTION1N/STALLION.dat", std::string(os::kLength, 'x'));
  data.WriteRecords("UM20200101NEW.dat", {Winner("2019100001", "11100001")});
  data.Run(SireStep);
  EXPECT_EQ(data.ReadFile("SK20200101NEW.dat"), "");
  EXPECT_EQ(data.ReadFile("TITIHANNUM20200101.dat"), "");
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), "");
  EXPECT_TRUE(data.Exists("OPTION1N/STALLION.dat"));
  EXPECT_EQ(data.ReadFile("OPTION1N/STALLION.dat"), "");
  EXPECT_EQ(Lines(data.ReadFile("SHUBOBA/11100001.dat")).size(), 29u);
  EXPECT_EQ(data.status(), "SK 終わり  1");
  EXPECT_TRUE(data.host().messages.empty());
}

// Without the totals folder no sire's totals can be read back: every record
// holds zeros (the main form names the missing folder).
TEST(SireStep, WithoutTotalsFolderEveryRecordHoldsZeros) {
  DataFolder data{"SHUBOBA", "OPTION1N"};
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                       Offspring("2019100002", "1", "11100002", "22200002", "33300001")});
  data.WriteRecords("UM20200101NEW.dat", {Winner("2019100001", "11100001"), Winner("2019100002", "11100002")});
  data.Run(SireStep);
  const auto records = data.ReadRecords("OPTION1N/STALLION.dat", os::kLength);
  ASSERT_EQ(records.size(), 2u);
  for (const std::string& r : records) EXPECT_EQ(Text(r, os::kTop3RateAll), "000000");
  EXPECT_EQ(Lines(data.ReadFile("SHUBOBA/11100002.dat")).size(), 29u);
  EXPECT_TRUE(data.host().messages.empty());
}

}  // namespace
}  // namespace kvl::conversion
