/*
 * Checks which paths a file entry holds, when two entries overlap, and what a step bound from a
 * table reports when it runs. The entry tests are tables of cases run through Holds and Overlaps.
 * The others work on a temporary drive with a fake host, which collects message boxes and progress
 * so that the tests can compare them. One clicks the buttons of a small form and looks at the
 * order of the messages; the other calls a StepContext directly and reads the counts of its pool.
 * Nothing is shared between tests.
 */
#include "prep/step_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/files.h"
#include "prep/step.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"
#include "support/thread_count.h"

namespace kvl::prep {
namespace {

namespace files = formats::files;

using platform::DosPath;

TEST(FileEntry, HoldsItsFilesWhateverTheSpelling) {
  struct Case {
    FileEntry entry;
    DosPath path;
    bool held;
  };
  // Letter case and doubled separators do not matter, but the shape of a typed-month name does:
  // "dirt201401n.DAT" is held, while "SIBA2014N.dat" has four digits where six are needed and
  // "SIBA20140AN.dat" has a letter among them. The right name in another folder is not held
  // either.
  const Case cases[] = {
      {File(files::kHorseList), DosPath(files::kHorseList), true},
      {File(files::kHorseList), DosPath("c:\\kvlqm7dproject\\kettonum20200101.DAT"), true},
      {File(files::kHorseList), DosPath(files::kActiveHorseList), false},
      {File(files::kSurfaceFiles[2].factorFile), DosPath(files::kJumpFactorFileSecondSpelling), true},
      // A folder holds the files directly in it and itself, however spelled.
      {Folder(files::kExFolder), DosPath(files::kExFolderDoubled, files::ExFileName("0000000001")), true},
      {Folder(files::kExFolder), DosPath(files::kExFolder), true},
      {Folder(files::kExFolder), DosPath("C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP"), true},
      {Folder(files::kExFolder), DosPath("C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\SUB\\x.dat"), false},
      {Folder(files::kExFolder), DosPath(files::kDataFolder, "UMAGOTOEXSETUP.dat"), false},
      {Folder(files::kDataFolder), DosPath(files::kHorseList), true},
      {Folder(files::kDataFolder), DosPath(files::kHorseSummaries), false},
      // The list "抽出" names after the surface and the month typed.
      {kTypedMonthSurfaceList, DosPath(files::kDataFolder, files::kSurfaceFiles[0].ListName("201401")), true},
      {kTypedMonthSurfaceList, DosPath(files::kDataFolder, files::kSurfaceFiles[2].ListName("199912")), true},
      {kTypedMonthSurfaceList, DosPath(files::kSurfaceFiles[1].list), true},
      {kTypedMonthSurfaceList, DosPath("C:\\KVLQM7DPROJECT\\\\dirt201401n.DAT"), true},
      {kTypedMonthSurfaceList, DosPath(files::kDataFolder, "SIBA2014N.dat"), false},
      {kTypedMonthSurfaceList, DosPath(files::kDataFolder, "SIBA20140AN.dat"), false},
      {kTypedMonthSurfaceList, DosPath(files::kSurfaceFiles[0].factorFile), false},
      {kTypedMonthSurfaceList, DosPath(files::kOptionFolder, files::kSurfaceFiles[0].ListName("201401")), false},
  };
  for (const Case& c : cases) {
    // Many cases share one entry, so a failure is told apart by its path.
    SCOPED_TRACE(c.path.Spelling() + " | " + c.path.data);
    EXPECT_EQ(Holds(c.entry, c.path), c.held);
  }
}

// Whether what one step reads may be what another writes, entry against
// entry, either way round.
TEST(FileEntry, OverlapsAnEntryNamingAFileOfItsOwn) {
  // The folder's own path in other letters and with no closing separator. Given to File below, it
  // must still meet the folder entry, because a folder entry holds the folder itself.
  constexpr std::string_view kEntryFolderOneSeparator = "c:\\kvlqm7dproject\\umagotosetup";
  // A named string declared ahead of the cases, so that its characters outlive the entries made
  // from it.
  const std::string exFile = std::string(files::kExFolderDoubled) + files::ExFileName("0000000001");
  struct Case {
    FileEntry a, b;
    bool overlap;
  };
  const Case cases[] = {
      {File(files::kHorseList), File(files::kHorseList), true},
      {File(files::kHorseList), File("c:\\kvlqm7dproject\\\\KETTONUM20200101.DAT"), true},
      {File(files::kHorseList), File(files::kActiveHorseList), false},
      {File(files::kSurfaceFiles[2].factorFile), File(files::kJumpFactorFileSecondSpelling), true},
      // A folder: its files and itself, not its neighbours nor its subfolders.
      {Folder(files::kExFolder), File(exFile), true},
      {Folder(files::kHorseEntryFolderDoubled), Folder(files::kHorseEntryFolder), true},
      {Folder(files::kHorseEntryFolder), File(kEntryFolderOneSeparator), true},
      {Folder(files::kHorseEntryFolder), Folder(files::kExFolder), false},
      {Folder(files::kDataFolder), Folder(files::kExFolder), false},
      {Folder(files::kDataFolder), File(files::kHorseList), true},
      {Folder(files::kExFolder), File(files::kHorseList), false},
      // The lists of the typed month: among the data folder's files only.
      {kTypedMonthSurfaceList, File(files::kSurfaceFiles[0].list), true},
      {kTypedMonthSurfaceList, File(files::kSurfaceFiles[0].factorFile), false},
      {kTypedMonthSurfaceList, kTypedMonthSurfaceList, true},
      {kTypedMonthSurfaceList, Folder(files::kDataFolder), true},
      {kTypedMonthSurfaceList, Folder(files::kExFolder), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.path) + " | " + std::string(c.b.path));
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap);
    // Each pair is listed once, so the swapped call is what checks that the order of the arguments
    // makes no difference.
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
  }
}

