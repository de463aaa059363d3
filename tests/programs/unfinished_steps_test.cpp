// The record of unfinished steps as the programs keep it: a step killed in
// its middle, or abandoned, keeps every step that reads its files from
// running until it has run again; steps that read none of them go on.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/data_folder_guard.h"
#include "app/kvlprep_program.h"
#include "formats/id_list.h"
#include "platform/table_size.h"
#include "records/se.h"
#include "programs/generated_drive.h"
#include "support/fake_host.h"
#include "support/program_run.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;

using kvl::testing::BuiltProgram;
using kvl::testing::ProgramOutcome;
using kvl::testing::ReadBytes;
using kvl::testing::RunKvlprepHeadless;
using kvl::testing::RunProgram;

std::string Unfinished(const std::string& caption) {
  return "前回の " + caption + " が途中で終わっています。先に " + caption + " をもう一度実行してください";
}

// A program started with its output in files, and at most `addressSpace`
// bytes of memory when that is not 0.
class Started {
 public:
  Started(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
          rlim_t addressSpace = 0)
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      const rlimit limit{addressSpace, addressSpace};
      if (addressSpace != 0) ::setrlimit(RLIMIT_AS, &limit);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Started() {
    if (pid_ > 0) Kill();
  }

  // Waits for the end; -1 unless it exited.
  ProgramOutcome Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1, .out = ReadBytes(out_), .err = ReadBytes(err_)};
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    (void)Wait();
  }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

// True once `done` holds, within a minute.
bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class UnfinishedSteps : public ::testing::Test {
 protected:
  UnfinishedSteps() {
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    ::unsetenv("KVL_DELIVERY");
    const ProgramOutcome made = RunProgram(kvl::testing::SourceFile("scripts/new-drive.sh"), {Drive().string()});
    EXPECT_EQ(made.status, 0) << made.err;
  }
  ~UnfinishedSteps() override {
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) ::unsetenv(v);
  }

  // The small generated delivery, its raw files and the inputs from outside
  // in the data folder.
  void Generate() {
    const ProgramOutcome generated = RunProgram(
        BuiltProgram("kvlgen"), {Delivery().string(), "--expect", Data().string(), "--outside", Data().string()});
    ASSERT_EQ(generated.status, 0) << generated.err;
  }
  ProgramOutcome Prep(std::string_view words) { return RunKvlprepHeadless(Drive(), words); }
  std::string Record() const { return fs::exists(Data() / ".kvl.steps") ? ReadBytes(Data() / ".kvl.steps") : ""; }

  fs::path Drive() const { return dir.path() / "drive"; }
  fs::path Data() const { return Drive() / "KVLQM7DPROJECT"; }
  fs::path Delivery() const { return dir.path() / "delivery"; }
  fs::path ExFile(const std::string& id) const { return Data() / "UMAGOTOEXSETUP" / (id + "EX.dat"); }

  kvl::testing::TempDir dir;
};

