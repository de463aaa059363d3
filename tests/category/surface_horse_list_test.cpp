/*
 * Runs RunSurfaceHorseList over small sets of horse files and checks the list file, the status
 * text and the messages it leaves. A test writes horse files through CategoryFolder, fills
 * state.HorseKey with the ids to walk, takes a context and makes the call, then reads the results
 * back from the same folder. The state outlives a call, so a surface chosen in one call serves a
 * later one that passes none. The last test replays one larger scenario under several thread
 * counts and compares each outcome with the single-threaded one.
 */
#include "category/surface_horse_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "category/category_fixture.h"
#include "category/factor_setup.h"
#include "platform/messages.h"
#include "support/thread_count.h"
#include "support/tree_bytes.h"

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
  // The first run is at racecourse 11, which alone keeps H000000001 off the list, so the horse has
  // to qualify through a later run. Three of its runs do, yet its id may appear once.
  data.Horse("H000000003", {ExRun({{ex::kRacecourseCode, "11"}}), ExRun({{ex::kRacecourseCode, "10"}}),
                            ExRun(), ExRun()});
  data.Horse("H000000001", {ExRun({{ex::kRacecourseCode, "11"}})});             // racecourse 11 only
  data.Horse("H000000002", {ExRun({{ex::kTrackCode, "23"}})});                 // dirt
  data.Horse("H000000004", {ExRun({{ex::kTrackCode, "30"}})});                 // no surface
  data.Horse("H000000005", {ExRun({{ex::kRaceYear, "2013"}, {ex::kRaceMonthDay, "1231"}})});  // before the month
  // Each run fails for its own reason, a blank track code and a year that is not a number, so
  // neither may make up for the other.
  data.Horse("H000000006", {ExRun({{ex::kTrackCode, "  "}}), ExRun({{ex::kRaceYear, "20x4"}})});
  data.Horse("H000000007", {ExRun({{ex::kTrackCode, "55"}})});                 // jumps
  // H000000008 is in the table but was given no file, which sets up the check at the end of this
  // test.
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
  // The same run was listed for 201401 too, so the month is a lower bound on the run's date, not
  // an exact match.
  EXPECT_EQ(data.Read("SHOG201312N.dat"), IdList({"H000000007"}));
  EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"H000000003"}));
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/H000000008EX.dat"));  // created empty, as before
}

TEST(SurfaceHorseList, AMonthThatIsNotSixDigitsTouchesNoFile) {
  // The month becomes part of the output file's name, so the check must be strict: " 201401" would
  // pass a lenient number parser, and the full-width digits are six characters but 18 bytes in
  // UTF-8.
  const char* months[] = {"Text1", "", "2014", "2014011", "20140a", " 201401", "２０１４０１", "../../x"};
  for (const char* month : months) {
    SCOPED_TRACE(month);
    CategoryFolder data;
    data.Horse("H000000001", {ExRun()});
    // An existing list shows that a refused month neither empties nor replaces earlier output.
    data.Write("SIBA201401N.dat", IdList({"OLD"}));
    data.state.HorseKey = {"H000000001"};
    prep::StepContext context = data.Context();
    RunSurfaceHorseList(context, data.state, kTurf, month);
    EXPECT_EQ(data.host.messages.size(), 1u);
    EXPECT_EQ(data.status, "");
    EXPECT_EQ(data.Read("SIBA201401N.dat"), IdList({"OLD"}));
    std::size_t files = 0;
    // directory_iterator does not descend, so the horse file in its subfolder is not counted and
    // the one file left is the old list.
    for (const auto& e : std::filesystem::directory_iterator(data.Path(""))) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
}

TEST(SurfaceHorseList, WithoutASurfaceChosenSaysSoAndWritesNothing) {
  CategoryFolder data;
  data.Horse("H000000001", {ExRun()});
  data.state.HorseKey = {"H000000001"};
  prep::StepContext context = data.Context();
  // An empty surface means the one already held in the state, and this fresh state holds none.
  RunSurfaceHorseList(context, data.state, {}, "201401");
  ASSERT_EQ(data.host.messages.size(), 1u);
  EXPECT_EQ(data.status, "");
  EXPECT_FALSE(data.Exists("SIBA201401N.dat"));
}

TEST(SurfaceHorseList, AnIdThatCannotBeAFileNameIsPassedOverAndNamed) {
  CategoryFolder data;
  data.Horse("H000000001", {ExRun()});
  // The good id stands between two unusable ones, so passing over an id must not end the walk.
  // Both share a single message.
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
  // A dirt horse makes the turf list shorter than the table, so the two can be told apart
  // afterwards.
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
  // Comparing the lists is not enough: a table cut down to H000000002 and H000000003 would still
  // give the same turf list.
  EXPECT_EQ(data.state.HorseKey, (std::vector<std::string>{"H000000001", "H000000002", "H000000003"}));
}


// On several threads the list, the files and the messages are those of one
// thread: horses listed for a run early or late in their file or for none,
// passed over, missing (one of them listed twice) or unreadable.
TEST(SurfaceHorseListOnThreads, GivesWhatOneThreadGives) {
  struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::string> messages, extracted;
  };
  auto run = [](unsigned threads) {
    // The object needs a name: a temporary would be destroyed at the end of this statement, before
    // the step runs.
    kvl::testing::ThreadCount count(threads);
    CategoryFolder data;
    for (int h = 1; h <= 90; ++h) {
      const std::string id = "H0000000" + std::string(h < 10 ? "0" : "") + std::to_string(h);
      data.state.HorseKey.push_back(id);
      if (h % 11 == 0) continue;  // no file: created empty
      std::vector<std::string> runs(static_cast<std::size_t>(h % 30), ExRun({{ex::kTrackCode, "23"}}));
      // Horses whose number is a multiple of 3 get no turf run. For the others its place varies: h
      // = 1 puts it at index 0 before one dirt run, h = 29 at index 14 among 29.
      if (h % 3) runs.insert(runs.begin() + (h % 30) / 2, ExRun());  // a turf run somewhere
      data.Horse(id, runs);
    }
    data.state.HorseKey.insert(data.state.HorseKey.begin() + 7, "../x");
    data.state.HorseKey.insert(data.state.HorseKey.begin() + 40, "h000000004");  // a case variant
    // Listed twice without a file: the second finds the one the first made.
    data.state.HorseKey.insert(data.state.HorseKey.begin() + 50, "H000000099");
    // The two entries end up far apart, at indexes 50 and 93 of the table.
    data.state.HorseKey.push_back("H000000099");
    // The file has to go first, because create_directories fails where a regular file has the
    // name. The directory then stands in for a horse file that cannot be read.
    std::filesystem::remove(data.Path("UMAGOTOEXSETUP/H000000050EX.dat"));
    std::filesystem::create_directories(data.Path("UMAGOTOEXSETUP/H000000050EX.dat"));
    prep::StepContext context = data.Context();
    RunSurfaceHorseList(context, data.state, kTurf, "201401");
    return Outcome{kvl::testing::TreeBytes(data.dir.path()), data.host.messages, data.state.ExtractedKey};
  };
  const Outcome one = run(1);
  // Guards against comparing near-empty results: 53 of the 90 numbered horses have a readable file
  // with a turf run.
  EXPECT_GT(one.extracted.size(), 30u);
  ASSERT_EQ(one.messages.size(), 1u);
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const Outcome many = run(threads);
    EXPECT_EQ(many.files, one.files);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_EQ(many.extracted, one.extracted);
  }
}

}  // namespace
}  // namespace kvl::category
