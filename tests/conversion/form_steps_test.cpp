// The five steps through the main form's buttons, on one small data folder.
#include <gtest/gtest.h>

#include <string>

#include "conversion/main_form.h"
#include "fixture.h"
#include "formats/breeder_owner_stats.h"
#include "formats/horse_summary.h"
#include "formats/person_stats.h"
#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"
#include "records/ks.h"
#include "records/ra.h"
#include "records/se.h"
#include "records/um.h"

namespace kvl::conversion {
namespace {

using testing::DataFolder;
using testing::RecordBuilder;

// The builder converts to its string, which is copied into the result before the temporary builder
// is destroyed. The meeting number stays blank because the race key leaves it out.
std::string Race(const char* day, const char* kind) {
  return RecordBuilder(records::ra::kLength)
      .Set(records::ra::kDataKind, kind)
      .Set(records::ra::kRaceYear, "2023")
      .Set(records::ra::kRaceMonthDay, day)
      .Set(records::ra::kRacecourseCode, "05")
      .Set(records::ra::kRaceNumber, "11");
}

// Entries made here differ only in the horse id. That id is part of the entry key, so the entry
// step keeps both.
std::string Entry(const char* horse) {
  return RecordBuilder(records::se::kLength)
      .Set(records::se::kDataKind, "7")
      .Set(records::se::kRaceYear, "2023")
      .Set(records::se::kRaceMonthDay, "0105")
      .Set(records::se::kRaceNumber, "11")
      .Set(records::se::kHorseNumber, "01")
      .Set(records::se::kHorseId, horse);
}

std::string Horse(const char* id) {
  return RecordBuilder(records::um::kLength)
      .Set(records::um::kDataKind, "1")
      .Set(records::um::kHorseId, id)
      .Set(records::um::kDeregisteredFlag, "0")
      .Set(records::um::kRegisteredRaceCount, "003");
}

template <int Length>
std::string Person(records::Field code, const char* text) {
  // Offsets count from 0: the data kind is at 2 and the creation date at 3 to 10 in all four
  // person records, so only the length and the code field vary.
  return RecordBuilder(Length).Set({2, 1}, "1").Set({3, 8}, "20230101").Set(code, text);
}

void WriteData(const DataFolder& data) {
  // The first two races share a key, so just one of them is written, and the third has kind 1,
  // which the race step drops: three records in, one out.
  data.WriteRecords("RA20200101.dat", {Race("0105", "7"), Race("0105", "A"), Race("0106", "1")});
  data.WriteRecords("SE20200101.dat", {Entry("2019100001"), Entry("2019100002")});
  // Stored in descending id order, so the ascending list expected in KETTONUM20200101.dat shows
  // that the step sorts.
  data.WriteRecords("UM20200101.dat", {Horse("2019100002"), Horse("2019100001")});
  data.WriteRecords("KS20200101.dat", {Person<records::ks::kLength>(records::ks::kJockeyCode, "00001")});
  data.WriteRecords("CH20200101.dat", {Person<records::ch::kLength>(records::ch::kTrainerCode, "00002")});
  data.WriteRecords("BR20200101.dat", {Person<records::br::kLength>(records::br::kBreederCode, "000003")});
  data.WriteRecords("BN20200101.dat", {Person<records::bn::kLength>(records::bn::kOwnerCode, "000004"),
                                       Person<records::bn::kLength>(records::bn::kOwnerCode, "000005")});
}

TEST(FormSteps, ButtonsRunTheStepsAndShowTheirStatus) {
  // All three subfolders must exist before the horse step runs, or it shows a message and the
  // check for no messages fails.
  DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
  WriteData(data);
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  EXPECT_EQ(form.Text1.text(), "Text1");

  // The race count is of raw records, 3 although one is written. The last press reports 2, which
  // matches the two owner records and not the single trainer.
  const std::pair<platform::CommandButton*, std::string> presses[] = {
      {&form.Command1, "RA 終わり  3"},
      {&form.Command2, "SE 終わり  2"},
      {&form.Command3, "UM 終わり  0 2"},
      {&form.Command12, "KS(騎手） 終わり  1"},
      {&form.Command14, "CH(調教師） 終わり  2"},
  };
  for (const auto& [button, status] : presses) {
    button->Click();
    EXPECT_EQ(form.Text1.text(), status) << button->caption();
  }
  EXPECT_TRUE(data.host().messages.empty());
  EXPECT_EQ(data.ReadRecords("RA20200101NEW.dat", records::ra::kLength).size(), 1u);
  EXPECT_EQ(data.ReadRecords("SE20200101NEW.dat", records::se::kLength).size(), 2u);
  EXPECT_EQ(data.ReadFile("KETTONUM20200101.dat"), "\"2019100001\"\r\n\"2019100002\"\r\n");
  // Comparing the size with whole records also catches a stray separator or a short last record.
  EXPECT_EQ(data.ReadFile("OPTION1N/KYOSOBA.dat").size(), 2u * formats::horse_summary::kLength);
  EXPECT_EQ(data.ReadFile("KISHUNUM20200101.dat"), "\"00001\"\r\n");
  EXPECT_EQ(data.ReadFile("CHOKYOSEISEI.dat").size(), static_cast<std::size_t>(formats::person_stats::kLength));
  EXPECT_EQ(data.ReadFile("BANUSISEISEI.dat").size(), 2u * formats::breeder_owner_stats::kLength);
  // This is the form's own storage, not the one in the data folder, and it holds the count left by
  // the last press.
  EXPECT_EQ(form.storage().RecordCount, 2);
}

// While the horse step lets the window system work, another step's button
// is disabled and a click on it is ignored.
TEST(FormSteps, NoStepStartsWhileTheHorseStepLetsEventsThrough) {
  DataFolder data{"KYOSOBA", "KYOSOBAN", "OPTION1N"};
  data.WriteRecords("UM20200101.dat", {RecordBuilder(records::um::kLength)
                                           .Set(records::um::kDataKind, "1")
                                           .Set(records::um::kHorseId, "2019100001")
                                           .Set(records::um::kDeregisteredFlag, "1")
                                           .Set(records::um::kRegisteredRaceCount, "000")});
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  // Starts as true so that the test fails if the hook below never runs.
  bool enabledDuringStep = true;
  // The hook runs inside the horse step, when it lets events through, and tries to start the race
  // step from there.
  data.host().onProcessEvents = [&] {
    enabledDuringStep = form.Command1.enabled();
    form.Command1.Click();
  };
  form.Command3.Click();
  EXPECT_EQ(data.host().eventsProcessed, 1);
  EXPECT_FALSE(enabledDuringStep);
  // A deduplication step creates its output even without a raw file, so a missing file shows that
  // the race step never started.
  EXPECT_FALSE(data.Exists("RA20200101NEW.dat"));
  EXPECT_EQ(form.Text1.text(), "UM 終わり  0 1");
  // The button must come back once the horse step has ended.
  EXPECT_TRUE(form.Command1.enabled());
}

// The horse step's files lie in three subfolders; a missing one is named.
TEST(FormSteps, HorseStepNamesItsMissingFolders) {
  // Only one of the three subfolders exists, so the single message has to name the other two.
  DataFolder data{"KYOSOBAN"};
  WriteData(data);
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  form.Command3.Click();
  EXPECT_EQ(form.Text1.text(), "UM 終わり  0 2");
  ASSERT_EQ(data.host().messages.size(), 1u);
  const std::string& message = data.host().messages[0];
  // The comma is needed because KYOSOBA is also the start of KYOSOBAN; without it the search could
  // match the wrong folder.
  EXPECT_NE(message.find("KYOSOBA,"), std::string::npos) << message;
  EXPECT_NE(message.find("OPTION1N"), std::string::npos) << message;
  EXPECT_EQ(message.find("KYOSOBAN"), std::string::npos) << message;
  // The totals it could write are zero, as the block folder is missing.
  std::string zeros;
  // Each total takes three bytes, so the expected file is 174 * 3 = 522 bytes, and a missing or
  // extra line fails the comparison.
  for (int i = 0; i < 174; ++i) zeros += "0\r\n";
  EXPECT_EQ(data.ReadFile("KYOSOBAN/2019100001.dat"), zeros);
}

}  // namespace
}  // namespace kvl::conversion
