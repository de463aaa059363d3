// The programs' step tables against what their forms and steps do: every
// table describes its form's controls in order, and on a drive like the
// main job's every step touches only files of its row and writes every file
// its row says it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <span>
#include <thread>

#include "app/data_folder_guard.h"
#include "app/kvlfetch_program.h"
#include "app/kvlprep_program.h"
#include "download/kvlf1setup20.h"
#include "download/kvlf2setup20.h"
#include "formats/files.h"
#include "prep/unfinished_steps.h"
#include "support/fake_host.h"
#include "support/program_run.h"
#include "support/scripted_client.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;
namespace files = formats::files;

using platform::Control;
using platform::ControlKind;
using platform::DosPath;
using platform::Form;

const std::string& CaptionOf(const Control& c) {
  static const std::string kNone;
  switch (c.kind()) {
    case ControlKind::kButton: return static_cast<const platform::CommandButton&>(c).caption();
    case ControlKind::kOption: return static_cast<const platform::OptionButton&>(c).caption();
    case ControlKind::kLabel: return static_cast<const platform::Label&>(c).caption();
    case ControlKind::kFrame: return static_cast<const platform::Frame&>(c).caption();
    default: return kNone;
  }
}

// The table names the form, its title and what messages call it, and each
// control in order with its kind, caption and word; every row that runs a
// step is bound.
void ExpectTableDescribes(const prep::StepTable& table, const Form& form) {
  SCOPED_TRACE(form.name());
  EXPECT_EQ(table.form, form.name());
  EXPECT_EQ(table.caption, form.caption());
  EXPECT_TRUE(table.description.starts_with("the ") && table.description.ends_with(" form")) << table.description;
  ASSERT_EQ(table.rows.size(), form.controls().size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const prep::StepRow& row = table.rows[i];
    const Control& control = *form.controls()[i];
    SCOPED_TRACE(control.name());
    EXPECT_EQ(row.control, control.name());
    EXPECT_EQ(row.kind, control.kind());
    EXPECT_EQ(row.caption, CaptionOf(control));
    if (control.kind() == ControlKind::kButton) {
      const auto& button = static_cast<const platform::CommandButton&>(control);
      EXPECT_EQ(row.alias, button.alias());
      EXPECT_EQ(button.step(), row.press != prep::Press::kAtOnce);
      EXPECT_EQ(button.guarded(), row.press != prep::Press::kStepOutsideDataFolder);
      // A press that is no step is the form's own.
      if (row.press != prep::Press::kAtOnce) {
        EXPECT_EQ(static_cast<bool>(button.onClick), row.RunsStep());
      }
    } else if (control.kind() == ControlKind::kList) {
      EXPECT_EQ(static_cast<bool>(static_cast<const platform::ListBox&>(control).onClick), row.RunsStep());
    } else {
      EXPECT_TRUE(row.alias.empty());
      EXPECT_FALSE(row.RunsStep());
    }
  }
}

TEST(StepTables, DescribeEveryFormOfBothPrograms) {
  kvl::testing::TempDir dir;
  fs::create_directories(dir.path() / "KVLQM7DPROJECT");
  platform::Drive drive(dir.path());
  kvl::testing::FakeHost host;

  const Program prep = KvlprepProgram();
  std::unique_ptr<Form> start = prep.startForm(host, drive);
  ExpectTableDescribes(*prep.tables.front(), *start);
  // The other forms are those the start form's rows open.
  std::size_t opened = 0;
  for (const prep::StepRow& row : prep.tables.front()->rows) {
    if (row.opens.empty()) continue;
    static_cast<platform::CommandButton*>(start->Find(std::string(row.control)))->Click();
    ASSERT_EQ(host.modeless.size(), ++opened) << row.control;
    const prep::StepTable* table = TableOf(prep, row.opens);
    ASSERT_NE(table, nullptr) << row.opens;
    ExpectTableDescribes(*table, *host.modeless.back());
  }
  EXPECT_EQ(opened + 1, prep.tables.size());

  const Program fetch = KvlfetchProgram();
  kvl::testing::ScriptedClient client;
  download::KVLF1SETUP20 main(host, drive, client);
  download::KVLF2SETUP20 progress(host, main);
  ASSERT_EQ(fetch.tables.size(), 2u);
  ExpectTableDescribes(*fetch.tables[0], main);
  ExpectTableDescribes(*fetch.tables[1], progress);
}

