#include "prep/unfinished_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/files.h"
#include "formats/step_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace kvl::prep {
namespace {

namespace fs = std::filesystem;
namespace files = formats::files;

using Lines = std::vector<std::string>;

// Two programs: "prep" with a form of writers and readers and a form it
// opens, and "fetch" with one writer.
constexpr std::string_view kA = "C:\\KVLQM7DPROJECT\\A.dat";
constexpr std::string_view kB = "C:\\KVLQM7DPROJECT\\B.dat";
constexpr std::string_view kC = "C:\\KVLQM7DPROJECT\\C.dat";
constexpr std::string_view kFolderX = "C:\\KVLQM7DPROJECT\\X\\";
constexpr FileEntry kWritesAX[] = {File(kA), Folder(kFolderX)};
constexpr FileEntry kReadsB[] = {File(kB)};
constexpr FileEntry kWritesC[] = {File(kC)};
constexpr FileEntry kReadsAOtherSpelling[] = {File("c:\\kvlqm7dproject\\\\a.DAT")};
constexpr FileEntry kReadsFileInX[] = {File("C:\\KVLQM7DPROJECT\\X\\1.dat")};
constexpr FileEntry kReadsBA[] = {File(kB), File(kA)};
constexpr StepRow kRows[] = {
    {.control = "Command1", .caption = "書く一", .alias = "w1", .writes = kWritesAX},
    {.control = "Command2", .caption = "書く二", .alias = "w2", .reads = kReadsB, .writes = kWritesC},
    {.control = "Command3", .caption = "読む", .alias = "r", .reads = kReadsAOtherSpelling},
    {.control = "Command4", .caption = "中を読む", .reads = kReadsFileInX},
    {.control = "Command5", .caption = "両方", .reads = kReadsBA},
    {.control = "Command6", .caption = "開く", .opens = "Opened"},
    {.control = "Command7", .caption = "何も"},
};
constexpr StepTable kTable = {.form = "Form", .rows = kRows};
constexpr StepTable kOpened = {.form = "Opened", .loadingReads = kWritesC};
constexpr const StepTable* kPrepTables[] = {&kTable, &kOpened};
constexpr StepRow kFetchRows[] = {{.control = "Command2", .caption = "取る", .alias = "get", .writes = kReadsB}};
constexpr StepTable kFetchTable = {.form = "Main", .rows = kFetchRows};
constexpr const StepTable* kFetchTables[] = {&kFetchTable};

class UnfinishedStepsTest : public ::testing::Test {
 protected:
  UnfinishedStepsTest() {
    fs::create_directories(dir.path() / "KVLQM7DPROJECT");
    host.SetStepGuard(&guard);
  }
  ~UnfinishedStepsTest() override { host.SetStepGuard(nullptr); }

  Lines Record() { return formats::ReadStepRecord(drive).lines; }
  void SetRecord(const Lines& lines) { ASSERT_FALSE(formats::WriteStepRecord(drive, lines)); }
  // Presses the control; true when its step ran.
  bool Press(std::string_view control, const std::function<void()>& step = {}) {
    bool ran = false;
    host.RunStep({"Form", control}, std::string(control), [&] {
      ran = true;
      if (step) step();
    });
    return ran;
  }
  // The data folder's lock is free again.
  bool LockFree() { return platform::DataFolderLock::Take(drive, files::kDataLock).ok(); }

