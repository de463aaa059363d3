// A symbolic link in place of a file the steps write, leading out of the
// data folder: the step never writes or creates the file it leads to, and
// says which of its files is a link; a step that deletes the file first
// writes its own in place of the link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/generated_drive.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;

constexpr const char* kSteps = "ra se um ks se-um se-ks active";

TEST(Links, NoStepWritesThroughALinkInPlaceOfItsFile) {
  struct Case {
    const char* what;
    std::string folder;  // in the data folder; "" for the data folder itself
    std::string file;    // "" for the first file of the folder
    const char* word;
    const char* refused;  // the failure said, or null when the step replaces the link
  } cases[] = {
      {"a per-horse file", "UMAGOTOSETUP", "", "se-um", "書き込めませんでした: C:\\KVLQM7DPROJECT\\\\UMAGOTOSETUP\\"},
      {"a list", "", "KETTONUM20200101.dat", "um",
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat（リンクです）"},
      {"the lock file", "", ".kvl.lock", "ra", "書き込めませんでした: C:\\KVLQM7DPROJECT\\.kvl.lock（リンクです）"},
      {"a statistics file", "OPTION1N", "DONICHI.dat", "active",
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\OPTION1N\\DONICHI.dat（リンクです）"},
      {"a per-jockey count file", "KISHUFUKUSHO", "", "active",
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\\\KISHUFUKUSHO\\"},
      {"a NEW file, deleted first", "", "RA20200101NEW.dat", "ra", nullptr},
  };
  for (const Case& c : cases) {
    for (const bool targetExists : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (targetExists ? ", a link to a file" : ", a link to nothing"));
      kvl::testing::TempDir dir;
      const fs::path drive = dir.path() / "drive", outside = dir.path() / "outside" / "elsewhere.dat";
      ASSERT_TRUE(kvl::testing::CopyGeneratedDrive(kSteps, drive));
      const fs::path folder = drive / "KVLQM7DPROJECT" / c.folder;
      const std::string file = c.file.empty() ? kvl::testing::FirstFileIn(folder) : c.file;
      ASSERT_FALSE(file.empty());
      fs::create_directories(outside.parent_path());
      if (targetExists) kvl::testing::WriteBytes(outside, "kept\r\n");
      fs::remove(folder / file);
      fs::create_symlink(outside, folder / file);

      const kvl::testing::ProgramOutcome r = kvl::testing::RunKvlprepHeadless(drive, c.word);
      EXPECT_EQ(fs::exists(outside), targetExists);
      if (targetExists) {
        EXPECT_EQ(ReadBytes(outside), "kept\r\n");
      }
      if (c.refused) {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file + "（リンクです）"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_symlink(folder / file));
      } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / file)));
      }
    }
  }
}

}  // namespace
}  // namespace kvl::app
