#include "conversion/active_horse_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/main_form.h"
#include "fixture.h"
#include "formats/horse_summary.h"
#include "formats/jockey_course_day.h"
#include "prep/encodings.h"
#include "records/se.h"

namespace kvl::conversion {

using prep::Rate6;
namespace {

namespace se = records::se;
namespace hs = formats::horse_summary;
namespace jcd = formats::jockey_course_day;
using testing::DataFolder;
using testing::Lines;
using testing::RecordBuilder;
using testing::Text;

std::string IdList(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += "\"" + id + "\"\r\n";
  return text;
}

std::string HorseEntry(std::string_view horse, std::string_view year) {
  return RecordBuilder(se::kLength).Set(se::kRaceYear, year).Set(se::kRaceMonthDay, "0105").Set(se::kHorseId, horse);
}

std::string Ride(std::string_view year, std::string_view monthDay, std::string_view course, std::string_view arrival) {
  return RecordBuilder(se::kLength)
      .Set(se::kRaceYear, year)
      .Set(se::kRaceMonthDay, monthDay)
      .Set(se::kRacecourseCode, course)
      .Set(se::kArrivalOrder, arrival)
      .Set(se::kJockeyCode, "00001");
}

std::string Summary(std::string_view horse, std::string_view marker) {
  return RecordBuilder(hs::kLength).Set(hs::kHorseId, horse).Set(hs::kTop3RateAll, marker);
}

// The twenty count lines of a jockey with the given lines set and zeros
// elsewhere.
std::vector<std::string> CountLines(const std::vector<std::pair<int, std::string>>& set) {
  std::vector<std::string> lines;
  for (int course = 1; course <= 10; ++course)
    for (int day = 1; day <= 2; ++day) lines.push_back(std::to_string(course) + "," + std::to_string(day) + ",0,0");
  for (const auto& [index, line] : set) lines[static_cast<std::size_t>(index)] = line;
  return lines;
}

class ActiveHorseStepTest : public ::testing::Test {
 protected:
  DataFolder data{"UMAGOTOSETUP", "OPTION1N", "KISHUGOTOSETUP", "KISHUFUKUSHO"};
};

// Only a horse's last entry decides; a year that is not a number counts as
// recent; a horse listed twice is active twice and its summary copied twice,
// in the order of the summaries.
TEST_F(ActiveHorseStepTest, ActiveHorsesAndTheirSummaries) {
  data.WriteFile("KETTONUM20200101.dat", IdList({"H000000001", "H000000002", "H000000003", "H000000004",
                                                 "H000000005", "H000000005", "H000000006"}));
  data.WriteRecords("UMAGOTOSETUP/H000000001.dat", {HorseEntry("H000000001", "1999"), HorseEntry("H000000001", "2000")});
  data.WriteRecords("UMAGOTOSETUP/H000000002.dat", {HorseEntry("H000000002", "2005"), HorseEntry("H000000002", "1999")});
  data.WriteFile("UMAGOTOSETUP/H000000004.dat", "");
  data.WriteRecords("UMAGOTOSETUP/H000000005.dat", {HorseEntry("H000000005", "2023")});
  data.WriteRecords("UMAGOTOSETUP/H000000006.dat", {HorseEntry("H000000006", "20X3")});
  data.WriteRecords("OPTION1N/KYOSOBA.dat", {Summary("H000000005", "a"), Summary("X000000000", "x"),
                                             Summary("H000000001", "b"), Summary("H000000002", "c"),
                                             Summary("H000000006", "d")});
  data.Run(ActiveHorseStep);

  EXPECT_EQ(data.ReadFile("KETTONUM20200101Q.dat"), IdList({"H000000001", "H000000005", "H000000005", "H000000006"}));
  // A horse without an entry file now has an empty one.
  EXPECT_TRUE(data.Exists("UMAGOTOSETUP/H000000003.dat"));
  EXPECT_EQ(data.ReadFile("UMAGOTOSETUP/H000000003.dat"), "");
  std::vector<std::string> copied;
  for (const std::string& r : data.ReadRecords("OPTION1N/KYOSOBAA.dat", hs::kLength))
    copied.push_back(Text(r, hs::kTop3RateAll));
  EXPECT_EQ(copied, (std::vector<std::string>{"a     ", "a     ", "b     ", "d     "}));
  EXPECT_EQ(data.form().RecordCount, 5);
  EXPECT_EQ(data.status(), "終わり  5");
  // Once per horse of the horse list, in the first phase only.
  EXPECT_EQ(data.host().eventsProcessed, 7);
  EXPECT_TRUE(data.host().messages.empty());
}

// An entry file whose end is cut short: a last record of more than half its
// length counts, read with blanks for what is missing; a shorter one does
// not, and the record before it decides.
TEST_F(ActiveHorseStepTest, AnEntryFileCutShortEndsWithItsNearestRecord) {
  data.WriteFile("KETTONUM20200101.dat", IdList({"H000000001", "H000000002", "H000000003"}));
  data.WriteFile("UMAGOTOSETUP/H000000001.dat",
                 HorseEntry("H000000001", "1999") + HorseEntry("H000000001", "2005").substr(0, 300));
  data.WriteFile("UMAGOTOSETUP/H000000002.dat",
                 HorseEntry("H000000002", "2005") + HorseEntry("H000000002", "1999").substr(0, 100));
  data.WriteFile("UMAGOTOSETUP/H000000003.dat",
                 HorseEntry("H000000003", "2005") + HorseEntry("H000000003", "1999").substr(0, 300));
  data.Run(ActiveHorseStep);
  EXPECT_EQ(data.ReadFile("KETTONUM20200101Q.dat"), IdList({"H000000001", "H000000002"}));
  EXPECT_TRUE(data.host().messages.empty());
}

// Without inputs every output is emptied: the summaries of active horses stay
// deleted, the course and day file is empty.
TEST_F(ActiveHorseStepTest, WithoutInputsTheOutputsAreEmpty) {
  data.WriteFile("KETTONUM20200101Q.dat", IdList({"H000000001"}));
  data.WriteFile("OPTION1N/KYOSOBAA.dat", Summary("H000000001", "old"));
  data.WriteFile("OPTION1N/DONICHI.dat", std::string(3 * jcd::kLength, 'x'));
  data.form().RecordCount = 77;
  data.Run(ActiveHorseStep);
  EXPECT_EQ(data.ReadFile("KETTONUM20200101Q.dat"), "");
  EXPECT_FALSE(data.Exists("OPTION1N/KYOSOBAA.dat"));
  EXPECT_EQ(data.ReadFile("OPTION1N/KYOSOBA.dat"), "");
  EXPECT_EQ(data.ReadFile("OPTION1N/DONICHI.dat"), "");
  EXPECT_EQ(data.form().RecordCount, 0);
  EXPECT_EQ(data.status(), "終わり  0");
  EXPECT_TRUE(data.host().messages.empty());
}

// One Saturday ride placed third at racecourse "05": the sixth pair of rates
// and the line that begins 5,1.
TEST_F(ActiveHorseStepTest, OneSaturdayRideAtRacecourse05) {
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteRecords("KISHUGOTOSETUP/00001.dat", {Ride("2023", "0107", "05", "03")});
  data.Run(ActiveHorseStep);
  const std::string zeros = "000000";
  std::string expected = "00001";
  for (int i = 0; i < 20; ++i) expected += zeros;
  expected.replace(65, 6, "100000");
  EXPECT_EQ(data.ReadFile("OPTION1N/DONICHI.dat"), expected + "\r\n");
  EXPECT_EQ(Lines(data.ReadFile("KISHUFUKUSHO/00001.dat")), CountLines({{8, "5,1,1,0"}}));
}

// Every racecourse with its own counts on a Saturday and on a Sunday: the
// pairs of rates follow the codes 01, 02, 03, 04, 06, 05, 07, 08, 09, 10, the
// count lines the plain order.
TEST_F(ActiveHorseStepTest, RacecoursesInTheOrderOfTheRecord) {
  struct Course {
    const char* code;
    int saturdayRate;  // offset of the Saturday rate
  };
  const Course courses[] = {{"01", 5},  {"02", 17}, {"03", 29}, {"04", 41}, {"06", 53},
                            {"05", 65}, {"07", 77}, {"08", 89}, {"09", 101}, {"10", 113}};
  std::vector<std::string> rides;
  for (const Course& c : courses) {
    const int p = std::stoi(c.code);
    // Saturday: p placed, one not; Sunday: one placed, p not.
    for (int i = 0; i < p; ++i) rides.push_back(Ride("2023", "0107", c.code, i % 2 ? "01" : "03"));
    rides.push_back(Ride("2023", "0107", c.code, "04"));
    rides.push_back(Ride("2023", "0108", c.code, "02"));
    for (int i = 0; i < p; ++i) rides.push_back(Ride("2023", "0108", c.code, i % 2 ? "00" : "12"));
  }
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteRecords("KISHUGOTOSETUP/00001.dat", rides);
  data.Run(ActiveHorseStep);

  const std::string record = data.ReadFile("OPTION1N/DONICHI.dat");
  ASSERT_EQ(record.size(), static_cast<std::size_t>(jcd::kLength));
  EXPECT_EQ(record.substr(0, 5), "00001");
  std::vector<std::pair<int, std::string>> lines;
  for (const Course& c : courses) {
    const int p = std::stoi(c.code);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(record.substr(static_cast<std::size_t>(c.saturdayRate), 6), Rate6(p, p + 1));
    EXPECT_EQ(record.substr(static_cast<std::size_t>(c.saturdayRate) + 6, 6), Rate6(1, p + 1));
    lines.push_back({2 * (p - 1), std::to_string(p) + ",1," + std::to_string(p) + ",1"});
    lines.push_back({2 * (p - 1) + 1, std::to_string(p) + ",2,1," + std::to_string(p)});
  }
  EXPECT_EQ(record.substr(125), "\r\n");
  EXPECT_EQ(Lines(data.ReadFile("KISHUFUKUSHO/00001.dat")), CountLines(lines));
}

// The scan runs from the newest ride and stops after the first of 2004 or
// earlier, or one whose year is not a number; that ride is counted.
TEST_F(ActiveHorseStepTest, ScanOfTheRecentRides) {
  struct Case {
    const char* code;
    std::vector<std::string> rides;  // oldest first, as the ride file holds them
    std::vector<std::pair<int, std::string>> lines;
  };
  const Case cases[] = {
      {"00001",
       {Ride("2003", "0104", "01", "01"),   // beyond the stop
        Ride("2004", "1231", "01", "02"),   // a Friday: counted, stops the scan
        Ride("2005", "0101", "01", "00"),   // a Saturday; 00 is not placed
        Ride("2023", "0107", "11", "01"),   // no central racecourse
        Ride("2023", "0108", "02", "  "),   // an order that is not a number
        Ride("2023", "0230", "02", "03")},  // no such date: a Saturday
       {{0, "1,1,0,1"}, {1, "1,2,1,0"}, {2, "2,1,1,0"}}},
      {"00002", {Ride("2001", "0106", "03", "01"), Ride("2002", "0105", "03", "05")}, {{4, "3,1,0,1"}}},
      {"00003", {Ride("2023", "0108", "04", "01"), Ride("20X3", "0108", "04", "01")}, {{6, "4,1,1,0"}}},
      {"00004", {}, {}},
  };
  std::vector<std::string> codes;
  for (const Case& c : cases) {
    codes.push_back(c.code);
    if (!c.rides.empty()) data.WriteRecords("KISHUGOTOSETUP/" + std::string(c.code) + ".dat", c.rides);
  }
  data.WriteFile("KISHUNUM20200101.dat", IdList(codes));
  data.WriteFile("OPTION1N/DONICHI.dat", std::string(9 * jcd::kLength, 'x'));
  data.Run(ActiveHorseStep);

  const auto records = data.ReadRecords("OPTION1N/DONICHI.dat", jcd::kLength);
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].code);
    EXPECT_EQ(Text(records[n], jcd::kJockeyCode), cases[n].code);
    EXPECT_EQ(Lines(data.ReadFile("KISHUFUKUSHO/" + std::string(cases[n].code) + ".dat")), CountLines(cases[n].lines));
  }
  EXPECT_EQ(Text(records[0], jcd::SaturdayTop3Rate(0)), "000000");
  EXPECT_EQ(Text(records[0], jcd::OtherDayTop3Rate(0)), "100000");
  EXPECT_EQ(Text(records[0], jcd::SaturdayTop3Rate(1)), "100000");
  EXPECT_EQ(Text(records[0], jcd::OtherDayTop3Rate(1)), "000000");
  // A jockey without a ride file gets one, empty, and rates of 0.
  EXPECT_EQ(data.ReadFile("KISHUGOTOSETUP/00004.dat"), "");
  EXPECT_EQ(records[3], "00004" + std::string(120, '0') + "\r\n");
}

