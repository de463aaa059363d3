/*
 * Runs the dam's-dam step on small data folders and checks the files, the status and the messages
 * it leaves. WriteData lays out the input of a good run together with recognisable leftovers such
 * as "new" and "earlier", so a check can tell a file the step rewrote from one it did not reach.
 * One plain test covers the good run. Two tables drive the rest: kFailures spoils that folder
 * before the step starts, and kPassedOver replaces its offspring and horses with numbers that get
 * no file of their own. In both tables the folder must be written first and changed afterwards.
 */
#include "conversion/dam_dam_step.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conversion/offspring_stats_fill.h"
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
  // 33300002 comes first and twice here, so the expected list 33300001, 33300002 shows both the
  // sorting and the dropping of duplicates.
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300002"),
                                       Offspring("2019100002", "1", "11100001", "22200002", "33300001"),
                                       Offspring("2019100003", "1", "11100001", "22200003", "33300002")});
  data.WriteRecords("UM20200101NEW.dat", {RaceHorse("2019100001", "11100001", "33300002"),
                                          RaceHorse("2019100002", "11100001", "33300001")});
  // The step needs this file to exist, as the case NoNewFileOfTheSireStep shows, but replaces what
  // it holds.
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
  // The count is that of the horse file's two records, not of the three offspring.
  EXPECT_EQ(data.status(), "SK 終わり  2");
}

// Each failure ends the step where it happens and says which stage and what
// failed; the files keep what the step had written up to there.
struct FailureCase {
  const char* name;
  // Runs after WriteData and before the step.
  std::function<void(DataFolder&)> spoil;
  const char* stage;
  // The file or folder the message must name.
  const char* what;
  std::function<void(const DataFolder&)> check;
};