// Two steps whose files lie in a folder that is missing: the binding names
// it once, after the step or where the step names it before its own list.
class Folders : public platform::Form {
 public:
  // The buttons take their rows by index, so the order of kRows must match Command1 to Command3.
  explicit Folders(platform::Host& host, platform::Drive& drive)
      : Form(host, "Folders", "folders"),
        Command1(Button(*this, kRows[0])),
        Command2(Button(*this, kRows[1])),
        Command3(Button(*this, kRows[2])),
        Text1(*this, "Text1") {
    // Called in the body, when the controls named by the rows have all been constructed.
    BindSteps(*this, kTable, drive, Text1);
  }
  platform::CommandButton Command1, Command2, Command3;
  platform::TextBox Text1;

 private:
  // Leaves the missing folders to the binding, so their message must follow "failures".
  static void After(platform::Form& form, StepContext& context) {
    context.SetStatus("終わり");
    form.host().MessageBox("failures");
  }
  // Asks for the folders itself before its own message. The second call must add nothing, and
  // neither may the binding once the step returns.
  static void Before(platform::Form& form, StepContext& context) {
    context.NameMissingFolders();
    form.host().MessageBox("failures");
    context.NameMissingFolders();
  }
  // The test makes one of these two on its drive, so one message is expected, not two.
  static constexpr std::string_view kFolders[] = {files::kExFolder, files::kDamFolder};
  // Command2 and Command3 run the same step on the same folders. Only the failure rule differs, so
  // it alone explains why Command3 names no folder.
  static constexpr StepRow kRows[] = {
      {.control = "Command1",
       .step = After,
       .failureRule = FailureRule::kPassOverAndNameMissingFolders,
       .folders = kFolders},
      {.control = "Command2",
       .step = Before,
       .failureRule = FailureRule::kPassOverAndNameMissingFolders,
       .folders = kFolders},
      {.control = "Command3", .step = Before, .failureRule = FailureRule::kEndAtFirstFailure, .folders = kFolders},
      {.control = "Text1", .kind = platform::ControlKind::kText},
  };
  static constexpr StepTable kTable = {.form = "Folders", .caption = "folders", .rows = kRows};
};

TEST(BindSteps, NamesTheMissingFoldersOfARowOnceByItsFailureRule) {
  kvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / "HAHAHAN");
  platform::Drive drive(dir.path());
  kvl::testing::FakeHost host;
  Folders form(host, drive);
  const std::string missing = "フォルダがありません: C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP";
  struct Case {
    platform::CommandButton* button;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {&form.Command1, {"failures", missing}},
      {&form.Command2, {missing, "failures"}},
      {&form.Command3, {"failures"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->name());
    // The host gathers messages over all clicks; without this, each case would also see those of
    // the cases before it.
    host.messages.clear();
    c.button->Click();
    EXPECT_EQ(host.messages, c.messages);
  }
  // Only the first click sets a status. Finding it here shows that the later clicks, and the
  // naming of folders, left the text alone.
  EXPECT_EQ(form.Text1.text(), "終わり");
}

// A step on the pool says only its totals: each run over its entities
// counts from none, whatever ran on the pool before, on any number of
// threads; what it counted stays once the step has gone with its pool.
TEST(StepContext, CountsTheEntitiesOfThePoolAgainstEachTotalItSays) {
  kvl::testing::TempDir dir;
  platform::Drive drive(dir.path());
  kvl::testing::FakeHost host;
  // Prepare answers false at i == entities, which ends the run, so run(pool, 7) finishes entities
  // 0 to 6.
  auto run = [](TaskPool& pool, std::size_t entities) {
    pool.ForEachEntity(EntityWork<int>{
        .prepare = [entities](std::size_t i, int&) { return i < entities; },
        .work = [](int&) {},
        .finish = [](std::size_t, int&) { return true; },
    });
  };
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    // Declared outside the inner block, so it stays in place until the context and its pool are
    // gone.
    const kvl::testing::ThreadCount count(threads);
    {
      StepContext context(drive, host, [](std::string) {});
      context.Total(7);
      EXPECT_EQ(host.progress().Read().done, 0u);
      run(context.pool(), 7);
      EXPECT_EQ(host.progress().Read().done, 7u);
      // The pool has finished 7 entities by now. The new total must start again from none, or the
      // next run would end at 10 of 3.
      context.Total(3);
      const platform::StepProgress::Snapshot before = host.progress().Read();
      EXPECT_EQ(before.done, 0u);
      EXPECT_EQ(before.total, 3u);
      run(context.pool(), 3);
    }
    // The context was destroyed at the end of the block, so these numbers must be held by the host
    // and not read from the pool.
    const platform::StepProgress::Snapshot after = host.progress().Read();
    EXPECT_EQ(after.done, 3u);
    EXPECT_EQ(after.total, 3u);
  }
}

}  // namespace
}  // namespace kvl::prep