// Counts go on past the 16-bit range.
TEST_F(ActiveHorseStepTest, CountsPastTheSixteenBitRange) {
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteRecords("KISHUGOTOSETUP/00001.dat", std::vector<std::string>(32768, Ride("2023", "0107", "01", "01")));
  data.Run(ActiveHorseStep);
  EXPECT_EQ(Lines(data.ReadFile("KISHUFUKUSHO/00001.dat"))[0], "1,1,32768,0");
  EXPECT_EQ(Text(data.ReadFile("OPTION1N/DONICHI.dat"), jcd::SaturdayTop3Rate(0)), "100000");
}

// A horse id or jockey code that cannot be a file name: the horse is not
// active, the jockey keeps its record of zero rates but gets no counts file,
// nothing outside the folders is touched, and the step says so.
TEST_F(ActiveHorseStepTest, UnsafeNamesAreSkippedAndReported) {
  data.WriteFile("KETTONUM20200101.dat", IdList({"../../evil", "H000000001"}));
  data.WriteRecords("UMAGOTOSETUP/H000000001.dat", {HorseEntry("H000000001", "2023")});
  data.WriteFile("KISHUNUM20200101.dat", IdList({"..\\x1", "00002"}));
  data.Run(ActiveHorseStep);
  EXPECT_EQ(data.ReadFile("KETTONUM20200101Q.dat"), IdList({"H000000001"}));
  const auto records = data.ReadRecords("OPTION1N/DONICHI.dat", jcd::kLength);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Text(records[0], jcd::kJockeyCode), "..\\x1");
  EXPECT_EQ(Text(records[0], jcd::SaturdayTop3Rate(0)), "000000");
  EXPECT_EQ(Text(records[1], jcd::kJockeyCode), "00002");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("evil"), std::string::npos);
  EXPECT_NE(data.host().messages[0].find("x1"), std::string::npos);
  for (const auto& e : std::filesystem::recursive_directory_iterator(data.folder().parent_path()))
    EXPECT_EQ(e.path().filename().string().find("evil"), std::string::npos) << e.path();
  EXPECT_FALSE(std::filesystem::exists(data.folder() / "x1.dat"));
}

