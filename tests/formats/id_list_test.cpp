#include "formats/id_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_folder.h"
#include "formats/files.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::formats {
namespace {

using platform::DosPath;
using Ids = std::vector<std::string>;

// The list is the horse list.
class IdListTest : public ::testing::Test {
 protected:
  std::filesystem::path Host() const { return data.Host(files::kHorseList); }
  void Write(const Ids& ids) {
    auto out = platform::TextWriter::Create(drive, list);
    ASSERT_TRUE(out) << out.why();
    for (const std::string& id : ids) ASSERT_TRUE(WriteId(*out, id));
    ASSERT_TRUE(out->Close());
  }

  testing::DataFolder data;
  platform::Drive& drive = data.drive;
  const DosPath list{files::kHorseList};
};

// Each id quoted on its own line at its full width; a double quote, which
// the format cannot hold, is written as a blank.
TEST_F(IdListTest, WritesEachIdQuotedAtItsFullWidthAndBothReadersGetThemBack) {
  Write({"2019100001", "00123     ", "", "a\"b"});
  EXPECT_EQ(kvl::testing::ReadBytes(Host()), "\"2019100001\"\r\n\"00123     \"\r\n\"\"\r\n\"a b\"\r\n");
  const Ids back = {"2019100001", "00123     ", "", "a b"};
  auto read = ReadIdList(drive, list);
  ASSERT_TRUE(read) << read.why();
  EXPECT_EQ(*read, back);
  const StepIdList step = ReadStepIdList(drive, list);
  EXPECT_EQ(step.ids, back);
  EXPECT_TRUE(step.problem);
  EXPECT_TRUE(step.readable);
}

// What a step runs on when its list is missing, empty, cut short by a
// writer that failed, or cannot be read.
TEST_F(IdListTest, AStepsListSaysWhatIsWrongWithIt) {
  const std::string cut =
      "途中で切れています: C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat"
      "（書いた段階が失敗しています。その段階をもう一度実行してください）";
  const struct {
    const char* what;
    const char* bytes;  // nullptr: no file; "/": a folder in its place
    Ids ids;
    bool problem;
    bool readable;
  } cases[] = {
      {"missing", nullptr, {}, false, true},
      {"empty", "", {}, false, true},
      {"whole", "\"1\"\r\n\"2\"\r\n", {"1", "2"}, false, true},
      {"ended by a lone line feed", "\"1\"\n", {"1"}, false, true},
      {"without its last line end", "\"1\"\r\n\"2\"", {"1", "2"}, true, true},
      {"cut inside a value", "\"1\"\r\n\"20", {"1", "20"}, true, true},
      {"a folder", "/", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Host());
    if (c.bytes && std::string(c.bytes) == "/") {
      std::filesystem::create_directory(Host());
    } else if (c.bytes) {
      kvl::testing::WriteBytes(Host(), c.bytes);
    }
    const StepIdList step = ReadStepIdList(drive, list);
    EXPECT_EQ(step.ids, c.ids);
    EXPECT_EQ(!step.problem, c.problem) << step.problem.why();
    EXPECT_EQ(step.readable, c.readable);
    if (c.problem && c.readable) {
      EXPECT_EQ(step.problem.why(), cut);
    }
  }
  // The plain reader has no list to give for a missing file.
  std::filesystem::remove_all(Host());
  EXPECT_FALSE(ReadIdList(drive, list));
}

}  // namespace
}  // namespace kvl::formats
