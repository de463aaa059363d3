#include "category/surface_horse_list.h"

#include <gtest/gtest.h>

#include <string>

#include "category/category_fixture.h"
#include "category/factor_setup.h"
#include "platform/messages.h"

namespace kvl::category {
namespace {

namespace ex = formats::ex;

using testing::CategoryFolder;
using testing::ExRun;
using testing::IdList;

using formats::Surface;
constexpr Surface kTurf = Surface::kTurf, kDirt = Surface::kDirt, kJumps = Surface::kJumps;

TEST(SurfaceHorseList, ListsEachHorseOnceInTableOrderForItsFirstQualifyingRun) {
  CategoryFolder data;
  data.Horse("H000000003", {ExRun({{ex::kRacecourseCode, "11"}}), ExRun({{ex::kRacecourseCode, "10"}}),
                            ExRun(), ExRun()});
  data.Horse("H000000001", {ExRun({{ex::kRacecourseCode, "11"}})});             // racecourse 11 only
  data.Horse("H000000002", {ExRun({{ex::kTrackCode, "23"}})});                 // dirt
  data.Horse("H000000004", {ExRun({{ex::kTrackCode, "30"}})});                 // no surface
  data.Horse("H000000005", {ExRun({{ex::kRaceYear, "2013"}, {ex::kRaceMonthDay, "1231"}})});  // before the month
  data.Horse("H000000006", {ExRun({{ex::kTrackCode, "  "}}), ExRun({{ex::kRaceYear, "20x4"}})});
  data.Horse("H000000007", {ExRun({{ex::kTrackCode, "55"}})});                 // jumps
  data.state.HorseKey = {"H000000003", "H000000001", "H000000002", "H000000004",
                         "H000000005", "H000000006", "H000000007", "H000000008"};
  prep::StepContext context = data.Context();
  RunSurfaceHorseList(context, data.state, kTurf, "201401");
  EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"H000000003"}));
  EXPECT_EQ(data.status, "終わり");
  EXPECT_TRUE(data.host.messages.empty());

  RunSurfaceHorseList(context, data.state, kDirt, "201401");
  EXPECT_EQ(data.Read("DIRT201401N.dat"), IdList({"H000000002"}));
  RunSurfaceHorseList(context, data.state, kJumps, "201401");
  EXPECT_EQ(data.Read("SHOG201401N.dat"), IdList({"H000000007"}));
  // The surface stays chosen; another month gives another file.
  RunSurfaceHorseList(context, data.state, {}, "201312");
  EXPECT_EQ(data.Read("SHOG201312N.dat"), IdList({"H000000007"}));
  EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"H000000003"}));
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/H000000008EX.dat"));  // created empty, as before
}

TEST(SurfaceHorseList, AMonthThatIsNotSixDigitsTouchesNoFile) {
  const char* months[] = {"Text1", "", "2014", "2014011", "20140a", " 201401", "２０１４０１", "../../x"};
  for (const char* month : months) {
    SCOPED_TRACE(month);
    CategoryFolder data;
    data.Horse("H000000001", {ExRun()});
    data.Write("SIBA201401N.dat", IdList({"OLD"}));
    data.state.HorseKey = {"H000000001"};
    prep::StepContext context = data.Context();
    RunSurfaceHorseList(context, data.state, kTurf, month);
    EXPECT_EQ(data.host.messages.size(), 1u);
    EXPECT_EQ(data.status, "");
    EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"OLD"}));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.Path(""))) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
}

TEST(SurfaceHorseList, WithoutASurfaceChosenSaysSoAndWritesNothing) {
  CategoryFolder data;
  data.Horse("H000000001", {ExRun()});
  data.state.HorseKey = {"H000000001"};
  prep::StepContext context = data.Context();
  RunSurfaceHorseList(context, data.state, {}, "201401");
  ASSERT_EQ(data.host.messages.size(), 1u);
  EXPECT_EQ(data.status, "");
  EXPECT_FALSE(data.Exists("SIBA201401N.dat"));
}

TEST(SurfaceHorseList, AnIdThatCannotBeAFileNameIsPassedOverAndNamed) {
  CategoryFolder data;
  data.Horse("H000000001", {ExRun()});
  data.state.HorseKey = {"..", "H000000001", "a/b"};
  prep::StepContext context = data.Context();
  RunSurfaceHorseList(context, data.state, kTurf, "201401");
  EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"H000000001"}));
  ASSERT_EQ(data.host.messages.size(), 1u);
  EXPECT_NE(data.host.messages[0].find(platform::UnusableName("a/b")), std::string::npos) << data.host.messages[0];
}

TEST(SurfaceHorseList, GivesTheSameListBeforeAndAfterASetUp) {
  // The set-up reads its list into a table of its own: the form's horse
  // table, which "抽出" walks, stays as the loading filled it.
  CategoryFolder data;
  data.Horse("H000000001", {ExRun({{ex::kTrackCode, "23"}})});
  data.Horse("H000000002", {ExRun()});
  data.Horse("H000000003", {ExRun()});
  data.state.HorseKey = {"H000000001", "H000000002", "H000000003"};
  prep::StepContext context = data.Context();
  RunSurfaceHorseList(context, data.state, kTurf, "201401");
  const std::string first = data.Read("SIBA201401N.dat");
  EXPECT_EQ(first, IdList({"H000000002", "H000000003"}));
  RunFactorSetup(context, data.state, formats::Surface::kTurf);
  EXPECT_EQ(data.status, "芝終わり");
  RunSurfaceHorseList(context, data.state, kTurf, "201401");
  EXPECT_EQ(data.Read("SIBA201401N.dat"), first);
  EXPECT_EQ(data.state.HorseKey, (std::vector<std::string>{"H000000001", "H000000002", "H000000003"}));
}

}  // namespace
}  // namespace kvl::category