// Of horse ids or jockey codes whose file names differ only in case, the
// first listed reads and writes its files; a later one never reads the
// first one's: the horse is not active, the jockey's rates are 0 and it gets
// no counts file; both are said.
TEST_F(ActiveHorseStepTest, LaterIdentifierDifferingOnlyInCaseIsPassedOver) {
  data.WriteFile("KETTONUM20200101.dat", IdList({"AB00000001", "ab00000001", "AB00000001"}));
  data.WriteRecords("UMAGOTOSETUP/AB00000001.dat", {HorseEntry("AB00000001", "2023")});
  data.WriteFile("KISHUNUM20200101.dat", IdList({"0000A", "0000a", "0000B"}));
  data.WriteRecords("KISHUGOTOSETUP/0000A.dat", {Ride("2023", "0107", "01", "01")});
  data.Run(ActiveHorseStep);

  // Listed twice, the same horse is active twice.
  EXPECT_EQ(data.ReadFile("KETTONUM20200101Q.dat"), IdList({"AB00000001", "AB00000001"}));
  const auto records = data.ReadRecords("OPTION1N/DONICHI.dat", jcd::kLength);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Text(records[0], jcd::SaturdayTop3Rate(0)), "100000");
  EXPECT_EQ(records[1], "0000a" + std::string(120, '0') + "\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(data.Path("KISHUFUKUSHO")))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0000A.dat", "0000B.dat"}));
  EXPECT_EQ(Lines(data.ReadFile("KISHUFUKUSHO/0000A.dat")), CountLines({{0, "1,1,1,0"}}));
  ASSERT_EQ(data.host().messages.size(), 1u);
  const std::string& message = data.host().messages[0];
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;  // one line each
  EXPECT_NE(message.find("同じファイル名になります: ab00000001（AB00000001 と同じ）。この馬は現役馬のリストに入っていません"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("同じファイル名になります: 0000a（0000A と同じ）。この騎手の集計ファイルは書かれず、率は 0 です"),
            std::string::npos)
      << message;
}

// The button runs the step; a missing folder is named by the form.
TEST(ActiveHorseStep, ThroughTheMainForm) {
  DataFolder data{"UMAGOTOSETUP", "OPTION1N", "KISHUGOTOSETUP"};
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteRecords("OPTION1N/KYOSOBA.dat", {Summary("H000000001", "a")});
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  form.Command8.Click();
  EXPECT_EQ(form.Text1.text(), "終わり  1");
  EXPECT_EQ(data.ReadRecords("OPTION1N/DONICHI.dat", jcd::kLength).size(), 1u);
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("KISHUFUKUSHO"), std::string::npos);
}

}  // namespace
}  // namespace kvl::conversion