// A step's line in the record of unfinished steps names it by its program
// and word: no two steps of a program that write may share one.
TEST(StepTables, EveryStepThatWritesHasAWordOfItsOwn) {
  for (const Program& program : {KvlfetchProgram(), KvlprepProgram()}) {
    std::set<std::string_view> words;
    for (const prep::StepTable* table : program.tables)
      for (const prep::StepRow& row : table->rows) {
        if (row.writes.empty()) continue;
        EXPECT_FALSE(row.alias.empty()) << program.name << " " << row.control;
        EXPECT_TRUE(words.insert(prep::StepWord(row)).second) << program.name << " " << prep::StepWord(row);
      }
  }
}

// A host that waits for a modal form as the headless one does: its timers
// tick until it closes.
class JobHost : public kvl::testing::FakeHost {
 public:
  void ShowModal(Form& form) override {
    form.Load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!form.closed() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (Control* c : form.controls())
        if (c->kind() == ControlKind::kTimer) static_cast<platform::Timer*>(c)->Tick();
    }
    if (!form.closed()) form.Close();
  }
};

// What one step touched, by path.
struct StepRun {
  std::string word;
  std::string form, control;  // what triggered it
  const prep::StepRow* row = nullptr;
  std::vector<std::pair<DosPath, platform::Drive::Access>> touched;
  platform::StepProgress::Snapshot progress;  // as the step left it
};

// The program's guard, recording the step a trigger runs and every path the
// drive is asked for meanwhile.
class Recording : public platform::StepGuard {
 public:
  Recording(const Program& program, platform::Host& host, platform::Drive& drive)
      : program_(program), drive_(drive), guard_(DataFolderGuard(program, host, drive)) {
    drive_.SetRecorder([this](const DosPath& path, platform::Drive::Access access) {
      const std::lock_guard<std::mutex> hold(mutex_);
      // The guard's own files.
      for (std::string_view own : {files::kDataLock, files::kStepRecord, files::kStepRecordNew})
        if (DosPath(own).literal == path.literal) return;
      if (running_)
        running_->touched.emplace_back(path, access);
      else
        outside_.push_back(path.Spelling() + path.data);
    });
  }
  ~Recording() override { drive_.SetRecorder({}); }

  platform::Status Enter(const platform::StepTrigger& trigger) override {
    runs.push_back({.word = word,
                    .form = std::string(trigger.form),
                    .control = std::string(trigger.control),
                    .row = RowOf(program_, trigger),
                    .touched = {},
                    .progress = {}});
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      running_ = &runs.back();
    }
    return guard_->Enter(trigger);
  }
  void Abandon() override { guard_->Abandon(); }
  void Leave() override {
    guard_->Leave();
    const std::lock_guard<std::mutex> hold(mutex_);
    running_ = nullptr;
  }

  std::string word;  // the word being pressed
  std::deque<StepRun> runs;
  const std::vector<std::string>& outside() const { return outside_; }

 private:
  const Program& program_;
  platform::Drive& drive_;
  std::unique_ptr<platform::StepGuard> guard_;
  std::mutex mutex_;
  StepRun* running_ = nullptr;
  std::vector<std::string> outside_;
};

