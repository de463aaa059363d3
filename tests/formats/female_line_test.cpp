#include "formats/female_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "records/hn.h"
#include "support/field_text.h"
#include "support/lines.h"
#include "support/record_builder.h"

namespace kvl::formats {
namespace {

namespace hn = records::hn;
using kvl::testing::Digits;
using kvl::testing::Lines;
using kvl::testing::Padded;
using kvl::testing::RecordBuilder;

// A mare's breeding-horse record: her number, name and dam; the other texts fixed.
std::string Mare(std::string_view number, std::string_view name, std::string_view dam) {
  return RecordBuilder(hn::kLength)
      .Set(hn::kBreedingNumber, number)
      .Set(hn::kHorseName, name)
      .Set(hn::kBirthYear, "2001")
      .Set(hn::kBirthplace, "Hokkaido")
      .Set(hn::kSireBreedingNumber, "90000001")
      .Set(hn::kDamBreedingNumber, dam);
}

void Fill(FemaleLines& table, const std::vector<std::string>& mares) {
  table.Clear();
  for (const std::string& m : mares) table.AddMare(m);
  table.Walk();
}

std::string Block(const FemaleLines& table, int row) {
  std::string block;
  table.AppendBlock(row, block);
  return block;
}

// Generations 0 to 12 of a row by their breeding numbers.
std::vector<std::string> Numbers(const FemaleLines& table, int row) {
  std::vector<std::string> numbers;
  for (int g = 0; g < FemaleLines::kGenerations; ++g) numbers.emplace_back(table.Text(row, g, 0));
  return numbers;
}

// `found` numbers, then empty texts to generation 12.
std::vector<std::string> Line(std::vector<std::string> found) {
  found.resize(FemaleLines::kGenerations);
  return found;
}

std::string Chain(int i) { return "400000" + Digits(i, 2); }

TEST(FemaleLines, ABlockIsThirteenLinesOfSixQuotedTextsAndReadsBackAsTheTexts) {
  FemaleLines table;
  Fill(table, {Mare("10000001", "Ab\"cd", "10000002"), Mare("10000002", "B", "10000003")});
  ASSERT_EQ(table.MareCount(), 2);
  const std::string own = "\",\"2001\",\"" + Padded("Hokkaido", 20) + "\",\"90000001\",\"";
  std::string expected = "\"10000001\",\"" + Padded("Ab cd", 36) + own + "10000002\"\r\n" +
                         "\"10000002\",\"" + Padded("B", 36) + own + "10000003\"\r\n" +
                         "\"10000003\",\"\",\"\",\"\",\"\",\"\"\r\n";
  for (int g = 3; g < FemaleLines::kGenerations; ++g) expected += "\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  EXPECT_EQ(Block(table, 1), expected);

  // Read back value by value: each text as Text gives it, the quote that
  // the format cannot hold as a blank.
  platform::ValueReader in(Block(table, 1) + Block(table, 2));
  for (int row = 1; row <= 2; ++row)
    for (int g = 0; g < FemaleLines::kGenerations; ++g)
      for (int f = 0; f < FemaleLines::kFields; ++f) {
        std::string text(table.Text(row, g, f));
        for (char& c : text)
          if (c == '"') c = ' ';
        EXPECT_EQ(in.Next(), text) << "row " << row << " generation " << g << " field " << f;
      }
  EXPECT_TRUE(in.AtEnd());
}

TEST(FemaleLines, EachMaresLineEndsAtTheFirstDamNotFoundOrAfterElevenLookups) {
  std::vector<std::string> chain;  // 14 mares, each the dam of the one before
  for (int i = 0; i < 14; ++i) chain.push_back(Mare(Chain(i), "M" + Digits(i, 2), Chain(i + 1)));
  std::vector<std::string> chainNumbers;
  for (int i = 0; i <= 12; ++i) chainNumbers.push_back(Chain(i));
  const struct {
    const char* what;
    std::vector<std::string> mares;
    std::vector<std::string> numbers;  // of row 1
  } cases[] = {
      {"a dam without a row", {Mare("1", "A", "2"), Mare("2", "B", "3")}, Line({"1", "2", "3"})},
      // The twelfth dam has a row of her own, yet is known by her number alone.
      {"a line longer than thirteen generations", chain, chainNumbers},
      {"dams leading back to a row already visited",
       {Mare("70000001", "C1", "70000002"), Mare("70000002", "C2", "70000001")},
       {"70000001", "70000002", "70000001", "70000002", "70000001", "70000002", "70000001", "70000002", "70000001",
        "70000002", "70000001", "70000002", "70000001"}},
      {"a number two rows hold: the first row",
       {Mare("1", "Z", "50000000"), Mare("50000000", "X", "60000001"), Mare("50000000", "Y", "60000002")},
       Line({"1", "50000000", "60000001"})},
      {"a dam of blanks is looked up as a number", {Mare("1", "Z", "        ")}, Line({"1", "        "})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FemaleLines table;
    Fill(table, c.mares);
    const std::vector<std::string> numbers = Numbers(table, 1);
    // Breeding numbers are eight wide; the short ones here are padded.
    std::vector<std::string> expected;
    for (const std::string& n : c.numbers) expected.push_back(n.empty() ? n : Padded(n, 8));
    EXPECT_EQ(numbers, expected);
    // Only the generations found have their other texts.
    const auto block = Lines(Block(table, 1));
    ASSERT_EQ(block.size(), 13u);
    for (std::size_t g = 0; g < block.size(); ++g) {
      if (table.Text(1, static_cast<int>(g), 1).empty()) {
        EXPECT_EQ(block[g], "\"" + expected[g] + R"(","","","","","")") << "generation " << g;
      }
    }
  }
  FemaleLines table;
  Fill(table, chain);
  EXPECT_EQ(table.Text(1, 11, 1), Padded("M11", 36));
  EXPECT_EQ(table.Text(1, 12, 1), "");
}

// The form keeps its table from one press to the next.
TEST(FemaleLines, AfterClearTheBlocksAreThoseOfTheNewMares) {
  FemaleLines table;
  Fill(table, {Mare("10000001", "A", "10000002"), Mare("10000002", "B", "10000003")});
  const std::string first = Block(table, 1);
  Fill(table, {Mare("20000001", "D", "20000002"), Mare("20000002", "E", "20000003")});
  ASSERT_EQ(table.MareCount(), 2);
  const std::string second = Block(table, 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.substr(0, 12), "\"20000001\",\"");
  EXPECT_EQ(Lines(second)[2], R"("20000003","","","","","")");
}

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

// What the writer's blocks hold, the form's table reads back.
TEST(FemaleLineFile, ReadsTheBlocksTheWriterWrites) {
  FemaleLines written;
  Fill(written, {Mare("10000001", "Ab\"cd", "10000002"), Mare("10000002", "B", "10000003")});
  auto table = FemaleLineFile::Parse(Block(written, 1) + Block(written, 2));
  ASSERT_TRUE(table) << table.why();
  ASSERT_EQ(table->size(), 2u);
  for (int row = 1; row <= 2; ++row) {
    const FemaleLineBlock block = table->Block(static_cast<std::size_t>(row - 1));
    for (int g = 0; g < FemaleLines::kGenerations; ++g)
      for (int f = 0; f < FemaleLines::kFields; ++f) {
        std::string text(written.Text(row, g, f));
        for (char& c : text)
          if (c == '"') c = ' ';
        EXPECT_EQ(block[static_cast<std::size_t>(g)][static_cast<std::size_t>(f)], text)
            << "row " << row << " generation " << g << " field " << f;
      }
  }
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

// The blocks as the file is read value by value from its start: where each
// begins, or the number of the block the file ends in.
struct Read {
  std::vector<std::size_t> starts;
  std::size_t failedAt = 0;
  bool operator==(const Read&) const = default;
};
Read OneValueAfterTheOther(std::string_view bytes) {
  Read read;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t start = at;
    for (int v = 0; v < FemaleLineFile::kGenerations * FemaleLineFile::kFields; ++v)
      if (!platform::ValueReader::NextIn(bytes, at)) {
        read.failedAt = read.starts.size() + 1;
        return read;
      }
    read.starts.push_back(start);
  }
  return read;
}

// Cut into pieces anywhere, quoted line ends and commas, unquoted values,
// blanks and files that end early included: the blocks one reading finds.
TEST(FemaleLineParse, GivesTheBlocksOfOneReadingHoweverTheFileIsCut) {
  std::string odd;
  for (int g = 0; g < FemaleLineFile::kGenerations; ++g)
    odd += g % 3 == 0 ? "\"A\r\nB\r\n\",  plain , \"q\"x,\"\r\n\r\n\",\t\"\",\"e\"\r\n"
                      : "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\"\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"plain blocks", BlockText("M1") + BlockText("M2") + BlockText("M3")},
      {"values across line ends", odd + BlockText("M1") + odd + odd},
      {"a block of them", odd},
      {"a second block begun", odd + BlockText("M1").substr(0, 300)},
      {"blanks after the last block", BlockText("M1") + odd + "  \t "},
      {"a quote left open", BlockText("M1") + "\"M2\r\n\r\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t pieces : {1u, 2u, 3u, 7u, 16u, 64u, 400u}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(pieces) + " pieces");
      const Read expected = OneValueAfterTheOther(c.bytes);
      if (c.what == std::string_view("values across line ends")) {
        ASSERT_EQ(expected.starts.size(), 4u);
      }
      FemaleLineParse parse(c.bytes, pieces);
      for (std::size_t i = 0; i < parse.pieces(); ++i) parse.Count(parse.pieces() - 1 - i);
      parse.Link();
      for (std::size_t i = 0; i < parse.pieces(); ++i) parse.Place(i);
      auto table = parse.Finish();
      if (expected.failedAt != 0) {
        ASSERT_FALSE(table);
        EXPECT_EQ(table.why(), "ブロックの途中で終わっています（" + std::to_string(expected.failedAt) + " 番目）");
        continue;
      }
      ASSERT_TRUE(table) << table.why();
      ASSERT_EQ(table->size(), expected.starts.size());
      for (std::size_t b = 0; b < table->size(); ++b) {
        std::size_t at = expected.starts[b];
        for (const auto& generation : table->Block(b))
          for (const std::string_view field : generation)
            ASSERT_EQ(field, *platform::ValueReader::NextIn(c.bytes, at)) << "block " << b + 1;
      }
    }
  }
}

}  // namespace
}  // namespace kvl::formats
