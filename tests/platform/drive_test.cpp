#include "platform/drive.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

namespace fs = std::filesystem;
using kvl::testing::TempDir;
using kvl::testing::ReadBytes;
using kvl::testing::WriteBytes;

// Another program's change made within one tick of the folder's clock: the
// folder's modification time is put back to what it was.
class SameFolderTime {
 public:
  explicit SameFolderTime(const fs::path& folder) : folder_(folder) {
    struct stat st;
    ::stat(folder.c_str(), &st);
    times_[0] = st.st_atim;
    times_[1] = st.st_mtim;
  }
  ~SameFolderTime() { ::utimensat(AT_FDCWD, folder_.c_str(), times_, 0); }

 private:
  fs::path folder_;
  timespec times_[2];
};

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "KVLQM7DPROJECT" / "OPTION1N");
    fs::create_directories(dir.path() / "KVLQM7DPROJECT" / "UMAGOTOEXSETUP");
  }
  fs::path Data() const { return dir.path() / "KVLQM7DPROJECT"; }
  TempDir dir;
  Drive drive{dir.path()};
};

TEST_F(DriveTest, MatchesNamesWithoutRegardToCaseAndDoubledSeparators) {
  WriteBytes(Data() / "SHOGITEM201401N2018.dat", "x");
  struct Case {
    const char* path;
    fs::path host;
  } cases[] = {
      {"C:\\KVLQM7DPROJECT\\SE20200101.dat", Data() / "SE20200101.dat"},
      {"c:\\kvlqm7dproject\\\\ShogITEM201401N2018.dat", Data() / "SHOGITEM201401N2018.dat"},
      {"C:\\KVLQM7DPROJECT\\\\UMAGOTOEXSETUP\\", Data() / "UMAGOTOEXSETUP"},
      {"C:\\kvlqm7dproject\\option1n\\New.dat", Data() / "OPTION1N" / "New.dat"},
      {"C:\\MISSING\\Folder\\X.dat", dir.path() / "MISSING" / "Folder" / "X.dat"},
  };
  for (const auto& c : cases) {
    auto host = drive.Resolve(c.path);
    ASSERT_TRUE(host) << c.path;
    EXPECT_EQ(*host, c.host) << c.path;
  }
  EXPECT_FALSE(drive.Resolve("D:\\KVLQM7DPROJECT\\A.dat"));
}

TEST_F(DriveTest, ExactSpellingWinsThenTheFirstInByteOrder) {
  WriteBytes(Data() / "abc.dat", "1");
  WriteBytes(Data() / "ABC.dat", "2");
  WriteBytes(Data() / "Abc.dat", "3");
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\Abc.dat"), Data() / "Abc.dat");
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\aBC.dat"), Data() / "ABC.dat");
}

TEST_F(DriveTest, IndexFollowsFilesThisProcessCreatesAndDeletes) {
  // Build the folder's index first, then create and delete through the drive.
  ASSERT_TRUE(drive.Resolve("C:\\KVLQM7DPROJECT\\none.dat"));
  ASSERT_TRUE(RecordFile::Open(drive, "C:\\KVLQM7DPROJECT\\Made.dat", 2));
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\MADE.DAT"), Data() / "Made.dat");
  ASSERT_TRUE(drive.Delete("C:\\KVLQM7DPROJECT\\made.dat"));
  EXPECT_FALSE(fs::exists(Data() / "Made.dat"));
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\MADE.DAT"), Data() / "MADE.DAT");
  EXPECT_FALSE(drive.Delete("C:\\KVLQM7DPROJECT\\made.dat"));
}

TEST_F(DriveTest, DataComponentsAreOneCheckedComponent) {
  const char* folder = "C:\\KVLQM7DPROJECT\\\\UMAGOTOEXSETUP\\";
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"2019100001EX.dat", true},
      {"          .dat", true},           // blanks are allowed
      {"\x83\x5C" "EX.dat", true},          // 0x5C as the second byte of a character
      {"..", false},
      {".", false},
      {"", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"..\\..\\etc", false},
      {std::string("a\0b", 3), false},
      {"a\nb", false},
      {"\x83\x0A", false},
      {"AB\"C.dat", false},                // the lists would name it "AB C"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafeComponent(c.name), c.safe) << c.name;
    auto host = drive.Resolve(DosPath(folder, c.name));
    EXPECT_EQ(host.ok(), c.safe) << c.name;
    if (host) {
      EXPECT_EQ(host->parent_path(), Data() / "UMAGOTOEXSETUP");
    }
    EXPECT_EQ(RecordFile::Open(drive, DosPath(folder, c.name), 4).ok(), c.safe) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "etc"));
}

