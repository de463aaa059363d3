// Inputs that exist but cannot be read, lists their writer left short, and
// files larger than a step's tables: each is said in the step's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/active_horse_step.h"
#include "conversion/dam_dam_step.h"
#include "conversion/race_step.h"
#include "conversion/split_step.h"
#include "fixture.h"

namespace kvl::conversion {
namespace {

using testing::DataFolder;

// Pairs a step with one list it reads. The tests below loop over the rows, so that each reader
// meets the same damage.
struct ListCase {
  const char* what;
  void (*step)(prep::StepContext&, FormStorage&);
  const char* list;
  bool writtenFirst;  // the step writes the list itself before it reads it
};

// ActiveHorseStep has three rows because three different lists are damaged for it, one of which it
// writes itself.
const ListCase kListSteps[] = {
    {"the horse split", HorseSplitStep, "KETTONUM20200101.dat", false},
    {"the jockey split", JockeySplitStep, "KISHUNUM20200101.dat", false},
    {"the dam split", DamSplitStep, "HAHAHANNUM20200101.dat", false},
    {"the active horses", ActiveHorseStep, "KETTONUM20200101.dat", false},
    {"the active summaries", ActiveHorseStep, "KETTONUM20200101Q.dat", true},
    {"the jockey course days", ActiveHorseStep, "KISHUNUM20200101.dat", false},
};

// Line breaks are put around both the message and the line, so only whole lines match: "b" is
// found in "a\nb" but not in "ab". A message of a single line matches too.
bool Says(const std::vector<std::string>& messages, const std::string& line) {
  for (const std::string& m : messages)
    if (("\n" + m + "\n").find("\n" + line + "\n") != std::string::npos) return true;
  return false;
}

TEST(UnreadableList, AListInPlaceOfAFolderIsSaid) {
  for (const ListCase& c : kListSteps) {
    SCOPED_TRACE(c.what);
    DataFolder data({"OPTION1N", "UMAGOTOSETUP", "KISHUGOTOSETUP", "KISHUFUKUSHO", "HAHAHAN"});
    // A folder under the list's name exists but cannot be read as a file, which sets this case
    // apart from a missing list.
    std::filesystem::create_directory(data.Path(c.list));
    data.Run(c.step);
    EXPECT_TRUE(Says(data.host().messages,
                     "読めませんでした: C:\\KVLQM7DPROJECT\\" + std::string(c.list) + "（フォルダです）"))
        << ::testing::PrintToString(data.host().messages);
  }
}

TEST(UnreadableList, AListWithoutItsLastLineEndIsSaid) {
  for (const ListCase& c : kListSteps) {
    // The step would replace the damaged list with its own before reading it, so the cut text
    // could not reach the reader.
    if (c.writtenFirst) continue;
    SCOPED_TRACE(c.what);
    DataFolder data({"OPTION1N", "UMAGOTOSETUP", "KISHUGOTOSETUP", "KISHUFUKUSHO", "HAHAHAN"});
    // The first id is whole and ends in CR LF; the second stops after five digits, without its
    // closing quote or line end.
    data.WriteFile(c.list, "\"2019100001\"\r\n\"20191");
    data.Run(c.step);
    EXPECT_TRUE(Says(data.host().messages, "途中で切れています: C:\\KVLQM7DPROJECT\\" + std::string(c.list) +
                                               "（書いた段階が失敗しています。その段階をもう一度実行してください）"))
        << ::testing::PrintToString(data.host().messages);
  }
}

// The counterpart of the case above: the same first line with nothing after it brings no message.
TEST(UnreadableList, AWholeListIsNoFailure) {
  DataFolder data({"OPTION1N", "UMAGOTOSETUP", "KISHUGOTOSETUP", "KISHUFUKUSHO", "HAHAHAN"});
  data.WriteFile("KETTONUM20200101.dat", "\"2019100001\"\r\n");
  data.Run(HorseSplitStep);
  EXPECT_TRUE(data.host().messages.empty()) << ::testing::PrintToString(data.host().messages);
}

// A sparse file: no disk space, yet more records than any table holds.
void Sparse(DataFolder& data, std::string_view name) {
  // resize_file needs an existing file. The uintmax_t operand keeps the shift by 40 from
  // overflowing a 32-bit int.
  data.WriteFile(name, "");
  std::filesystem::resize_file(data.Path(name), std::uintmax_t{1} << 40);
}

TEST(TooManyRecords, ARawFileLargerThanTheTablesIsSaidAndNothingEnds) {
  DataFolder data;
  Sparse(data, "RA20200101.dat");
  data.Run(RaceStep);
  ASSERT_EQ(data.host().messages.size(), 1u);
  // With position 0 rfind can match only at the start, so the result 0 means that the message
  // begins with this text.
  EXPECT_EQ(data.host().messages[0].rfind("レコードが多すぎます: C:\\KVLQM7DPROJECT\\RA20200101.dat（", 0), 0u)
      << data.host().messages[0];
  // No record is converted, not even those that would fit the tables.
  EXPECT_EQ(data.ReadFile("RA20200101NEW.dat"), "");
}

TEST(TooManyRecords, ASplitSourceLargerThanTheTablesIsSaid) {
  DataFolder data({"UMAGOTOSETUP"});
  // The horse list is whole, so that the one message expected is about the oversized source.
  data.WriteFile("KETTONUM20200101.dat", "\"2019100001\"\r\n");
  Sparse(data, "SE20200101NEW.dat");
  data.Run(HorseSplitStep);
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_EQ(data.host().messages[0].rfind("レコードが多すぎます: C:\\KVLQM7DPROJECT\\SE20200101NEW.dat（", 0), 0u)
      << data.host().messages[0];
}

TEST(DamDamMessages, AreJapanese) {
  {
    DataFolder data;
    data.WriteFile("SK20200101.dat", "");
    data.Run(DamDamStep);
    ASSERT_EQ(data.host().messages.size(), 1u);
    EXPECT_NE(data.host().messages[0].find(
                  "\n読めませんでした: C:\\KVLQM7DPROJECT\\SK20200101.dat（レコードがありません）\n"),
              std::string::npos)
        << data.host().messages[0];
  }
  {
    DataFolder data;
    // The 2000 blanks give the first source some content, so the step gets as far as the absent
    // SK20200101NEW.dat.
    data.WriteFile("SK20200101.dat", std::string(2000, ' '));
    data.Run(DamDamStep);
    ASSERT_EQ(data.host().messages.size(), 1u);
    EXPECT_NE(data.host().messages[0].find("\n読めませんでした: C:\\KVLQM7DPROJECT\\SK20200101NEW.dat（ありません）\n"
                                           "「SK（父産駒）」が書くファイルです\n"),
              std::string::npos)
        << data.host().messages[0];
  }
}

}  // namespace
}  // namespace kvl::conversion
