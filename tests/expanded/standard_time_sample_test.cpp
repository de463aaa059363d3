/*
 * Checks which expanded records yield a standard-time line, and how pressing Command2 turns the
 * active horse list in KETTONUM20200101Q.dat into List1 entries and the sample file KIJUNTIME.dat.
 * Record builds one record that qualifies by default, and expected samples are joined from
 * StandardTimeSample's own text, so the exact format is pinned in the first test alone. The form
 * tests write their inputs into a temporary DataFolder, click, then compare the list, files,
 * messages and Text1. The last test calls RunHorseListAndSample without a form and compares its
 * results across thread counts.
 */
#include "expanded/standard_time_sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "expanded/expanded_form.h"
#include "expanded/fixture.h"
#include "support/fake_host.h"
#include "support/thread_count.h"
#include "support/tree_bytes.h"

namespace kvl::expanded {

namespace ex = formats::ex;
namespace {

using testing::DataFolder;

// The defaults qualify on every condition: 2005 less 2002 is age 3. A case names just the members
// it changes, so a verdict that flips comes from those alone.
struct SampleRun {
  std::string year = "2005", birth = "2002", course = "05", distance = "1600", youngest = "010";
};

std::string Record(const SampleRun& run) {
  // The pattern fills the whole record first and the chosen fields then overwrite their places, so
  // Set has to come after it.
  std::string r = testing::Pattern(ex::kLength, 1);
  testing::Set(r, ex::kRaceYear, run.year);
  testing::Set(r, ex::kBirthYear, run.birth);
  testing::Set(r, ex::kRacecourseCode, run.course);
  testing::Set(r, ex::kDistance, run.distance);
  testing::Set(r, ex::kAgeConditionYoungest, run.youngest);
  testing::Set(r, ex::kTrackCode, "11");
  testing::Set(r, ex::kFinishTime, "1350");
  testing::Set(r, ex::kWeatherCode, "1");
  testing::Set(r, ex::kTurfGoingCode, "1");
  testing::Set(r, ex::kDirtGoingCode, "0");
  return r;
}

TEST(StandardTimeSample, OneLineForEveryQualifyingRecord) {
  const auto line = StandardTimeSample(Record({}));
  // The test has to stop here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(line);
  // The second value is the age, 2005 - 2002 = 3, not a field copied from the record. Every value
  // is quoted, and the line carries its own CRLF, which lets the later tests build a whole file by
  // joining lines.
  EXPECT_EQ(line->Text(), "\"2005\",\"3\",\"05\",\"11\",\"1600\",\"1350\",\"010\",\"1\",\"1\",\"0\"\r\n");

  struct Case {
    const char* what;
    SampleRun run;
    bool qualifies;
  };
  // Bounds are tried from both sides: youngest 005 and 100 pass while 004 and 101 fail. Distance
  // is no plain range, as 1200, 1600 and 2000 pass but 1400 between them does not. The year cases
  // move the birth year too, keeping the age at 3 (2001 - 1998), so that only the race year
  // decides.
  const std::vector<Case> cases = {
      {"age 4", {.birth = "2001"}, true},
      {"age 2", {.birth = "2003"}, false},
      {"age 5", {.birth = "2000"}, false},
      {"birth year not a number", {.birth = "    "}, false},
      {"youngest 005", {.youngest = "005"}, true},
      {"youngest 100", {.youngest = "100"}, true},
      {"youngest 004", {.youngest = "004"}, false},
      {"youngest 101", {.youngest = "101"}, false},
      {"distance 1200", {.distance = "1200"}, true},
      {"distance 2000", {.distance = "2000"}, true},
      {"distance 1400", {.distance = "1400"}, false},
      {"distance 2400", {.distance = "2400"}, false},
      {"racecourse 10", {.course = "10"}, true},
      {"racecourse 11", {.course = "11"}, false},
      {"racecourse 00", {.course = "00"}, false},
      {"year 2001", {.year = "2001", .birth = "1998"}, true},
      {"year 2000", {.year = "2000", .birth = "1997"}, false},
      {"year 2009", {.year = "2009", .birth = "2006"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StandardTimeSample(Record(c.run)).has_value(), c.qualifies) << c.what;
}

class HorseList : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so data and host must stay declared above form,
  // which is built from them.
  HorseList() : form(host, data.drive) { form.Load(); }
  DataFolder data;
  kvl::testing::FakeHost host;
  FormKVLQM7DEXPDSETUP2019 form;
};

TEST_F(HorseList, EachPressAddsTheWholeListAndRewritesTheSample) {
  data.Write("KETTONUM20200101Q.dat", testing::IdList({"0000000001", "0000000002"}));
  // Of the three records the middle one is age 2 (2005 - 2003) and gives no line, so the sample
  // holds two lines, in record order.
  data.Write("UMAGOTOEXSETUP/0000000001EX.dat", Record({}) + Record({.birth = "2003"}) + Record({.birth = "2001"}));
  // The second horse has no expanded file: it is listed and gets an empty one.
  form.Command2.Click();
  // The second press tells the two outputs apart: List1 grows from two items to four, while the
  // sample still holds one press's lines.
  form.Command2.Click();
  EXPECT_EQ(form.List1.items(), (std::vector<std::string>{"0000000001EX.dat", "0000000002EX.dat", "0000000001EX.dat",
                                                          "0000000002EX.dat"}));
  const std::string sample = data.Read("KIJUNTIME.dat");
  EXPECT_EQ(sample, StandardTimeSample(Record({}))->Text() + StandardTimeSample(Record({.birth = "2001"}))->Text());
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/0000000002EX.dat"));
  EXPECT_EQ(form.Text1.text(), "終わり");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HorseList, WithoutTheActiveHorseListTheStepEndsWithAMessage) {
  data.Write("KIJUNTIME.dat", "old\r\n");
  // An item already in the list shows that the failing step neither clears List1 nor adds to it.
  form.List1.AddItem("0000000001EX.dat");
  form.Command2.Click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("KETTONUM20200101Q.dat"), std::string::npos) << host.messages[0];
  EXPECT_EQ(data.Read("KIJUNTIME.dat"), "");  // emptied first
  EXPECT_EQ(form.List1.items().size(), 1u);
  // Text1 keeps its initial text, as the closing 終わり is set only when the step gets to its end.
  EXPECT_EQ(form.Text1.text(), "Text1");
}

// A horse id that cannot be a file name, or whose file name differs only in
// case from that of a horse listed before it, is passed over: not listed,
// nothing of it sampled; the step goes on and names it at the end.
TEST(HorseListNames, AnIdWithoutAFileOfItsOwnIsPassedOverAndSaid) {
  // In the second case the exact repeat of AB00000001 is listed and sampled again; only the id
  // differing in case is passed over. A repeated id is thus no clash.
  struct Case {
    std::vector<std::string> active;
    std::vector<std::string> items;
    std::string line;
  } cases[] = {
      {{"bad/id", "0000000001"}, {"0000000001EX.dat"}, "ファイル名にできません: bad/id。この馬は一覧と基準タイムに入っていません"},
      {{"AB00000001", "ab00000001", "AB00000001"},
       {"AB00000001EX.dat", "AB00000001EX.dat"},
       "同じファイル名になります: ab00000001（AB00000001 と同じ）。この馬は一覧と基準タイムに入っていません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DataFolder data;
    kvl::testing::FakeHost host;
    FormKVLQM7DEXPDSETUP2019 form(host, data.drive);
    form.Load();
    data.Write("KETTONUM20200101Q.dat", testing::IdList(c.active));
    for (const std::string& item : c.items) data.Write("UMAGOTOEXSETUP/" + item, Record({}));
    form.Command2.Click();
    EXPECT_EQ(form.List1.items(), c.items);
    std::string sample;
    // One line per listed item, not per file: the repeated horse contributes its single record
    // twice.
    for (std::size_t i = 0; i < c.items.size(); ++i) sample += StandardTimeSample(Record({}))->Text();
    EXPECT_EQ(data.Read("KIJUNTIME.dat"), sample);
    EXPECT_EQ(form.Text1.text(), "終わり");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(c.line), std::string::npos) << host.messages[0];
    // Counts the folder's entries. Just the listed horse's file may be there, so an id passed over
    // has had no empty file created for it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path("UMAGOTOEXSETUP")),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// An empty list differs from a missing one: the step reaches 終わり and leaves an empty sample.
TEST_F(HorseList, AnEmptyActiveHorseListEndsNormally) {
  data.Write("KETTONUM20200101Q.dat", "");
  form.Command2.Click();
  EXPECT_TRUE(form.List1.items().empty());
  EXPECT_EQ(data.Read("KIJUNTIME.dat"), "");
  EXPECT_EQ(form.Text1.text(), "終わり");
}


// On several threads the list, the sample, the files and the messages are
// those of one thread: with every horse read, and when a file that cannot
// be read ends the step (no file of a later horse is created then).
TEST(HorseListOnThreads, GivesWhatOneThreadGives) {
  // Everything a run leaves behind, held by value so that it can be compared after the run's own
  // folder and host are gone.
  struct Outcome {
    std::vector<std::string> items;
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
  };
  auto run = [](unsigned threads, bool withUnreadable) {
    kvl::testing::ThreadCount count(threads);
    DataFolder data;
    std::vector<std::string> ids;
    for (int h = 1; h <= 80; ++h) {
      const std::string id = "00000000" + std::string(h < 10 ? "0" : "") + std::to_string(h);
      ids.push_back(id);
      if (h % 7 == 0) continue;  // no expanded file: created empty
      std::string records;
      // Horses get 0 to 3 records of mixed fitness. Horse 3 was born in 2000 and runs in 2004,
      // 2005 and 2006, at ages 4, 5 and 6, so only its first record qualifies.
      for (int r = 0; r < h % 4; ++r)
        records += Record({.year = std::to_string(2001 + (h + r) % 9), .birth = std::to_string(1997 + h % 6)});
      data.Write("UMAGOTOEXSETUP/" + id + "EX.dat", records);
    }
    // The first bad id comes after horse 5 and shifts the rest by one, so index 60 puts the second
    // just before horse 60. One lies before horse 42 and the other after it, where a stopped step
    // does not get.
    ids.insert(ids.begin() + 5, "bad/id");
    ids.insert(ids.begin() + 60, "bad/id2");
    // A folder takes the file's name. This works for horse 42 because it is a multiple of 7 and so
    // was given no file above.
    if (withUnreadable) std::filesystem::create_directory(data.Path("UMAGOTOEXSETUP/0000000042EX.dat"));
    data.Write("KETTONUM20200101Q.dat", testing::IdList(ids));
    kvl::testing::FakeHost host;
    prep::StepContext context(data.drive, host, [](std::string) {});
    ExpandedState state;
    std::vector<std::string> items = RunHorseListAndSample(context, state);
    return Outcome{std::move(items), kvl::testing::TreeBytes(data.dir.path()), host.messages};
  };
  for (const bool withUnreadable : {false, true}) {
    SCOPED_TRACE(withUnreadable ? "a file that cannot be read" : "every file read");
    const Outcome one = run(1, withUnreadable);
    // Fixed counts check the one-thread run itself, or runs that were all wrong alike would pass.
    // When horse 42 stops the step it is still listed, giving 42 items.
    EXPECT_EQ(one.items.size(), withUnreadable ? 42u : 80u);
    EXPECT_EQ(one.messages.size(), withUnreadable ? 2u : 1u);
    for (const unsigned threads : kvl::testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const Outcome many = run(threads, withUnreadable);
      EXPECT_EQ(many.items, one.items);
      EXPECT_EQ(many.files, one.files);
      EXPECT_EQ(many.messages, one.messages);
    }
  }
}

}  // namespace
}  // namespace kvl::expanded