// Another program's files, after this process listed the folder: the
// folder's changed modification time has the listing read again before a
// file of that name is made. The folder's time is set back first so that the
// change shows even on a coarse clock.
TEST_F(DriveTest, FilesAnotherProgramMakesLaterAreFoundUnderAnyCase) {
  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Data().c_str(), past, 0), 0);
  ASSERT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\se20200101.dat"), Data() / "se20200101.dat");
  WriteBytes(Data() / "SE20200101.DAT", "copied in");
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\se20200101.dat"), Data() / "SE20200101.DAT");
  // And a listed name another program deleted is not taken for the file.
  ASSERT_TRUE(RecordFile::Open(drive, "C:\\KVLQM7DPROJECT\\x.dat", 2));
  fs::remove(Data() / "SE20200101.DAT");
  WriteBytes(Data() / "Se20200101.dat", "again");
  ASSERT_EQ(::utimensat(AT_FDCWD, Data().c_str(), past, 0), 0);
  EXPECT_EQ(*drive.Resolve("C:\\KVLQM7DPROJECT\\se20200101.dat"), Data() / "Se20200101.dat");
}

TEST_F(DriveTest, OpenOrCreateTellsAFileItMade) {
  const DosPath made("C:\\KVLQM7DPROJECT\\OPTION1N\\Made.dat");
  WriteBytes(Data() / "OPTION1N" / "Other.dat", "x");
  struct Case {
    DosPath path;
    bool created;
  } cases[] = {{made, true}, {made, false}, {"C:\\KVLQM7DPROJECT\\OPTION1N\\OTHER.DAT", false}};
  for (const auto& c : cases) {
    auto opened = drive.OpenOrCreate(c.path, O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(opened) << c.path.Spelling();
    ASSERT_GE(opened->fd, 0) << c.path.Spelling();
    EXPECT_EQ(opened->created, c.created) << c.path.Spelling();
    ::close(opened->fd);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Data() / "OPTION1N"), fs::directory_iterator()), 2);
  auto missing = drive.OpenOrCreate("C:\\KVLQM7DPROJECT\\NOFOLDER\\X.dat", O_RDWR);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->fd, -1);
  EXPECT_EQ(missing->error, ENOENT);
  EXPECT_FALSE(drive.OpenOrCreate("C:\\KVLQM7DPROJECT\\..\\X.dat", O_RDWR));
}

// The listing is trusted for case variants only: a file of the exact
// spelling is found even when the folder's time shows no change.
TEST_F(DriveTest, TheExactSpellingIsFoundWhateverTheFolderTimeSays) {
  const fs::path folder = Data() / "OPTION1N";
  ASSERT_TRUE(WriteWholeFile(drive, "C:\\KVLQM7DPROJECT\\OPTION1N\\Listed.dat", "l"));
  {
    SameFolderTime same(folder);
    WriteBytes(folder / "STALLION.dat", "copied in");
  }
  const DosPath copied("C:\\KVLQM7DPROJECT\\OPTION1N\\STALLION.dat");
  EXPECT_TRUE(drive.Exists(copied));
  EXPECT_EQ(*drive.Resolve(copied), folder / "STALLION.dat");
  EXPECT_EQ(*ReadWholeFile(drive, copied), "copied in");
  auto record = RecordFile::Open(drive, copied, 3);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->SizeBytes(), 9);  // opened, not made anew
  ASSERT_TRUE(record->Close());

  // And a listed file another program removed is gone, then made anew.
  {
    SameFolderTime same(folder);
    fs::remove(folder / "Listed.dat");
  }
  const DosPath listed("C:\\KVLQM7DPROJECT\\OPTION1N\\Listed.dat");
  EXPECT_FALSE(drive.Exists(listed));
  EXPECT_FALSE(ReadWholeFile(drive, listed));
  auto opened = drive.OpenOrCreate(listed, O_RDWR | O_CLOEXEC);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->created);
  ::close(opened->fd);
  ASSERT_TRUE(drive.Delete(copied));
  EXPECT_FALSE(fs::exists(folder / "STALLION.dat"));
}