// Presses `word` as the command line does, in the form opened last, then
// the start form: a control's name or alias, LIST=N or TEXT=VALUE.
void Press(const Program& program, Form& start, kvl::testing::FakeHost& host, const std::string& word) {
  const std::size_t eq = word.find('=');
  const std::string name = word.substr(0, eq);
  std::vector<Form*> forms;
  if (!host.modeless.empty()) forms.push_back(host.modeless.back().get());
  forms.push_back(&start);
  for (Form* form : forms) {
    const prep::StepTable* table = TableOf(program, form->name());
    ASSERT_NE(table, nullptr) << form->name();
    for (const prep::StepRow& row : table->rows) {
      if (row.control != name && row.alias != name) continue;
      Control* c = form->Find(std::string(row.control));
      switch (c->kind()) {
        case ControlKind::kButton: static_cast<platform::CommandButton*>(c)->Click(); return;
        case ControlKind::kOption: static_cast<platform::OptionButton*>(c)->SetValue(true); return;
        case ControlKind::kText: static_cast<platform::TextBox*>(c)->Type(word.substr(eq + 1)); return;
        case ControlKind::kList: static_cast<platform::ListBox*>(c)->Click(std::stoi(word.substr(eq + 1))); return;
        default: FAIL() << word << " presses nothing";
      }
    }
  }
  FAIL() << "no open form has " << word;
}

bool WritesBy(platform::Drive::Access access) {
  return access == platform::Drive::Access::kWrite || access == platform::Drive::Access::kDelete;
}

// Every path a step touched lies in its row (for a step that opens a form,
// or in what that form's loading reads); a look may also be at the data
// folder or a folder of the row. Every file its row writes was written.
void ExpectTouchesInRow(const Program& program, const StepRun& run) {
  const std::string step = run.word + " (" + run.form + "." + run.control + ")";
  ASSERT_NE(run.row, nullptr) << step << " has no row";
  std::vector<prep::FileEntry> entries(run.row->reads.begin(), run.row->reads.end());
  entries.insert(entries.end(), run.row->writes.begin(), run.row->writes.end());
  if (!run.row->opens.empty()) {
    const prep::StepTable* opened = TableOf(program, run.row->opens);
    ASSERT_NE(opened, nullptr) << step;
    entries.insert(entries.end(), opened->loadingReads.begin(), opened->loadingReads.end());
  }
  std::vector<prep::FileEntry> looks = {prep::Folder(files::kDataFolder)};
  for (std::string_view folder : run.row->folders) looks.push_back(prep::File(folder));
  for (const auto& [path, access] : run.touched) {
    auto in = [&path](const prep::FileEntry& e) { return prep::Holds(e, path); };
    bool held = std::any_of(entries.begin(), entries.end(), in);
    if (access == platform::Drive::Access::kLook) held = held || std::any_of(looks.begin(), looks.end(), in);
    EXPECT_TRUE(held) << step << " touched " << path.Spelling() << path.data << " outside its row";
  }
  for (const prep::FileEntry& entry : run.row->writes) {
    const bool written = std::any_of(run.touched.begin(), run.touched.end(), [&entry](const auto& touch) {
      return WritesBy(touch.second) && prep::Holds(entry, touch.first);
    });
    EXPECT_TRUE(written) << step << " did not write " << (entry.path.empty() ? "its typed-month list" : entry.path);
  }
}

// The main job's words, as scripts/main.sh runs them.
const char* const kFetchWords[] = {"settings", "setup", "hs-check"};
const char* const kPrepWords[] = {
    "ra", "se", "um", "ks", "ch-br-bn", "sk-sire", "sk-hn", "sk-dam-dam", "hn", "se-um", "se-ks", "active",
    "expd", "calc", "show", "List1=0", "margin", "category", "Option1", "Text1=201401", "extract", "setup-turf",
    "Option2", "Text1=201401", "extract", "setup-dirt", "Option3", "Text1=201401", "extract", "setup-jumps",
    "cat-turf", "cat-dirt", "cat-jumps"};

