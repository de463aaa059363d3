// The sire, dam's-dam and breeding-horse steps through the main form's buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/main_form.h"
#include "conversion/offspring_stats_fill.h"
#include "pedigree_fixture.h"

namespace kvl::conversion {
namespace {

using testing::BreedingHorse;
using testing::DataFolder;
using testing::IdLines;
using testing::Offspring;
using testing::RaceHorse;

// Two sires and two dams but one shared dam's dam, so the sire and dam's-dam steps give different
// record counts. The third race horse has no offspring record, and its dam's dam 33300009 must not
// reach the output.
void WriteData(const DataFolder& data) {
  data.WriteRecords("SK20200101.dat", {Offspring("2019100001", "1", "11100001", "22200001", "33300001"),
                                       Offspring("2019100002", "1", "11100002", "22200002", "33300001")});
  data.WriteRecords("UM20200101NEW.dat", {RaceHorse("2019100001", "11100001", "33300001"),
                                          RaceHorse("2019100002", "11100002", "33300001"),
                                          RaceHorse("2019100003", "11100002", "33300009")});
  data.WriteRecords("HN20200101.dat", {BreedingHorse("22200001", "D1", "2", "33300001"),
                                       BreedingHorse("33300001", "G1", "2", "44400001")});
}

TEST(PedigreeForm, ButtonsRunTheStepsInTheirOrder) {
  DataFolder data{"SHUBOBA", "SHUBOBAN", "HAHA", "HAHAN", "OPTION1N"};
  WriteData(data);
  // The form works on the fixture's host and drive but keeps its own storage and status text, so
  // those are read from the form, not from data.
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());

  form.Command5.Click();
  EXPECT_EQ(form.Text1.text(), "SK 終わり  3");
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"22200001", "22200002"}));
  EXPECT_EQ(data.ReadFile("OPTION1N/STALLION.dat").size(), 2u * formats::offspring_stats::kLength);
  // Needs SK20200101NEW.dat, which WriteData does not supply: the sire step has to run first.
  form.Command4.Click();
  EXPECT_EQ(form.Text1.text(), "SK 終わり  3");
  // The same list file, now holding dam's dams in place of the dams the sire step left there.
  EXPECT_EQ(data.ReadFile("HAHAHANNUM20200101.dat"), IdLines({"33300001"}));
  EXPECT_EQ(data.ReadFile("OPTION1N/HAHAUMA.dat").size(), static_cast<std::size_t>(formats::offspring_stats::kLength));
  form.Command7.Click();
  EXPECT_EQ(form.Text1.text(), "HN 終わり  2 2");
  EXPECT_EQ(form.storage().RecordCount, 2);
  // 13 lines for each of the two breeding horses.
  EXPECT_EQ(testing::Lines(data.ReadFile("FL20200101.dat")).size(), 2u * 13u);
  EXPECT_TRUE(data.host().messages.empty());
}

// The sire step passes over a missing folder; the form names it.
TEST(PedigreeForm, SireStepNamesItsMissingFolder) {
  // SHUBOBA is left out on purpose; the step still runs to its final status.
  DataFolder data{"SHUBOBAN", "OPTION1N"};
  WriteData(data);
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  form.Command5.Click();
  EXPECT_EQ(form.Text1.text(), "SK 終わり  3");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("SHUBOBA"), std::string::npos) << data.host().messages[0];
  // "SHUBOBA" is also found inside "SHUBOBAN", so the check above would pass on the wrong folder
  // without this one.
  EXPECT_EQ(data.host().messages[0].find("SHUBOBAN"), std::string::npos) << data.host().messages[0];
}

// The dam's-dam step has no failure rule: its own message, nothing more.
TEST(PedigreeForm, DamDamStepBeforeTheSireStepStopsWithItsMessage) {
  // This step's folders are all there, which leaves the absent SK20200101NEW.dat as the reason to
  // stop.
  DataFolder data{"HAHA", "HAHAN", "OPTION1N"};
  WriteData(data);
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  form.Command4.Click();
  // Still the initial text: the step stopped before reporting an end.
  EXPECT_EQ(form.Text1.text(), "Text1");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("SK20200101NEW.dat"), std::string::npos) << data.host().messages[0];
  EXPECT_FALSE(data.Exists("HAHAHANNUM20200101.dat"));
}

}  // namespace
}  // namespace kvl::conversion
