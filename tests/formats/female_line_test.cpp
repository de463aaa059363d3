#include "formats/female_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl::formats {
namespace {

// One block as the conversion writes it: 13 lines of six quoted texts,
// generation g's breeding number "Bg" and, but for generation 0, no name.
std::string BlockText(std::string_view mare) {
  std::string text;
  for (int g = 0; g < FemaleLineFile::kGenerations; ++g) {
    const std::string number = g == 0 ? std::string(mare) : "B" + std::to_string(g);
    text += "\"" + number + "\",\"" + (g == 0 ? "Name, with a comma" : "") + "\",\"1990\",\"\",\"S\",\"D\"\r\n";
  }
  return text;
}

TEST(FemaleLineFile, ReadsWholeBlocksAndTheirTextsAsWritten) {
  auto table = FemaleLineFile::Parse(BlockText("M1") + BlockText("M2"));
  ASSERT_TRUE(table) << table.why();
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ(table->Mare(0), "M1");
  EXPECT_EQ(table->Mare(1), "M2");
  const FemaleLineBlock second = table->Block(1);
  EXPECT_EQ(second[0][1], "Name, with a comma");
  EXPECT_EQ(second[12][0], "B12");
  EXPECT_EQ(second[12][1], "");
  EXPECT_EQ(second[12][5], "D");
  // The texts stay valid where the table is moved.
  const FemaleLineFile moved = std::move(*table);
  EXPECT_EQ(moved.Block(0)[3][0], "B3");
}

// The end is looked for only before a block: an empty file holds none, and
// whatever follows the last whole block must be a whole block too.
TEST(FemaleLineFile, AFileEndingInsideABlockNamesTheBlock) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* failure;  // nullptr: read
  };
  const std::string one = BlockText("M1");
  const Case cases[] = {
      {"empty", "", nullptr},
      {"one block", one, nullptr},
      {"a line of a second block", one + "\"M2\",\"\",\"\",\"\",\"\",\"\"\r\n", "ブロックの途中で終わっています（2 番目）"},
      {"the first block cut", one.substr(0, one.size() / 2), "ブロックの途中で終わっています（1 番目）"},
      {"blanks after the last block", one + "  ", "ブロックの途中で終わっています（2 番目）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = FemaleLineFile::Parse(c.bytes);
    if (c.failure == nullptr) {
      EXPECT_TRUE(table) << table.why();
    } else {
      ASSERT_FALSE(table);
      EXPECT_EQ(table.why(), c.failure);
    }
  }
}

}  // namespace
}  // namespace kvl::formats
