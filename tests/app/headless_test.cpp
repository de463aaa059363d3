/*
 * Runs a small two-form program through the headless runner and checks its exit status and what it
 * writes to standard output and standard error. Headless() gives RunHeadless a fresh drive folder
 * and a list of words; a word presses a button or picks a list item, and what the step changed is
 * printed. Message boxes go to standard error. The statuses seen here are 0 for success, 1 for a
 * failed step, 2 for a word that is not known and 3 for output that cannot be written.
 */
#include "app/headless.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>

#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

using platform::CommandButton;
using platform::Form;
using platform::Host;

// A start form that opens a second form, which has a list and a grid.
class Second : public Form {
 public:
  // The caption "計算" is also on a button of Start, while the aliases differ. The word order test
  // relies on that clash.
  explicit Second(Host& host)
      : Form(host, "Second", "second"), Command1(*this, "Command1", "計算", "calc"), List1(*this, "List1"),
        Grid1(*this, "Grid1", 2, 2, 1, 1), Text1(*this, "Text1") {
    List1.AddItem(platform::Sjis("馬"));
    List1.AddItem("b");
    Command1.onClick = [this] { Text1.SetText("calc done"); };
    // Runs with an item selected, since selected() serves directly as the index. The text stays
    // Shift-JIS in the grid.
    List1.onClick = [this] { Grid1.SetTextMatrix(1, 1, List1.items()[static_cast<std::size_t>(List1.selected())]); };
  }
  CommandButton Command1;
  platform::ListBox List1;
  platform::Grid Grid1;
  platform::TextBox Text1;
};

class Start : public Form {
 public:
  explicit Start(Host& host)
      : Form(host, "Start", "start"), Command1(*this, "Command1", "開く", "open"),
        Command2(*this, "Command2", "失敗", "fail"), Command3(*this, "Command3", "計算", "start-calc"),
        Command4(*this, "Command4", "落ちる", "throw"), Command5(*this, "Command5", "多い", "many"),
        Text1(*this, "Text1") {
    // Inside the constructor plain `host` names the parameter, which the lambda does not capture,
    // so the step goes through this->host(). The new form is handed over to the host.
    Command1.onClick = [this] { this->host().ShowModeless(std::make_unique<Second>(this->host())); };
    Command2.onClick = [this] { this->host().MessageBox("エラー"); };
    Command3.onClick = [this] { Text1.SetText("start calc"); };
    Command4.onClick = [] { throw std::bad_alloc(); };
    Command5.onClick = [this] { this->host().MessageBox(ManyLines()); };
  }
  // Gives 25 lines with newlines between them and none after the last; the test adds the final one
  // itself.
  static std::string ManyLines() {
    std::string text;
    for (int i = 1; i <= 25; ++i) text += "line " + std::to_string(i) + (i < 25 ? "\n" : "");
    return text;
  }
  CommandButton Command1, Command2, Command3, Command4, Command5;
  platform::TextBox Text1;
};

// The two forms' tables: the words and the help text come from them.
constexpr prep::StepRow kStartRows[] = {
    {.control = "Command1", .caption = "開く", .alias = "open"},
    {.control = "Command2", .caption = "失敗", .alias = "fail"},
    {.control = "Command3", .caption = "計算", .alias = "start-calc"},
    {.control = "Command4", .caption = "落ちる", .alias = "throw"},
    {.control = "Command5", .caption = "多い", .alias = "many"},
    {.control = "Text1", .kind = platform::ControlKind::kText},
};
constexpr prep::StepRow kSecondRows[] = {
    {.control = "Command1", .caption = "計算", .alias = "calc"},
    {.control = "List1", .kind = platform::ControlKind::kList},
    {.control = "Grid1", .kind = platform::ControlKind::kGrid},
    {.control = "Text1", .kind = platform::ControlKind::kText},
};
// The form name has to equal the one the constructor passes to Form; it is also the prefix in a
// word such as "Start.Command3".
constexpr prep::StepTable kStartTable = {.form = "Start", .caption = "start", .rows = kStartRows};
constexpr prep::StepTable kSecondTable = {.form = "Second", .caption = "second", .rows = kSecondRows};

