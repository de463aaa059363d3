#include "platform/drive.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/record_file.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

namespace fs = std::filesystem;
using kvl::testing::TempDir;
using kvl::testing::WriteBytes;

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
