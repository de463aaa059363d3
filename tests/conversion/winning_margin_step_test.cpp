/*
 * Checks the step that gives each listed active horse an expanded file, and WinOf, which takes the
 * race and the margin code from a winning run. WinOf is tried on single built records. The step
 * runs on a data folder holding the list KETTONUM20200101Q.dat and the folder UMAGOTOEXSETUP, and
 * is judged by the files it leaves, its messages and the status text. The last test reaches it
 * through Command13 of the main form.
 */
#include "conversion/winning_margin_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/main_form.h"
#include "fixture.h"

namespace kvl::conversion {
namespace {

namespace ms = margin_scan;
using testing::DataFolder;
using testing::RecordBuilder;

// Ends the last line with CR LF as well; no ids give an empty text, which is an empty list and not
// a missing one.
std::string IdList(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += "\"" + id + "\"\r\n";
  return text;
}

// Only the arrival order is left to the caller, so two runs built here differ in nothing else.
std::string RaceRun(std::string_view arrival) {
  return RecordBuilder(ms::kExLength)
      .Set(ms::kRaceYear, "2023")
      .Set(ms::kRacecourseCode, "05")
      .Set(ms::kMeetingNumber, "01")
      .Set(ms::kDayNumber, "02")
      .Set(ms::kRaceNumber, "11")
      .Set(ms::kArrivalOrder, arrival)
      .Set(ms::kMarginCode, "A12");
}

TEST(WinningMargin, WinOfReadsTheRaceAndMarginOfAWin) {
  const std::string won = RaceRun("01");
  const auto win = WinOf(won);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->raceYear, "2023");
  EXPECT_EQ(win->racecourseCode, "05");
  EXPECT_EQ(win->meetingNumber, "01");
  EXPECT_EQ(win->dayNumber, "02");
  EXPECT_EQ(win->raceNumber, "11");
  EXPECT_EQ(win->marginCode, "A12");
  // Second place is no win, and neither is a 1 written with a blank before it: the two characters
  // "01" count, not the number.
  EXPECT_FALSE(WinOf(RaceRun("02")));
  EXPECT_FALSE(WinOf(RaceRun(" 1")));
}

// An active horse without an expanded file gets an empty one; the others'
// files, the status text and the window are left alone.
TEST(WinningMargin, CreatesTheMissingFilesAndChangesNothingElse) {
  DataFolder data{"UMAGOTOEXSETUP"};
  data.WriteFile("KETTONUM20200101Q.dat", IdList({"H000000001", "H000000002"}));
  // Two whole runs and four stray bytes: a rewrite, an append or a cut to whole records would all
  // show in the comparison.
  const std::string runs = RaceRun("01") + RaceRun("03") + "half";
  data.WriteFile("UMAGOTOEXSETUP/H000000001EX.dat", runs);
  data.Run(WinningMarginStep);
  EXPECT_EQ(data.ReadFile("UMAGOTOEXSETUP/H000000001EX.dat"), runs);
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/H000000002EX.dat"));
  EXPECT_EQ(data.ReadFile("UMAGOTOEXSETUP/H000000002EX.dat"), "");
  EXPECT_EQ(data.status(), "Text1");
  EXPECT_EQ(data.host().eventsProcessed, 0);
  EXPECT_TRUE(data.host().messages.empty());
}

TEST(WinningMargin, EmptyListOpensNothing) {
  DataFolder data{"UMAGOTOEXSETUP"};
  data.WriteFile("KETTONUM20200101Q.dat", "");
  data.Run(WinningMarginStep);
  EXPECT_TRUE(std::filesystem::is_empty(data.Path("UMAGOTOEXSETUP")));
  EXPECT_TRUE(data.host().messages.empty());
}

// The first failure ends the step with a message box naming what failed;
// files created before it stay.
TEST(WinningMargin, FailureEndsTheStepWithAMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;  // nothing: no list
    bool folder;
    const char* named;                // in the message
    std::vector<std::string> created;  // expanded files there afterwards
  };
  // In the third row H000000002EX.dat counts as created because the test itself puts a folder
  // there. The absence of H000000003EX.dat shows that the step ended at the second horse.
  const Case cases[] = {
      {"no list", {}, true, "KETTONUM20200101Q.dat", {}},
      {"no folder", {"H000000001"}, false, "H000000001EX.dat", {}},
      {"a file that cannot be opened", {"H000000001", "H000000002", "H000000003"}, true, "H000000002EX.dat",
       {"H000000001EX.dat", "H000000002EX.dat"}},
      {"an id that cannot be a file name", {"H000000001", "../../evil", "H000000003"}, true, "evil",
       {"H000000001EX.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    if (c.folder) std::filesystem::create_directories(data.Path("UMAGOTOEXSETUP"));
    // No ids means that no list is written at all, since an empty list would be no failure.
    if (!c.ids.empty()) data.WriteFile("KETTONUM20200101Q.dat", IdList(c.ids));
    // A folder where the second horse's file would be.
    if (c.created.size() == 2) std::filesystem::create_directories(data.Path("UMAGOTOEXSETUP/H000000002EX.dat"));
    data.Run(WinningMarginStep);
    ASSERT_EQ(data.host().messages.size(), 1u);
    EXPECT_NE(data.host().messages[0].find("着差"), std::string::npos);
    EXPECT_NE(data.host().messages[0].find(c.named), std::string::npos) << data.host().messages[0];
    std::vector<std::string> names;
    // directory_iterator throws on a missing folder, so the "no folder" row skips it and compares
    // an empty list.
    if (c.folder)
      for (const auto& e : std::filesystem::directory_iterator(data.Path("UMAGOTOEXSETUP")))
        names.push_back(e.path().filename().string());
    // The iterator gives the entries in no fixed order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.created);
    EXPECT_EQ(data.status(), "Text1");
  }
}

// Without the failure rule the form adds no folder message of its own.
TEST(WinningMargin, ThroughTheMainForm) {
  DataFolder data;
  data.WriteFile("KETTONUM20200101Q.dat", IdList({"H000000001"}));
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());
  // UMAGOTOEXSETUP was not created, so the first horse's file already fails.
  form.Command13.Click();
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("UMAGOTOEXSETUP"), std::string::npos);
  EXPECT_EQ(form.Text1.text(), "Text1");
}

}  // namespace
}  // namespace kvl::conversion