Program TestProgram() {
  Program p;
  p.name = "test";
  p.startForm = [](Host& host, platform::Drive&) -> std::unique_ptr<Form> { return std::make_unique<Start>(host); };
  // Second is listed although it opens later, so its words can be recognised before the form
  // exists. The tables have static storage, which keeps these pointers valid after the function
  // returns.
  p.tables = {&kStartTable, &kSecondTable};
  return p;
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Headless(std::vector<std::string> words) {
  kvl::testing::TempDir dir;
  // The data folder under the drive; the lock file that marks it as in use lies in here.
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
  Options options;
  options.driveC = dir.path().string();
  std::ostringstream out, err;
  const int status = RunHeadless(TestProgram(), options, words, out, err);
  return {status, out.str(), err.str()};
}

TEST(Headless, WordsPressButtonsInTheLatestFormThenTheStartForm) {
  // "計算" is a caption of both forms: before "open" the start form's, after it the second form's.
  const Outcome r = Headless({"計算", "open", "計算", "Start.Command3", "start-calc"});
  EXPECT_EQ(r.status, 0);
  // The first "計算" prints "start calc". "open" prints nothing, and the next "計算" reaches Second
  // and prints "calc done". The last two words still press Start's button while Second is open.
  EXPECT_EQ(r.out, "start calc\ncalc done\nstart calc\nstart calc\n");
  EXPECT_EQ(r.err, "");
}

TEST(Headless, MessageBoxesGoToStandardErrorAndFailTheRun) {
  const Outcome r = Headless({"fail", "start-calc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "エラー\n");
  EXPECT_EQ(r.out, "start calc\n");  // the remaining words are still pressed
}

TEST(Headless, AnUnknownWordPressesNothing) {
  // An unknown word, an unknown control of a known form, a value given to a button, and an unknown
  // list. The valid word in front prints nothing either, so the words are checked before the first
  // press.
  for (const char* bad : {"nosuch", "Second.Command9", "Command1=3", "List9=1"}) {
    const Outcome r = Headless({"start-calc", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

TEST(Headless, ListClicksPrintTheGridDecoded) {
  const Outcome r = Headless({"open", "List1=0", "List1=b"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each click prints the whole 2 by 2 grid: an empty row as "\t", then the row whose second cell
  // was set. The item is picked once by index and once by its text.
  EXPECT_EQ(r.out, "\t\n\t馬\n\t\n\tb\n");
}

TEST(Headless, ListItemsMustExist) {
  // The list has items 0 and 1. Which items exist is known only once the form is open, so this
  // fails as a step with status 1 and not as an unknown word with 2.
  const Outcome r = Headless({"open", "List1=7"});
  EXPECT_EQ(r.status, 1);
}

TEST(Headless, HelpListsEveryFormsControlsAndTheExitStatuses) {
  const std::string help = HelpText(TestProgram());
  EXPECT_NE(help.find("Command3  \"計算\"  start-calc"), std::string::npos) << help;
  EXPECT_NE(help.find("Second \"second\""), std::string::npos) << help;
  // The newlines on both sides pin the entry to a full line of its own.
  EXPECT_NE(help.find("\n  3  standard output could not be written\n"), std::string::npos) << help;
}

TEST(Headless, AnExceptionInAStepIsOneMessageAndTheWordsGoOn) {
  const Outcome r = Headless({"throw", "start-calc"});
  EXPECT_EQ(r.status, 1);
  // The message starts with the caption of the button whose step threw, and bad_alloc is reported
  // as a lack of memory.
  EXPECT_EQ(r.err, "落ちる を中断しました: メモリが足りません\n");
  EXPECT_EQ(r.out, "start calc\n");
}

TEST(Headless, AMessageBoxOnStandardErrorHoldsEveryLine) {
  const Outcome r = Headless({"many"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Start::ManyLines() + "\n");
}

// Another program holds the data folder: the step runs nothing, says so,
// and the words after it are not pressed.
TEST(Headless, AFolderInUseEndsTheRunAtThatStep) {
  kvl::testing::TempDir dir;
  const auto data = dir.path() / "KVLQM7DPROJECT";
  std::filesystem::create_directories(data);
  const int other = ::open((data / ".kvl.lock").c_str(), O_RDONLY | O_CREAT, 0644);
  // A flock lock belongs to the open file description, so one taken here also blocks a second open
  // in the same process. LOCK_NB makes the set-up fail instead of hanging.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  Options options;
  options.driveC = dir.path().string();
  std::ostringstream out, err;
  const int status = RunHeadless(TestProgram(), options, {"start-calc", "fail"}, out, err);
  ::close(other);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "");
  // The box of "fail" would add a line "エラー", so the exact match also shows that the second word
  // was not pressed.
  EXPECT_EQ(err.str(), "データフォルダは別のプログラムが使用中です: " + data.string() + "\n");
}

// Standard output that takes nothing (a full device): the run ends with 3.
TEST(Headless, AFailedWriteToStandardOutputEndsTheRunWithThree) {
  // The buffer has no room of its own, so the first character reaches overflow, and its eof marks
  // the stream as failed.
  struct Full : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream out(&full);
  std::ostringstream err;
  kvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
  Options options;
  options.driveC = dir.path().string();
  EXPECT_EQ(RunHeadless(TestProgram(), options, {"start-calc", "fail"}, out, err), 3);
  EXPECT_EQ(err.str(), "test: 標準出力に書き込めませんでした\n");  // "fail" was not pressed
}

// A closed pipe: the write fails instead of ending the program by signal.
int RunIntoAClosedPipe(const std::string& driveC) {
  // Replaces the standard output of the process it runs in, so call it only in the child process
  // of a death test.
  int ends[2];
  // Any value but 3 will do: a pipe that could not be made must not look like the expected status.
  if (::pipe(ends) != 0) return 99;
  ::close(ends[0]);
  ::dup2(ends[1], STDOUT_FILENO);
  std::string args[] = {"test", "--headless", "--drive-c", driveC, "start-calc"};
  // argv needs writable characters and a closing null pointer; the strings in args own the
  // characters until Run returns.
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
  return Run(TestProgram(), 5, argv);
}

TEST(Headless, AClosedPipeOnStandardOutputEndsTheRunWithThree) {
  kvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
  // Turns the return value into the exit status of the child. A child killed by SIGPIPE has no
  // exit code and fails the check.
  EXPECT_EXIT(std::exit(RunIntoAClosedPipe(dir.path().string())), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace kvl::app