// In the order of the stages, so the later a case stands, the more files its check finds
// rewritten.
const FailureCase kFailures[] = {
    {"NoNewFileOfTheSireStep",
     [](DataFolder& d) { std::filesystem::remove(d.Path("SK20200101NEW.dat")); }, "重複除去", "SK20200101NEW.dat",
     [](const DataFolder& d) {
       EXPECT_FALSE(d.Exists("SK20200101NEW.dat"));
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"22200001", "22200002", "22200003"}));
     }},
    {"NoRawOffspring", [](DataFolder& d) { d.WriteFile("SK20200101.dat", ""); }, "重複除去", "SK20200101.dat",
     [](const DataFolder& d) {
       // The empty raw file is noticed before the new file is overwritten.
       EXPECT_EQ(d.ReadFile("SK20200101NEW.dat"), "new");
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"22200001", "22200002", "22200003"}));
     }},
    {"NoBlockFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("HAHA")); }, "ブロック", "HAHA",
     [](const DataFolder& d) {
       // Duplicate removal was already through: "new" has given way to the three raw records,
       // whose horse numbers all differ.
       EXPECT_EQ(d.ReadFile("SK20200101NEW.dat").size(), 3u * records::sk::kLength);
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33300002"}));
       EXPECT_EQ(d.ReadFile("OPTION1N/HAHAUMA.dat"), "earlier");
     }},
    {"NoTotalsFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("HAHAN")); }, "集計", "HAHAN",
     [](const DataFolder& d) {
       EXPECT_EQ(d.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001", "33300002"}));
       // One block takes 29 lines, and 33300002 has one horse in WriteData. The blocks are
       // complete before the totals stage fails.
       EXPECT_EQ(Lines(d.ReadFile("HAHA/33300002.dat")).size(), 29u);
       EXPECT_EQ(d.ReadFile("OPTION1N/HAHAUMA.dat"), "earlier");
     }},
    {"NoStatisticsFolder", [](DataFolder& d) { std::filesystem::remove_all(d.Path("OPTION1N")); }, "統計レコード",
     "HAHAUMA.dat", [](const DataFolder& d) { EXPECT_EQ(Lines(d.ReadFile("HAHAN/33300001.dat")).size(), 174u); }},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// A number that cannot name its own file never stops the step: it gets no
// files, its horses' blocks go nowhere, its record holds zeros, and the step
// names it at the end.
struct PassedOverCase {
  const char* name;
  std::vector<std::string> offspring;  // raw, whose dams' dams are listed
  std::vector<std::string> horses;
  // The numbers in the order of both the list file and the statistics records; a passed-over
  // number keeps its place in each.
  std::vector<std::string> listed;
  // Null when the number occurs only with a horse, since it then has no record.
  const char* passedOver;  // its record holds zeros
  // The complete content of the folder, not a selection. Each case has one file, so the
  // unspecified order of a directory listing does not matter.
  std::vector<std::pair<std::string, std::size_t>> blockLines;  // HAHA\ files and their line counts
  // A part of the message, not all of it. The sentence about blocks and totals not written is
  // expected only for listed numbers.
  const char* line;
};

// Counting from 10 keeps the suffix at two digits and the horse number at ten characters:
// 2019100010, 2019100011 and so on.
std::vector<std::string> Horses(std::initializer_list<const char*> damDams) {
  std::vector<std::string> out;
  int n = 0;
  for (const char* d : damDams) out.push_back(RaceHorse("20191000" + std::to_string(10 + n++), "11100001", d));
  return out;
}

// Numbers that differ only in case count as one file name. The listed number gets the file even
// when a horse with the other spelling comes first: in CaseVariantOfAHorseOnly the block of
// 3330000a is dropped and 3330000A still has its 29 lines. In UnusableNumberOfAHorse the two
// usable horses give 2 x 29 = 58 lines.
const PassedOverCase kPassedOver[] = {
    {"UnusableListedNumber",
     {Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
      Offspring("2019100002", "1", "11100001", "22200002", "33\\00002")},
     Horses({"33300001", "33\\00002"}),
     {"33300001", "33\\00002"},
     "33\\00002",
     {{"33300001.dat", 29}},
     "ファイル名にできません: 33\\00002。この母母のブロックと集計は書かれていません"},
    {"UnusableNumberOfAHorse",
     {Offspring("2019100001", "1", "11100001", "22200001", "33300002")},
     Horses({"33300002", "3330000\x01", "33300002"}),
     {"33300002"},
     nullptr,
     {{"33300002.dat", 58}},
     "ファイル名にできません: 3330000\\x01。"},
    {"ListedCaseVariant",
     {Offspring("2019100001", "1", "11100001", "22200001", "3330000A"),
      Offspring("2019100002", "1", "11100001", "22200002", "3330000a")},
     Horses({"3330000A", "3330000a", "3330000a"}),
     {"3330000A", "3330000a"},
     "3330000a",
     {{"3330000A.dat", 29}},
     "同じファイル名になります: 3330000a（3330000A と同じ）。この母母のブロックと集計は書かれていません"},
    {"CaseVariantOfAHorseOnly",
     {Offspring("2019100001", "1", "11100001", "22200001", "3330000A")},
     Horses({"3330000a", "3330000A"}),
     {"3330000A"},
     nullptr,
     {{"3330000A.dat", 29}},
     "同じファイル名になります: 3330000a（3330000A と同じ）"},
};

void PrintTo(const PassedOverCase& c, std::ostream* os) { *os << c.name; }

class DamDamPassedOverTest : public ::testing::TestWithParam<PassedOverCase> {};

TEST_P(DamDamPassedOverTest, NumberWithoutAFileOfItsOwnIsPassedOver) {
  const PassedOverCase& c = GetParam();
  DataFolder data{"HAHA", "HAHAN", "OPTION1N"};
  WriteData(data);
  // Replaces the offspring and, below, the horses of WriteData; its other files stay as the step's
  // starting point.
  data.WriteRecords("SK20200101.dat", c.offspring);
  data.WriteRecords("UM20200101NEW.dat", c.horses);
  data.Run(DamDamStep);

  // Horses whose blocks go nowhere are counted too.
  EXPECT_EQ(data.status(), "SK 終わり  " + std::to_string(c.horses.size()));
  std::string list;
  for (const std::string& id : c.listed) list += "\"" + id + "\"\r\n";
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), list);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(data.Path("HAHA"))) files.push_back(e.path().filename());
  std::vector<std::string> wanted;
  for (const auto& [file, lines] : c.blockLines) {
    wanted.push_back(file);
    EXPECT_EQ(Lines(data.ReadFile("HAHA/" + file)).size(), lines) << file;
    EXPECT_TRUE(data.Exists("HAHAN/" + file)) << file;
  }
  EXPECT_EQ(files, wanted);
  const auto records = data.ReadRecords("OPTION1N/HAHAUMA.dat", os::kLength);
  ASSERT_EQ(records.size(), c.listed.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k].substr(0, c.listed[k].size()), c.listed[k]);
    // The null test must come first, because comparing a std::string with a null pointer is
    // undefined.
    if (c.passedOver && c.listed[k] == c.passedOver) {
      // Value-initialised sums give the record of an ancestor without any results.
      EXPECT_EQ(records[k], OffspringStats(c.listed[k], formats::PerformanceValues())) << k;
    }
  }
  // One message for the whole run, even where a number turns up several times: 3330000a is listed
  // once and carried by two horses.
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find(c.line), std::string::npos) << data.host().messages[0];
  // The stage label belongs to the messages of a failed step, so its absence shows that the step
  // ran through.
  EXPECT_EQ(data.host().messages[0].find("段階"), std::string::npos) << data.host().messages[0];
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Names, DamDamPassedOverTest, ::testing::ValuesIn(kPassedOver),
                         [](const auto& info) { return std::string(info.param.name); });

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
  // Expected for each failure, including those that leave the sire step's files as they were.
  EXPECT_NE(message.find("「SK/HN」の前に「SK（父産駒）」をもう一度実行してください"), std::string::npos) << message;
  // Not the text with 終わり that a completed run shows.
  EXPECT_EQ(data.status(), "Text1");
  c.check(data);
}

INSTANTIATE_TEST_SUITE_P(Failures, DamDamFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvl::conversion
