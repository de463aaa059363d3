#include "conversion/breeding_horse_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pedigree_fixture.h"
#include "platform/text_file.h"

namespace kvl::conversion {
namespace {

namespace hn = records::hn;
using testing::BreedingHorse;
using testing::DataFolder;
using testing::Digits;
using testing::Lines;
using testing::Padded;

// The line of a breeding horse's own six texts, as BreedingHorse fills them.
std::string Own(const std::string& number, const std::string& name, const std::string& dam) {
  return "\"" + number + "\",\"" + Padded(name, 36) + "\",\"2001\",\"" + Padded("Hokkaido", 20) + "\",\"90000001\",\"" +
         dam + "\"";
}
std::string NumberOnly(const std::string& number) { return "\"" + number + "\",\"\",\"\",\"\",\"\",\"\""; }
const std::string kEmpty = R"("","","","","","")";

std::string Chain(int i) { return "400000" + Digits(i, 2); }

// Twelve mares, each the dam of the one before, and the twelfth dam, who
// has no dam and so no row; a line that ends at generation 3; a stallion,
// a mare without a dam, a mare whose dam is the stallion; two mares that are
// each other's dam; a name with a double quote; a dam of blanks.
std::vector<std::string> BreedingHorses() {
  std::vector<std::string> horses;
  for (int i = 11; i >= 0; --i) horses.push_back(BreedingHorse(Chain(i), "M" + Digits(i, 2), "2", Chain(i + 1)));
  horses.push_back(BreedingHorse(Chain(12), "M12", "2", "00000000"));
  horses.push_back(BreedingHorse("50000000", "A0", "2", "50000001"));
  horses.push_back(BreedingHorse("50000001", "A1", "2", "50000002"));
  horses.push_back(BreedingHorse("50000002", "A2", "2", "50000003"));
  horses.push_back(BreedingHorse("60000000", "S", "1", "50000001"));
  horses.push_back(BreedingHorse("60000001", "N", "2", "00000000"));
  horses.push_back(BreedingHorse("60000002", "P", "2", "60000000"));
  horses.push_back(BreedingHorse("70000001", "C1", "2", "70000002"));
  horses.push_back(BreedingHorse("70000002", "C2", "2", "70000001"));
  horses.push_back(BreedingHorse("80000000", "Ab\"cd", "2", "50000000"));
  horses.push_back(BreedingHorse("80000001", "B", "2", "        "));
  horses.push_back(BreedingHorse("90000000", "K", "2", "50000000", "3"));  // data kind not kept
  return horses;
}

class BreedingHorseStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.WriteRecords("HN20200101.dat", BreedingHorses());
    data.Run(BreedingHorseStep);
    lines = Lines(data.ReadFile("FL20200101.dat"));
  }
  // Line `generation` of the block of row `row` (from 1).
  const std::string& Line(int row, int generation) const {
    return lines[static_cast<std::size_t>(13 * (row - 1) + generation)];
  }

  DataFolder data;
  std::vector<std::string> lines;
};

// Rows in the order of the breeding numbers: the twelve chain mares, A0-A2,
// P, C1, C2, the quoted name, the blank dam.
constexpr int kRowA0 = 13, kRowP = 16, kRowC1 = 17, kRowQuote = 19, kRowBlankDam = 20;

TEST_F(BreedingHorseStepTest, OneBlockOfThirteenLinesPerMareWithAKnownDam) {
  EXPECT_EQ(data.ReadRecords("HN20200101NEW.dat", hn::kLength).size(), 23u);
  EXPECT_EQ(data.status(), "HN 終わり  23 20");
  EXPECT_EQ(data.form().RecordCount, 23);
  EXPECT_EQ(data.form().FemaleLineTable.MareCount(), 20);
  ASSERT_EQ(lines.size(), 20u * 13u);
  EXPECT_TRUE(data.host().messages.empty());
  // The stallion and the mare without a dam have no block.
  for (std::size_t i = 0; i < lines.size(); i += 13) {
    EXPECT_NE(lines[i].substr(0, 10), "\"60000000\"");
    EXPECT_NE(lines[i].substr(0, 10), "\"60000001\"");
  }
}

