/*
 * Checks the lock that keeps two programs from working in one data folder at once, first by taking
 * it directly, then through a form whose clicks run as guarded steps. The base fixture makes a
 * temporary drive with a data folder; the guarded one adds a fake host whose step guard takes the
 * same lock file. The rival holder is a second Take in this process, a forked child, or a bare
 * flock on a descriptor the test opened. Refusals are compared as whole messages, so their wording
 * and the host path in them count too.
 */
#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

// The lock file as the program spells it; the drive maps it to .kvl.lock inside Data(), where the
// tests look for it by host path.
constexpr const char* kLockFile = "C:\\KVLQM7DPROJECT\\.kvl.lock";

namespace fs = std::filesystem;
using kvl::testing::TempDir;

class DataLockTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Data()); }
  fs::path Data() const { return dir.path() / "KVLQM7DPROJECT"; }
  // A refusal names the data folder by its host path, not the lock file and not the C: spelling.
  std::string Busy() const { return "データフォルダは別のプログラムが使用中です: " + Data().string(); }
  // The lock as another program holds it: its own open file description.
  int HoldElsewhere() const {
    const int fd = ::open((Data() / ".kvl.lock").c_str(), O_RDONLY | O_CREAT, 0644);
    EXPECT_GE(fd, 0);
    // flock conflicts between open file descriptions, so this fresh open rivals the lock even
    // within one process. LOCK_NB turns an unexpected holder into a failed check where a plain
    // LOCK_EX would hang.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The caller has to close the descriptor; that is what gives the lock up.
    return fd;
  }
  TempDir dir;
  // Stays below dir: members are built in declaration order and this initializer reads dir.path().
  Drive drive{dir.path()};
};

TEST_F(DataLockTest, OneHolderAtATime) {
  {
    // The lock lasts as long as this result, so the inner block decides when it is released.
    auto first = DataFolderLock::Take(drive, kLockFile);
    ASSERT_TRUE(first) << first.why();
    EXPECT_TRUE(fs::exists(Data() / ".kvl.lock"));
    auto second = DataFolderLock::Take(drive, kLockFile);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.why(), Busy());
  }
  EXPECT_TRUE(DataFolderLock::Take(drive, kLockFile));  // released with the first
}

TEST_F(DataLockTest, AnotherProcessHoldingItKeepsTheStepOut) {
  // Two pipes order the processes: the child reports on ready after trying the lock, then blocks
  // on done so that it still holds the lock while the parent tries.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // Nothing is locked before the fork. A child shares the open file descriptions it inherits, and
  // flock would not see the two processes as rivals over one of those.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Drive own(dir.path());
    auto lock = DataFolderLock::Take(own, kLockFile);
    const char c = lock ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    char wait;
    (void)!::read(done[0], &wait, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  auto mine = DataFolderLock::Take(drive, kLockFile);
  EXPECT_FALSE(mine);
  EXPECT_EQ(mine.why(), Busy());
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child left through _exit, which runs no destructors; its lock went when the kernel closed
  // its descriptors, and waitpid makes sure that came before this Take.
  EXPECT_TRUE(DataFolderLock::Take(drive, kLockFile));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(DataLockTest, AnExistingLockFileIsOnlyRead) {
  kvl::testing::WriteBytes(Data() / ".KVL.LOCK", "");
  ::chmod((Data() / ".KVL.LOCK").c_str(), 0444);
  // Mode 0444 refuses an ordinary user's open for writing, so this passes only if Take is content
  // with reading, which is enough for flock.
  EXPECT_TRUE(DataFolderLock::Take(drive, kLockFile));
  EXPECT_FALSE(fs::exists(Data() / ".kvl.lock"));  // the existing spelling serves
}

// Without a data folder the step is told where it was looked for and how to
// name another or make one, whether the drive folder is missing too or not.
TEST_F(DataLockTest, AMissingDataFolderIsSaidAsSuch) {
  const std::string hint =
      "\n別のフォルダをドライブ C: にするには --drive-c DIR（または環境変数 KVL_DRIVE_C）を指定してください。"
      "\n新しく作るには scripts/new-drive.sh DIR を実行してください（README の「The data folder」）。";
  // fs::remove deletes a folder only if it is empty; no lock has been taken yet, so no lock file
  // lies in it.
  fs::remove(Data());
  auto lock = DataFolderLock::Take(drive, kLockFile);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.why(), "データフォルダがありません: " + Data().string() + hint);

  kvl::testing::WriteBytes(Data(), "");  // a file where the folder belongs
  lock = DataFolderLock::Take(drive, kLockFile);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.why(), "データフォルダがありません: " + Data().string() + hint);

  // Here the drive's own root is missing, yet the message still names the data folder that was
  // looked for below it.
  Drive elsewhere(dir.path() / "no_drive");
  lock = DataFolderLock::Take(elsewhere, kLockFile);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.why(), "データフォルダがありません: " + (dir.path() / "no_drive" / "KVLQM7DPROJECT").string() + hint);
}

