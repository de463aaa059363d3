#include "conversion/ancestor_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pedigree_fixture.h"

namespace kvl::conversion {

using formats::kAllRacesGroup;
namespace {

using testing::RaceHorse;
using testing::RecordBuilder;
using testing::SetCounts;

std::string Horse(int firsts) {
  RecordBuilder r = RaceHorse("2019100001", "11100001", "33300001");
  SetCounts(r, records::um::kPlacingsAll, {firsts, 0, 0, 0, 0, 1});
  return r;
}

std::string BlockOf(int firsts) {
  std::string block;
  formats::AppendPerformanceBlock(Horse(firsts), block);
  return block;
}

// Both passes over the same horses.
void Gather(BlocksByAncestor& blocks, const std::vector<std::pair<std::string, std::string>>& horses) {
  for (const auto& [number, record] : horses) blocks.Expect(number, record);
  for (const auto& [number, record] : horses) blocks.Add(number, record);
}

TEST(BlocksByAncestor, GathersEachAncestorsBlocksInOrderWithTheirSums) {
  BlocksByAncestor blocks;
  Gather(blocks, {{"B", Horse(1)}, {"A", Horse(2)}, {"B", Horse(4)}});
  ASSERT_EQ(blocks.ancestors().size(), 2u);
  EXPECT_EQ(blocks.ancestors()[0].number, "B");
  const BlocksByAncestor::Ancestor* b = blocks.Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->blocks, BlockOf(1) + BlockOf(4));
  EXPECT_EQ(b->count, 2);
  EXPECT_EQ(b->sums(kAllRacesGroup), 5);
  EXPECT_EQ(b->sums(kAllRacesGroup + 5), 2);
  EXPECT_EQ(blocks.Find("A")->sums(kAllRacesGroup), 2);
  EXPECT_EQ(blocks.Find("C"), nullptr);
}

// All blocks stay in the file; only the first ones up to the bound count.
TEST(BlocksByAncestor, OnlyTheFirstBlocksUpToTheBoundCount) {
  BlocksByAncestor blocks(2);
  Gather(blocks, {{"A", Horse(1)}, {"A", Horse(2)}, {"A", Horse(4)}});
  const BlocksByAncestor::Ancestor* a = blocks.Find("A");
  EXPECT_EQ(a->blocks, BlockOf(1) + BlockOf(2) + BlockOf(4));
  EXPECT_EQ(a->count, 3);
  EXPECT_EQ(a->sums(kAllRacesGroup), 3);
}

// A count that holds no number reads back as 0.
TEST(BlocksByAncestor, BlankCountsSumAsZero) {
  BlocksByAncestor blocks;
  RecordBuilder blank = RaceHorse("2019100002", "11100001", "33300001");
  blank.Set({records::um::kPlacingsAll.offset, 3}, "   ");
  Gather(blocks, {{"A", blank.bytes()}, {"A", Horse(3)}});
  EXPECT_EQ(blocks.Find("A")->sums(kAllRacesGroup), 3);
}

// A horse the second pass could not read leaves no gap in its ancestor's
// blocks, and one that was not expected is left out; a quote in a field,
// written as a blank, keeps the room of the block.
TEST(BlocksByAncestor, HorsesMissingFromTheSecondPassLeaveNoGap) {
  BlocksByAncestor blocks;
  RecordBuilder quoted = RaceHorse("2019100003", "11100001", "33300001");
  quoted.Set({records::um::kPlacingsAll.offset, 3}, "\"1\"");
  blocks.Expect("A", Horse(1));
  blocks.Expect("A", quoted.bytes());
  blocks.Expect("B", Horse(2));
  blocks.Add("A", quoted.bytes());
  blocks.Add("C", Horse(5));
  blocks.Add("B", Horse(2));
  std::string quotedBlock;
  formats::AppendPerformanceBlock(quoted.bytes(), quotedBlock);
  EXPECT_EQ(blocks.Find("A")->blocks, quotedBlock);
  EXPECT_EQ(blocks.Find("A")->count, 1);
  EXPECT_EQ(blocks.Find("B")->blocks, BlockOf(2));
  EXPECT_EQ(blocks.Find("C"), nullptr);
  EXPECT_EQ(formats::PerformanceBlockBytes(quoted.bytes()), quotedBlock.size());
}

}  // namespace
}  // namespace kvl::conversion