TEST_F(BreedingHorseStepTest, ElevenDamsFoundLeaveTheTwelfthByHerNumber) {
  for (int g = 0; g <= 11; ++g) EXPECT_EQ(Line(1, g), Own(Chain(g), "M" + Digits(g, 2), Chain(g + 1))) << g;
  EXPECT_EQ(Line(1, 12), NumberOnly(Chain(12)));
  // One generation less above: the twelfth chain mare has no row of her own.
  for (int g = 0; g <= 10; ++g) EXPECT_EQ(Line(2, g), Own(Chain(g + 1), "M" + Digits(g + 1, 2), Chain(g + 2))) << g;
  EXPECT_EQ(Line(2, 11), NumberOnly(Chain(12)));
  EXPECT_EQ(Line(2, 12), kEmpty);
}

TEST_F(BreedingHorseStepTest, TheFirstDamNotFoundEndsTheLine) {
  // A3 is not a breeding horse of the file: the line ends at generation 3.
  EXPECT_EQ(Line(kRowA0, 0), Own("50000000", "A0", "50000001"));
  EXPECT_EQ(Line(kRowA0, 2), Own("50000002", "A2", "50000003"));
  EXPECT_EQ(Line(kRowA0, 3), NumberOnly("50000003"));
  for (int g = 4; g <= 12; ++g) EXPECT_EQ(Line(kRowA0, g), kEmpty) << g;
  // A dam that is in the file but has no row (a stallion here).
  EXPECT_EQ(Line(kRowP, 1), NumberOnly("60000000"));
  EXPECT_EQ(Line(kRowP, 2), kEmpty);
  // A dam of blanks is looked up like any number.
  EXPECT_EQ(Line(kRowBlankDam, 1), NumberOnly("        "));
}

TEST_F(BreedingHorseStepTest, DamsLeadingBackRepeatAndStopAfterElevenLookups) {
  for (int g = 0; g <= 11; ++g) {
    const bool even = g % 2 == 0;
    EXPECT_EQ(Line(kRowC1, g), even ? Own("70000001", "C1", "70000002") : Own("70000002", "C2", "70000001")) << g;
  }
  EXPECT_EQ(Line(kRowC1, 12), NumberOnly("70000001"));
}

// A double quote in a name becomes a blank, so every line still reads back
// as six values: 78 a block for the category form.
TEST_F(BreedingHorseStepTest, QuoteInANameBecomesABlank) {
  EXPECT_EQ(Line(kRowQuote, 0), Own("80000000", "Ab cd", "50000000"));
  EXPECT_EQ(Line(kRowQuote, 4), NumberOnly("50000003"));
  platform::ValueReader in(data.ReadFile("FL20200101.dat"));
  int values = 0;
  while (in.Next()) ++values;
  EXPECT_EQ(values, 20 * 78);
  EXPECT_EQ(data.form().FemaleLineTable.Text(kRowQuote, 0, 1), Padded("Ab\"cd", 36));
}

TEST(BreedingHorseStep, MissingRawFileGivesEmptyFiles) {
  DataFolder data;
  data.WriteFile("HN20200101NEW.dat", "stale");
  data.WriteFile("FL20200101.dat", "stale");
  data.Run(BreedingHorseStep);
  EXPECT_EQ(data.ReadFile("HN20200101NEW.dat"), "");
  EXPECT_EQ(data.ReadFile("FL20200101.dat"), "");
  EXPECT_EQ(data.status(), "HN 終わり  0 0");
  EXPECT_TRUE(data.host().messages.empty());
}

}  // namespace
}  // namespace kvl::conversion