// "計算" killed in its middle: a pipe in place of one horse's expanded file
// holds it there, after the files of the horses before it.
TEST_F(UnfinishedSteps, AKilledStepKeepsItsReadersFromRunningUntilItIsRunAgain) {
  ASSERT_NO_FATAL_FAILURE(Generate());
  const ProgramOutcome before = Prep("se um ks sk-sire sk-hn hn se-um se-ks active");
  ASSERT_EQ(before.status, 0) << before.err;
  platform::Drive drive(Drive());
  const auto horses = formats::ReadIdList(drive, "C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat");
  ASSERT_TRUE(horses) << horses.why();
  ASSERT_GT(horses->size(), 2u);
  const std::string first = horses->front(), held = (*horses)[horses->size() / 2];
  ASSERT_EQ(::mkfifo(ExFile(held).c_str(), 0644), 0);

  {
    Started calc(BuiltProgram("kvlprep"), {"--headless", "--drive-c", Drive().string(), "expd", "calc"}, dir.path());
    ASSERT_TRUE(Eventually([&] { return Record() == "kvlprep calc\n" && fs::exists(ExFile(first)); }));
    calc.Kill();
  }
  EXPECT_EQ(Record(), "kvlprep calc\n");

  // Each reader of the expanded files does nothing but say so; the words
  // after it are not run.
  struct Refused {
    fs::path program;
    std::vector<std::string> args;
  };
  const Refused refused[] = {
      {BuiltProgram("kvlprep"), {"expd", "show", "calc"}},
      {BuiltProgram("kvlprep"), {"margin"}},
      {BuiltProgram("kvlprep"), {"category", "Option1", "Text1=201401", "extract", "setup-turf"}},
      {BuiltProgram("kvlfactor"), {first, "Factor01"}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args.front());
    std::vector<std::string> args = {"--drive-c", Drive().string()};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const ProgramOutcome o = RunProgram(r.program, args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, Unfinished("計算") + "\n");
  }
  EXPECT_FALSE(fs::exists(Data() / "KIJUNTIME.dat"));
  EXPECT_FALSE(fs::exists(Data() / "SIBA201401N.dat"));
  EXPECT_EQ(Record(), "kvlprep calc\n");

  // A step that reads none of its files runs and leaves the line.
  const ProgramOutcome ra = Prep("ra");
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_EQ(Record(), "kvlprep calc\n");

  // Its complete run clears it.
  fs::remove(ExFile(held));
  const ProgramOutcome rerun = Prep("expd calc show");
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(rerun.err, "");
  EXPECT_FALSE(fs::exists(Data() / ".kvl.steps"));
  EXPECT_TRUE(fs::is_regular_file(ExFile(held)));
  EXPECT_TRUE(fs::exists(Data() / "KIJUNTIME.dat"));

  // The viewer's reads: a line that appears after the list was made.
  kvl::testing::FakeHost host;
  const Program program = KvlprepProgram();
  const auto guard = DataFolderGuard(program, host, drive);
  host.SetStepGuard(guard.get());
  {
    std::unique_ptr<platform::Form> start = program.startForm(host, drive);
    static_cast<platform::CommandButton*>(start->Find("Command9"))->Click();
    ASSERT_EQ(host.modeless.size(), 1u);
    platform::Form& expanded = *host.modeless.front();
    static_cast<platform::CommandButton*>(expanded.Find("Command2"))->Click();
    auto& list = *static_cast<platform::ListBox*>(expanded.Find("List1"));
    ASSERT_FALSE(list.items().empty());
    kvl::testing::WriteBytes(Data() / ".kvl.steps", "kvlprep calc\n");
    host.messages.clear();
    list.Click(0);
    EXPECT_EQ(host.messages, std::vector<std::string>{Unfinished("計算")});
    EXPECT_EQ(static_cast<platform::Grid*>(expanded.Find("EXPFG"))->TextMatrix(1, 1), "");
    host.modeless.clear();
  }
  host.SetStepGuard(nullptr);
}

