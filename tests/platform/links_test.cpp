// A link in place of a data-folder file: every writer refuses it, whether
// it leads to a file or to nothing, and leaves what it leads to as it was;
// readers follow it, and a linked folder is written into.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/data_lock.h"
#include "platform/drive.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::WriteBytes;

// Serves as record file, text file and lock file alike, so one expected line fits the whole table
// of writers.
constexpr const char* kPath = "C:\\KVLQM7DPROJECT\\A.dat";
constexpr const char* kRefused = "書き込めませんでした: C:\\KVLQM7DPROJECT\\A.dat（リンクです）";

// Keeps the drive in a subfolder and the link targets in a folder beside it, so bytes written
// through a link would turn up in Outside().
class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Data());
    fs::create_directories(Outside());
  }
  fs::path Data() const { return dir.path() / "drive" / "KVLQM7DPROJECT"; }
  fs::path Outside() const { return dir.path() / "outside"; }
  kvl::testing::TempDir dir;
  Drive drive{dir.path() / "drive"};
};

TEST_F(LinksTest, NoWriterWritesThroughALinkInPlaceOfItsFile) {
  auto recordWrite = [](Drive& d) -> Status {
    auto f = RecordFile::Open(d, kPath, 4);
    if (!f) return f.status();
    // The write's result is kept across Close, whose own result is dropped so that it cannot stand
    // in for the refusal being tested.
    Status wrote = f->Write(1, "abcd");
    (void)f->Close();
    return wrote;
  };
  auto recordCut = [](Drive& d) -> Status {
    auto f = RecordFile::Open(d, kPath, 4);
    // Cutting to 0 through the link would empty the target, which the comparison with its 13 bytes
    // would show.
    return f ? f->Truncate(0) : f.status();
  };
  auto lock = [](Drive& d) -> Status {
    auto taken = DataFolderLock::Take(d, kPath);
    return taken ? Status::Ok() : taken.status();
  };
  struct Case {
    const char* writer;
    std::function<Status(Drive&)> write;
  } cases[] = {
      {"a record written", recordWrite},
      {"a record file cut", recordCut},
      {"a text file written anew", [](Drive& d) { return WriteWholeFile(d, kPath, "new\r\n"); }},
      {"a text file added to", [](Drive& d) { return AppendWholeFile(d, kPath, "more\r\n"); }},
      {"the lock taken", lock},
  };
  for (const Case& c : cases) {
    // A link to nothing is a case of its own: a plain open with O_CREAT follows it and makes the
    // target, so a check that the target exists would not be enough.
    for (const bool targetExists : {true, false}) {
      SCOPED_TRACE(std::string(c.writer) + (targetExists ? ", to a file" : ", to nothing"));
      const fs::path target = Outside() / "victim.dat";
      fs::remove(target);
      // Removes the link itself, not what it leads to; create_symlink below fails if the name is
      // still taken.
      fs::remove(Data() / "A.dat");
      if (targetExists) WriteBytes(target, "outside bytes");
      fs::create_symlink(target, Data() / "A.dat");
      // A new drive each round, so that no folder listing from an earlier round plays a part.
      Drive fresh(dir.path() / "drive");
      const Status s = c.write(fresh);
      ASSERT_FALSE(s);
      EXPECT_EQ(s.why(), kRefused);
      // With a target this says it was not deleted, without one that none was made.
      EXPECT_EQ(fs::exists(target), targetExists);
      if (targetExists) {
        EXPECT_EQ(ReadBytes(target), "outside bytes");
      }
      // The writer must not have put a regular file in the link's place either.
      EXPECT_TRUE(fs::is_symlink(Data() / "A.dat"));
    }
  }
}

TEST_F(LinksTest, ReadsFollowALinkAndALinkedFolderIsWrittenInto) {
  WriteBytes(Outside() / "victim.dat", "wxyzWXYZ");
  fs::create_symlink(Outside() / "victim.dat", Data() / "A.dat");
  auto read = ReadWholeFile(drive, kPath);
  ASSERT_TRUE(read) << read.why();
  EXPECT_EQ(*read, "wxyzWXYZ");
  auto f = RecordFile::OpenToRead(drive, kPath, 4);
  ASSERT_TRUE(f) << f.why();
  // Eight bytes in records of 4 make 2 records. They are numbered from 1, so record 2 is the
  // second half, WXYZ.
  EXPECT_EQ(f->Count(), 2);
  std::string record;
  ASSERT_TRUE(f->Read(2, record));
  EXPECT_EQ(record, "WXYZ");
  ASSERT_TRUE(f->Close());
  // A reader still makes a missing file, as a writer does, but not through a link.
  ASSERT_TRUE(RecordFile::OpenToRead(drive, "C:\\KVLQM7DPROJECT\\B.dat", 4));
  EXPECT_TRUE(fs::is_regular_file(Data() / "B.dat"));
  fs::create_symlink(Outside() / "missing.dat", Data() / "C.dat");
  // Making the missing file would mean writing through the link, so even an open for reading
  // answers with the writers' refusal.
  EXPECT_EQ(RecordFile::OpenToRead(drive, "C:\\KVLQM7DPROJECT\\C.dat", 4).why(),
            "書き込めませんでした: C:\\KVLQM7DPROJECT\\C.dat（リンクです）");
  EXPECT_FALSE(fs::exists(Outside() / "missing.dat"));

  // The user's choice of where a folder lies stays theirs.
  fs::create_directories(Outside() / "horses");
  // Only a link in the file's own place is refused; one standing for a folder on the way is
  // followed, and both files below land outside the drive.
  fs::create_directory_symlink(Outside() / "horses", Data() / "UMAGOTOSETUP");
  ASSERT_TRUE(WriteWholeFile(drive, "C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\1.dat", "x"));
  auto records = RecordFile::Open(drive, "C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\2.dat", 1);
  ASSERT_TRUE(records) << records.why();
  ASSERT_TRUE(records->Write(1, "y"));
  ASSERT_TRUE(records->Close());
  EXPECT_EQ(ReadBytes(Outside() / "horses" / "1.dat"), "x");
  EXPECT_EQ(ReadBytes(Outside() / "horses" / "2.dat"), "y");
}

}  // namespace
}  // namespace kvl::platform