  kvl::testing::TempDir dir;
  platform::Drive drive{dir.path()};
  kvl::testing::FakeHost host;
  UnfinishedSteps guard{drive, host, {{"prep", kPrepTables}, {"fetch", kFetchTables}}};
};

TEST_F(UnfinishedStepsTest, AWriterIsRecordedWhileItRunsAndRemovedAtItsEnd) {
  SetRecord({"fetch get"});
  Lines during;
  EXPECT_TRUE(Press("Command1", [&] {
    during = Record();
    host.MessageBox("失敗を報告");  // whatever it reports
  }));
  EXPECT_EQ(during, (Lines{"fetch get", "prep w1"}));
  EXPECT_EQ(Record(), Lines{"fetch get"});
  EXPECT_EQ(host.messages, Lines{"失敗を報告"});
  // Steps that write nothing leave the record alone.
  EXPECT_TRUE(Press("Command7", [&] { during = Record(); }));
  EXPECT_EQ(during, Lines{"fetch get"});
}

TEST_F(UnfinishedStepsTest, AStepAbandonedByAnExceptionKeepsItsLine) {
  EXPECT_TRUE(Press("Command1", [] { throw std::runtime_error("boom"); }));
  EXPECT_EQ(Record(), Lines{"prep w1"});
  EXPECT_EQ(host.messages, Lines{"Command1 を中断しました: 予期しないエラーです（boom）"});
  // So does a step in which a nested step was abandoned.
  SetRecord({});
  EXPECT_TRUE(Press("Command1", [&] { host.RunStep({"Form", "Command7"}, "nested", [] { throw 7; }); }));
  EXPECT_EQ(Record(), Lines{"prep w1"});
  EXPECT_TRUE(LockFree());
}

// With these lines in the record, the press of a control runs its step or
// is refused with one message; the record's lines after it.
TEST_F(UnfinishedStepsTest, AStepThatReadsWhatAnUnfinishedStepWritesIsRefused) {
  const std::string w1 = "前回の 書く一 が途中で終わっています。先に 書く一 をもう一度実行してください";
  const std::string get = "前回の 取る が途中で終わっています。先に 取る をもう一度実行してください";
  const std::string unknown = "途中記録に分からない行があります: C:\\KVLQM7DPROJECT\\.kvl.steps（prep nosuch）\n"
                              "この行を消してから、途中で終わったかもしれない段階をもう一度実行してください";
  struct Case {
    Lines record;
    std::string_view control;
    std::string refused;  // empty: the step runs
    Lines after;
  };
  const Case cases[] = {
      {{"prep w1"}, "Command3", w1, {"prep w1"}},
      {{"prep w1"}, "Command4", w1, {"prep w1"}},
      {{"prep w1"}, "Command2", "", {"prep w1"}},
      {{"prep w1"}, "Command1", "", {}},
      {{"fetch get"}, "Command2", get, {"fetch get"}},
      // The first line in the record's order that the step depends on.
      {{"prep w2", "fetch get", "prep w1"}, "Command5", get, {"prep w2", "fetch get", "prep w1"}},
      {{"prep w1", "fetch get"}, "Command5", w1, {"prep w1", "fetch get"}},
      // A form's loading reads what "書く二" writes.
      {{"prep w2"}, "Command6", "前回の 書く二 が途中で終わっています。先に 書く二 をもう一度実行してください", {"prep w2"}},
      // A line not known may be any file: it stops every step that reads.
      {{"prep nosuch"}, "Command3", unknown, {"prep nosuch"}},
      {{"prep nosuch"}, "Command1", "", {"prep nosuch"}},
      {{"fetch w1"}, "Command3", "途中記録に分からない行があります: C:\\KVLQM7DPROJECT\\.kvl.steps（fetch w1）\n"
                                 "この行を消してから、途中で終わったかもしれない段階をもう一度実行してください",
       {"fetch w1"}},
      {{"\x01\x02"}, "Command7", "", {"\x01\x02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " after " + (c.record.empty() ? "" : c.record.front()));
    SetRecord(c.record);
    host.messages.clear();
    EXPECT_EQ(Press(c.control), c.refused.empty());
    EXPECT_EQ(host.messages, c.refused.empty() ? Lines{} : Lines{c.refused});
    EXPECT_EQ(Record(), c.after);
    EXPECT_TRUE(LockFree());
  }
}

// A folder in place of the record: a writer cannot record itself, a reader
// cannot know; once the step has run, its line cannot be removed.
TEST_F(UnfinishedStepsTest, ARecordThatCannotBeReadOrWrittenIsSaid) {
  const fs::path record = dir.path() / "KVLQM7DPROJECT" / ".kvl.steps";
  fs::create_directory(record);
  EXPECT_FALSE(Press("Command1"));
  EXPECT_FALSE(Press("Command3"));
  EXPECT_TRUE(Press("Command7"));
  EXPECT_EQ(host.messages, (Lines{"途中記録を書けませんでした: C:\\KVLQM7DPROJECT\\.kvl.steps（フォルダです）",
                                  "途中記録を読めませんでした: C:\\KVLQM7DPROJECT\\.kvl.steps（フォルダです）"}));
  fs::remove(record);

  host.messages.clear();
  EXPECT_TRUE(Press("Command1", [&] {
    fs::remove(record);
    fs::create_directory(record);
  }));
  EXPECT_EQ(host.messages, Lines{"途中記録を書けませんでした: C:\\KVLQM7DPROJECT\\.kvl.steps（フォルダです）"});
  EXPECT_TRUE(LockFree());
}

}  // namespace
}  // namespace kvl::prep
