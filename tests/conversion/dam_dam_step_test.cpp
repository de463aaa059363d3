#include "conversion/dam_dam_step.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conversion/offspring_stats.h"
#include "pedigree_fixture.h"

namespace kvl::conversion {
namespace {

namespace os = formats::offspring_stats;
using testing::DataFolder;
using testing::IdLines;
using testing::Lines;
using testing::Offspring;
using testing::RaceHorse;

void WriteData(const DataFolder& data) {
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300002"),
                                       Offspring("2019100002", "1", "11100001", "22200002", "33300001"),
                                       Offspring("2019100003", "1", "11100001", "22200003", "33300002")});
  data.WriteRecords("UM20200101NEW.dat", {RaceHorse("2019100001", "11100001", "33300002"),
                                          RaceHorse("2019100002", "11100001", "33300001")});
  data.WriteFile("SK20200101NEW.dat", "new");
  // What the sire step left: the dam list, statistics of an earlier run.
  data.WriteFile("HAHAHANNUM20200101.dat", IdLines({"22200001", "22200002", "22200003"}));
  data.WriteFile("OPTION1N/HAHAUMA.dat", "earlier");
}

// The list of the dams' dams takes the dam list's place.
TEST(DamDamStep, ReplacesTheDamListWithTheDamsDams) {
  DataFolder data{"HAHA", "HAHAN", "OPTION1N"};
  WriteData(data);
  data.Run(DamDamStep);
  EXPECT_TRUE(data.host().messages.empty());
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33300002"}));
  const auto records = data.ReadRecords("OPTION1N/HAHAUMA.dat", os::kLength);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].substr(0, 8), "33300001");
  EXPECT_EQ(records[1].substr(0, 8), "33300002");
  EXPECT_EQ(data.status(), "SK 終わり  2");
}

// Each failure ends the step where it happens and says which stage and what
// failed; the files keep what the step had written up to there.
struct FailureCase {
  const char* name;
  std::function<void(DataFolder&)> spoil;
  const char* stage;
  const char* what;
  std::function<void(const DataFolder&)> check;
};

const FailureCase kFailures[] = {
    {"NoNewFileOfTheSireStep",
     [](DataFolder& d) { std::filesystem::remove(d.Path("SK20200101NEW.dat")); }, "重複除去", "SK20200101NEW.dat",
     [](const DataFolder& d) {
       EXPECT_FALSE(d.Exists("SK20200101NEW.dat"));
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"22200001", "22200002", "22200003"}));
     }},
    {"NoRawOffspring", [](DataFolder& d) { d.WriteFile("SK20200101.dat", ""); }, "重複除去", "SK20200101.dat",
     [](const DataFolder& d) {
       EXPECT_EQ(d.ReadFile("SK20200101NEW.dat"), "new");
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"22200001", "22200002", "22200003"}));
     }},
    {"NoBlockFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("HAHA")); }, "ブロック", "HAHA",
     [](const DataFolder& d) {
       EXPECT_EQ(d.ReadFile("SK20200101NEW.dat").size(), 3u * records::sk::kLength);
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33300002"}));
       EXPECT_EQ(d.ReadFile("OPTION1N/HAHAUMA.dat"), "earlier");
     }},
    {"UnusableListedNumber",
     [](DataFolder& d) {
       d.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                         Offspring("2019100002", "1", "11100001", "22200002", "33\\00002")});
     },
     "ブロック", "33\\00002",
     [](const DataFolder& d) {
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33\\00002"}));
       // The file of the number before it is written.
       EXPECT_EQ(Lines(d.ReadFile("HAHA/33300001.dat")).size(), 29u);
     }},
    {"UnusableNumberOfAHorse",
     [](DataFolder& d) {
       d.WriteRecords("UM20200101NEW.dat", {RaceHorse("2019100001", "11100001", "33300002"),
                                            RaceHorse("2019100002", "11100001", "3330000\x01"),
                                            RaceHorse("2019100003", "11100001", "33300002")});
     },
     "ブロック", "HAHA",
     [](const DataFolder& d) {
       // The horse before it has its block, the one after it not.
       EXPECT_EQ(Lines(d.ReadFile("HAHA/33300002.dat")).size(), 29u);
       EXPECT_EQ(d.ReadFile("OPTION1N/HAHAUMA.dat"), "earlier");
     }},
    {"NoTotalsFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("HAHAN")); }, "集計", "HAHAN",
     [](const DataFolder& d) {
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33300002"}));
       EXPECT_EQ(Lines(d.ReadFile("HAHA/33300002.dat")).size(), 29u);
       EXPECT_EQ(d.ReadFile("OPTION1N/HAHAUMA.dat"), "earlier");
     }},
    {"NoStatisticsFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("OPTION1N")); }, "統計レコード",
     "HAHAUMA.dat", [](const DataFolder& d) { EXPECT_EQ(Lines(d.ReadFile("HAHAN/33300001.dat")).size(), 174u); }},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DamDamFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DamDamFailureTest, EndsAtTheFirstFailureAndSaysSo) {
  const FailureCase& c = GetParam();
  DataFolder data{"HAHA", "HAHAN", "OPTION1N"};
  WriteData(data);
  c.spoil(data);
  data.Run(DamDamStep);

  ASSERT_EQ(data.host().messages.size(), 1u);
  const std::string& message = data.host().messages[0];
  EXPECT_NE(message.find(std::string("段階: ") + c.stage), std::string::npos) << message;
  EXPECT_NE(message.find(c.what), std::string::npos) << message;
  EXPECT_NE(message.find("「SK/HN」の前に「SK（父産駒）」をもう一度実行してください"), std::string::npos) << message;
  EXPECT_EQ(data.status(), "Text1");
  c.check(data);
}

INSTANTIATE_TEST_SUITE_P(Failures, DamDamFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvl::conversion