// Lines as a killed step of either program leaves them: the step that reads
// its files, or opens the form whose loading does, is refused.
TEST_F(UnfinishedSteps, TheSetUpDownloadAndTheCategoryFormsLoadingAreGuardedToo) {
  ASSERT_NO_FATAL_FAILURE(Generate());
  struct Case {
    std::string line;
    std::string program;
    std::vector<std::string> words;
    std::string caption;
  };
  const Case cases[] = {
      {"kvlprep um", "kvlprep", {"category", "Option1", "Text1=201401", "extract"}, "UM(競走馬)"},
      {"kvlprep hn", "kvlprep", {"category"}, "HN（繁殖）"},
      {"kvlfetch setup", "kvlprep", {"ra", "se"}, "2013年1月1日セットアップ"},
      {"kvlfetch setup", "kvlfetch", {"hs-check"}, "2013年1月1日セットアップ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + ": " + c.words.front());
    kvl::testing::WriteBytes(Data() / ".kvl.steps", c.line + "\n");
    std::vector<std::string> args = {"--drive-c", Drive().string()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const ProgramOutcome o = RunProgram(BuiltProgram(c.program), args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, Unfinished(c.caption) + "\n");
    EXPECT_EQ(Record(), c.line + "\n");
  }
  EXPECT_FALSE(fs::exists(Data() / "RA20200101NEW.dat"));
  EXPECT_FALSE(fs::exists(Data() / "SIBA201401N.dat"));

  // The set-up's own rerun clears its line.
  const ProgramOutcome setup = RunProgram(BuiltProgram("kvlfetch"), {"--drive-c", Drive().string(), "--delivery",
                                                                     Delivery().string(), "settings", "setup"});
  EXPECT_EQ(setup.status, 0) << setup.err;
  EXPECT_FALSE(fs::exists(Data() / ".kvl.steps"));
}

// What stands in the way of the record: the step runs nothing, says why, and
// the words after it are not run; nothing outside the data folder changes.
TEST_F(UnfinishedSteps, AStepWhoseRecordCannotBeWrittenDoesNotRun) {
  kvl::testing::WriteBytes(Data() / "RA20200101.dat", "");
  kvl::testing::WriteBytes(Data() / "SE20200101.dat", "");
  const fs::path outside = dir.path() / "outside.txt";
  const std::string record = "C:\\KVLQM7DPROJECT\\.kvl.steps", temporary = record + ".new";
  struct Case {
    const char* what;
    std::function<void()> place;
    std::string words, err;
  };
  const Case cases[] = {
      {"a folder for the record", [&] { fs::create_directory(Data() / ".kvl.steps"); }, "ra se",
       "途中記録を書けませんでした: " + record + "（フォルダです）"},
      {"a folder for its temporary file", [&] { fs::create_directory(Data() / ".kvl.steps.new"); }, "ra se",
       "途中記録を書けませんでした: " + temporary + "（フォルダです）"},
      {"a link for the record", [&] { fs::create_symlink(outside, Data() / ".kvl.steps"); }, "ra se",
       "途中記録を書けませんでした: " + record + "（リンクです）"},
      {"a link for its temporary file", [&] { fs::create_symlink(outside, Data() / ".kvl.steps.new"); }, "ra se",
       "途中記録を書けませんでした: " + temporary + "（リンクです）"},
      {"a folder for the record, read", [&] { fs::create_directory(Data() / ".kvl.steps"); }, "margin ra",
       "途中記録を読めませんでした: " + record + "（フォルダです）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvl::testing::WriteBytes(outside, "kvlprep um\n");
    c.place();
    const ProgramOutcome o = Prep(c.words);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err + "\n");
    EXPECT_FALSE(fs::exists(Data() / "RA20200101NEW.dat"));
    EXPECT_FALSE(fs::exists(Data() / "SE20200101NEW.dat"));
    EXPECT_EQ(ReadBytes(outside), "kvlprep um\n");
    for (const char* name : {".kvl.steps", ".kvl.steps.new"}) fs::remove_all(Data() / name);
  }
  const ProgramOutcome ra = Prep("ra");
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_FALSE(fs::exists(Data() / ".kvl.steps"));
}

// "SE(詳細)" abandoned for want of memory keeps its line, like a kill.
TEST_F(UnfinishedSteps, AStepAbandonedByAnExceptionKeepsItsLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the program where a full memory throws";
#elif defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer cannot map its shadow memory under the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator ends the program where a full memory throws";
#elif __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the thread sanitizer cannot map its shadow memory under the limit";
#endif
#endif
  // As many entries as the step's table check lets through, in a sparse
  // file; the memory given is 16 bytes an entry, less than their keys take.
  const std::int64_t entries = platform::TableLimit(64);
  const fs::path raw = Data() / "SE20200101.dat";
  kvl::testing::WriteBytes(raw, "");
  fs::resize_file(raw, static_cast<std::uintmax_t>(entries) * records::se::kLength);
  {
    Started se(BuiltProgram("kvlprep"), {"--headless", "--drive-c", Drive().string(), "se", "se-um"}, dir.path(),
               static_cast<rlim_t>(entries) * 16);
    const ProgramOutcome o = se.Wait();
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "SE(詳細) を中断しました: メモリが足りません\n" + Unfinished("SE(詳細)") + "\n");
  }
  EXPECT_EQ(Record(), "kvlprep se\n");

  fs::resize_file(raw, 0);
  const ProgramOutcome rerun = Prep("se se-um");
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_FALSE(fs::exists(Data() / ".kvl.steps"));
}

}  // namespace
}  // namespace kvl::app