// Every spelling of a folder's literal leads to the one folder and its one
// listing; a folder made during a step is found by the next path through it.
TEST_F(DriveTest, OneFolderUnderEverySpellingOfItsLiteral) {
  ASSERT_TRUE(WriteWholeFile(drive, "C:\\KVLQM7DPROJECT\\OPTION1N\\Made.dat", "first"));
  ASSERT_TRUE(WriteWholeFile(drive, "c:\\kvlqm7dproject\\\\option1n\\MADE.DAT", "second"));
  EXPECT_EQ(ReadBytes(Data() / "OPTION1N" / "Made.dat"), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(Data() / "OPTION1N"), fs::directory_iterator()), 1);
  EXPECT_EQ(*drive.Resolve(DosPath("C:\\Kvlqm7dproject\\Option1n\\", "made.dat")), Data() / "OPTION1N" / "Made.dat");

  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Data().c_str(), past, 0), 0);
  const DosPath late("C:\\KVLQM7DPROJECT\\LATE\\A.dat");
  EXPECT_EQ(*drive.Resolve(late), Data() / "LATE" / "A.dat");
  EXPECT_FALSE(RecordFile::Open(drive, late, 2));
  fs::create_directories(Data() / "Late");
  ASSERT_TRUE(RecordFile::Open(drive, late, 2));
  EXPECT_TRUE(fs::exists(Data() / "Late" / "A.dat"));
  EXPECT_TRUE(drive.FolderExists("C:\\KVLQM7DPROJECT\\late\\"));
  EXPECT_FALSE(drive.FolderExists("C:\\KVLQM7DPROJECT\\late\\a.dat"));
}

// A step's per-entity work on several threads through one drive: each
// thread makes, rewrites, reads and deletes files of its own in two shared
// folders, half of which another program made before under other letter
// cases; every one keeps its one spelling.
TEST_F(DriveTest, ServesSeveralThreadsAtOnce) {
  constexpr int kThreads = 8, kEach = 60;
  auto name = [](int t, int k) { return "F" + std::to_string(t) + "_" + std::to_string(k) + ".dat"; };
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kEach; k += 2) WriteBytes(Data() / "OPTION1N" / lower(name(t, k)), "old and longer");
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEach; ++k) {
        const std::string n = name(t, k);
        for (const char* folder : {"C:\\KVLQM7DPROJECT\\OPTION1N\\", "C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\"}) {
          if (!WriteWholeFile(drive, DosPath(folder, n), n)) ++failures[static_cast<std::size_t>(t)];
          auto back = ReadWholeFile(drive, DosPath(folder, lower(n)));
          if (!back || *back != n) ++failures[static_cast<std::size_t>(t)];
        }
        if (k % 3 == 0 && !drive.Delete(DosPath("C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\", lower(n))))
          ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  std::set<std::string> option, expanded, wantOption, wantExpanded;
  for (const auto& e : fs::directory_iterator(Data() / "OPTION1N")) option.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(Data() / "UMAGOTOEXSETUP")) expanded.insert(e.path().filename().string());
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kEach; ++k) {
      const std::string n = name(t, k);
      wantOption.insert(k % 2 == 0 ? lower(n) : n);
      if (k % 3 != 0) wantExpanded.insert(n);
      EXPECT_EQ(ReadBytes(Data() / "OPTION1N" / (k % 2 == 0 ? lower(n) : n)), n);
    }
  }
  EXPECT_EQ(option, wantOption);
  EXPECT_EQ(expanded, wantExpanded);
}

TEST(DriveOption, OptionThenEnvironmentThenHome) {
  EXPECT_EQ(Drive::DefaultDriveC(std::string("/x/y")), fs::path("/x/y"));
  ::setenv("KVL_DRIVE_C", "/from/env", 1);
  EXPECT_EQ(Drive::DefaultDriveC(std::nullopt), fs::path("/from/env"));
  ::unsetenv("KVL_DRIVE_C");
  ::setenv("HOME", "/home/op", 1);
  EXPECT_EQ(Drive::DefaultDriveC(std::nullopt), fs::path("/home/op/kvl/drive_c"));
}

}  // namespace
}  // namespace kvl::platform