class TwoSteps : public Form {
 public:
  explicit TwoSteps(Host& host)
      : Form(host, "TwoSteps", "two"), Command1(*this, "Command1", "RA(レース）"), Command2(*this, "Command2", "設定"),
        List1(*this, "List1") {
    // Gives List1.Click(0) a row to land on.
    List1.AddItem("2019100001");
  }
  CommandButton Command1, Command2;
  ListBox List1;
};

class GuardedStepTest : public DataLockTest {
 protected:
  void SetUp() override {
    // Has to run, since without the data folder the guard's Take would fail and refuse the steps.
    DataLockTest::SetUp();
    host.SetStepGuard(&steps);
  }
  kvl::testing::FakeHost host;
  DataFolderSteps steps{drive, kLockFile};
  TwoSteps form{host};
};

TEST_F(GuardedStepTest, AStepHoldsTheLockWhileItRunsOnly) {
  bool heldDuring = false;
  // A Take from inside the handler has to fail while the step holds the lock, hence the negation.
  form.Command1.onClick = [&] { heldDuring = !DataFolderLock::Take(drive, kLockFile); };
  form.Command1.Click();
  EXPECT_TRUE(heldDuring);
  EXPECT_TRUE(DataFolderLock::Take(drive, kLockFile));  // released after the step
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GuardedStepTest, AStepThatFindsTheFolderInUseDoesNothingAndSaysSoOnce) {
  const int other = HoldElsewhere();
  int runs = 0;
  form.Command1.onClick = [&] { ++runs; };
  form.List1.onClick = [&] { ++runs; };
  form.Command1.Click();
  form.List1.Click(0);
  EXPECT_EQ(runs, 0);
  // One message for each of the two refused clicks, the button's and the list's.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], Busy());
  EXPECT_EQ(host.refusedSteps(), 2);
  EXPECT_FALSE(host.busy());
  // A step that touches no data-folder file is not kept out.
  form.Command2.SetGuarded(false);
  form.Command2.onClick = [&] { ++runs; };
  form.Command2.Click();
  EXPECT_EQ(runs, 1);
  ::close(other);
  // The rival lock went with its descriptor, so the guarded button works again: runs goes from 1
  // to 2 and no third message appears.
  form.Command1.Click();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(GuardedStepTest, ANestedStepRunsInsideTheOuterOnesLock) {
  bool inner = false;
  // A second Take would be refused while the click holds the lock, so the inner step can run only
  // if the guard does not lock again for it.
  form.Command1.onClick = [&] { host.RunStep({"Form", "Inner"}, "inner", [&] { inner = true; }); };
  form.Command1.Click();
  EXPECT_TRUE(inner);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GuardedStepTest, AStepEndedByAnExceptionGivesTheLockBack) {
  form.Command1.onClick = [] { throw std::bad_alloc(); };
  form.Command1.Click();
  ASSERT_EQ(host.messages.size(), 1u);
  // The host catches the exception and reports it under the button's caption; the Take below shows
  // that the lock was released on this path too.
  EXPECT_EQ(host.messages[0], "RA(レース） を中断しました: メモリが足りません");
  EXPECT_TRUE(DataFolderLock::Take(drive, kLockFile));
}

// A file copied into a folder while the program was idle is found by the
// next step under any letter case, even when the folder was replaced.
TEST_F(GuardedStepTest, EachStepSeesFoldersReplacedMeanwhile) {
  fs::create_directories(Data() / "OPTION1N");
  fs::path seen;
  form.Command1.onClick = [&] { seen = *drive.Resolve("C:\\KVLQM7DPROJECT\\OPTION1N\\stallion.dat"); };
  form.Command1.Click();
  // No such file exists yet, so the path comes back as it was asked for, in lower case.
  EXPECT_EQ(seen, Data() / "OPTION1N" / "stallion.dat");
  fs::rename(Data() / "OPTION1N", Data() / "OLD");
  // Same name but a different directory: a listing kept from the first click would miss
  // STALLION.DAT and give the lower-case path again.
  fs::create_directories(Data() / "OPTION1N");
  kvl::testing::WriteBytes(Data() / "OPTION1N" / "STALLION.DAT", "x");
  form.Command1.Click();
  EXPECT_EQ(seen, Data() / "OPTION1N" / "STALLION.DAT");
}

}  // namespace
}  // namespace kvl::platform
