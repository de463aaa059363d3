/*
 * Checks step lines, joined by StepLine and split by ParseStepLine, and the record file that holds
 * them one to a line. The record tests run on a drive over a temporary folder made anew for each
 * test, and they look at the host files directly as well as through ReadStepRecord. Both the read
 * and the write report failure as a value naming a file and a reason, so a false result means
 * success.
 */
#include "formats/step_record.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::formats {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

TEST(StepLine, NamesAProgramAndAWord) {
  struct Case {
    std::string line;
    bool parsed;
  };
  // A line parses only as two non-empty words with one blank between them; a second blank, a tab,
  // a control byte or a byte above 0x7F fails it.
  const Case cases[] = {
      {StepLine("kvlprep", "um"), true},
      {"kvlfetch setup", true},
      {"kvlprep", false},
      {"kvlprep ", false},
      {" um", false},
      {"kvlprep um extra", false},
      {"kvlprep  um", false},
      {"kvlprep\tum", false},
      {"kvlprep u\x01m", false},
      {"kvlprep \x83\x41", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto step = ParseStepLine(c.line);
    ASSERT_EQ(step.has_value(), c.parsed);
    if (step) {
      EXPECT_EQ(StepLine(step->program, step->word), c.line);
    }
  }
}

class StepRecordTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so Data() can already use dir.
  StepRecordTest() { fs::create_directories(Data()); }
  fs::path Data() const { return dir.path() / "KVLQM7DPROJECT"; }
  fs::path Record() const { return Data() / ".kvl.steps"; }

  kvl::testing::TempDir dir;
  // Built from dir's path, so it must stay declared after dir.
  platform::Drive drive{dir.path()};
};

TEST_F(StepRecordTest, IsReplacedWholeAndRemovedWhenEmpty) {
  EXPECT_EQ(ReadStepRecord(drive).lines, Lines{});
  // A missing record is an empty one, not a fault.
  EXPECT_FALSE(ReadStepRecord(drive).fault);

  EXPECT_FALSE(WriteStepRecord(drive, {"kvlprep um", "kvlfetch setup"}));
  EXPECT_EQ(kvl::testing::ReadBytes(Record()), "kvlprep um\nkvlfetch setup\n");
  EXPECT_FALSE(fs::exists(Data() / ".kvl.steps.new"));
  EXPECT_EQ(ReadStepRecord(drive).lines, (Lines{"kvlprep um", "kvlfetch setup"}));

  EXPECT_FALSE(WriteStepRecord(drive, {}));
  EXPECT_FALSE(fs::exists(Record()));
  // With the record already gone, writing an empty list still succeeds.
  EXPECT_FALSE(WriteStepRecord(drive, {}));
}

// Edited by hand: either line end, blank lines, any bytes.
TEST_F(StepRecordTest, ReadsEveryLineAsItStands) {
  // The last line counts without a line end, and bytes that ParseStepLine refuses come through
  // unchanged.
  kvl::testing::WriteBytes(Record(), "kvlprep um\r\n\n\xff\x01 x\nkvlprep calc");
  EXPECT_EQ(ReadStepRecord(drive).lines, (Lines{"kvlprep um", "\xff\x01 x", "kvlprep calc"}));
}

// What stands in the way of the record or of its temporary file: the read or
// the write fails naming the file and why, and nothing outside is touched.
TEST_F(StepRecordTest, NamesWhatCannotBeReadOrWritten) {
  const fs::path outside = dir.path() / "outside.txt";
  struct Case {
    const char* name;
    std::function<void()> place;
    std::string readReason;  // empty: the record reads as empty
    // An empty writeFile means the case tries no write.
    std::string writeFile, writeReason;
  };
  const Case cases[] = {
      {"a folder for the record", [&] { fs::create_directory(Record()); }, "フォルダです", ".kvl.steps",
       "フォルダです"},
      {"a folder for the temporary file", [&] { fs::create_directory(Data() / ".kvl.steps.new"); }, "",
       ".kvl.steps.new", "フォルダです"},
      {"a link for the record", [&] { fs::create_symlink(outside, Record()); }, "リンクです", "", ""},
      {"a link for the temporary file", [&] { fs::create_symlink(outside, Data() / ".kvl.steps.new"); }, "",
       ".kvl.steps.new", "リンクです"},
      {"a pipe for the record", [&] { ASSERT_EQ(::mkfifo(Record().c_str(), 0644), 0); }, "ファイルではありません",
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, so a write that followed a link would show in the check below.
    kvl::testing::WriteBytes(outside, "theirs");
    c.place();
    platform::Drive fresh(dir.path());
    // An ordinary open of a pipe with no writer would wait here forever.
    const StepRecord read = ReadStepRecord(fresh);
    if (c.readReason.empty()) {
      EXPECT_FALSE(read.fault);
    } else {
      ASSERT_TRUE(read.fault);
      EXPECT_EQ(read.fault->file, "C:\\KVLQM7DPROJECT\\.kvl.steps");
      EXPECT_EQ(read.fault->reason, c.readReason);
    }
    if (!c.writeFile.empty()) {
      const auto written = WriteStepRecord(fresh, {"kvlprep um"});
      ASSERT_TRUE(written);
      EXPECT_EQ(written->file, "C:\\KVLQM7DPROJECT\\" + c.writeFile);
      EXPECT_EQ(written->reason, c.writeReason);
    }
    EXPECT_EQ(kvl::testing::ReadBytes(outside), "theirs");
    // Removes a link itself, not its target, so the next case starts with both names free.
    for (const fs::path& p : {Record(), Data() / ".kvl.steps.new"}) fs::remove_all(p);
  }
}

}  // namespace
}  // namespace kvl::formats