class MainJob : public ::testing::Test {
 protected:
  MainJob() {
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    ::unsetenv("KVL_DELIVERY");
  }
  ~MainJob() override {
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) ::unsetenv(v);
  }

  // Runs `words` of `program` on the job's drive, each step recorded.
  std::deque<StepRun> RunRecorded(const Program& program, std::span<const char* const> words) {
    platform::Drive drive(DriveC());
    JobHost host;
    host.chosenFolder = dir.path() / "delivery";
    Recording guard(program, host, drive);
    host.SetStepGuard(&guard);
    std::unique_ptr<Form> start = program.startForm(host, drive);
    for (const char* word : words) {
      guard.word = word;
      const std::size_t before = guard.runs.size();
      Press(program, *start, host, word);
      if (guard.runs.size() > before) guard.runs.back().progress = host.progress().Read();
    }
    EXPECT_EQ(host.messages, std::vector<std::string>{}) << program.name;
    EXPECT_EQ(guard.outside(), std::vector<std::string>{}) << program.name << ": touched outside a step";
    host.modeless.clear();
    host.SetStepGuard(nullptr);
    return std::move(guard.runs);
  }

  fs::path DriveC() const { return dir.path() / "drive_c"; }

  // A new drive with the small generated delivery and the inputs prepared
  // outside.
  void MakeDrive() {
    const fs::path data = DriveC() / "KVLQM7DPROJECT";
    const auto made = kvl::testing::RunProgram(fs::path(std::getenv("KVL_SOURCE_DIR")) / "scripts" / "new-drive.sh",
                                               {DriveC().string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto generated =
        kvl::testing::RunProgram(kvl::testing::BuiltProgram("kvlgen"),
                                 {(dir.path() / "delivery").string(), "--size", "small", "--outside", data.string()});
    ASSERT_EQ(generated.status, 0) << generated.err;
  }

  kvl::testing::TempDir dir;
};

TEST_F(MainJob, EveryStepTouchesOnlyTheFilesOfItsRowAndWritesThemAll) {
  ASSERT_NO_FATAL_FAILURE(MakeDrive());

  std::deque<StepRun> runs = RunRecorded(KvlfetchProgram(), kFetchWords);
  // The settings are no step of the data folder.
  EXPECT_EQ(runs.size(), 2u);
  const Program prep = KvlprepProgram();
  std::deque<StepRun> prepRuns = RunRecorded(prep, kPrepWords);
  // Every word but the option buttons and the text boxes is a step.
  EXPECT_EQ(prepRuns.size(), std::size(kPrepWords) - 6);
  const Program fetch = KvlfetchProgram();
  for (const StepRun& run : runs) ExpectTouchesInRow(fetch, run);
  for (const StepRun& run : prepRuns) ExpectTouchesInRow(prep, run);
}

// Every step counts in its row's unit and ends at its total, but those that
// open a form, show one horse, check the market file or categorise: they
// name phases or say nothing.
TEST_F(MainJob, EveryCountedStepEndsAtItsTotal) {
  ASSERT_NO_FATAL_FAILURE(MakeDrive());
  std::deque<StepRun> runs = RunRecorded(KvlfetchProgram(), kFetchWords);
  std::deque<StepRun> prepRuns = RunRecorded(KvlprepProgram(), kPrepWords);
  runs.insert(runs.end(), prepRuns.begin(), prepRuns.end());
  const std::set<std::string> uncounted = {"hs-check", "expd",     "List1=0", "category",
                                           "cat-turf", "cat-dirt", "cat-jumps"};
  for (const StepRun& run : runs) {
    SCOPED_TRACE(run.word);
    ASSERT_NE(run.row, nullptr);
    const platform::StepProgress::Snapshot& p = run.progress;
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.counted, !uncounted.contains(run.word));
    // The category form's loading, within the step that opens it.
    if (run.word == "category") {
      EXPECT_STREQ(p.phase, "読み込み中");
    }
    if (!p.counted) continue;
    EXPECT_EQ(p.unit, run.row->unit);
    EXPECT_GT(p.total, 0u);
    EXPECT_EQ(p.done, p.total);
  }
}

}  // namespace
}  // namespace kvl::app
