#include "conversion/ancestor_blocks.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(BlocksByAncestor, GathersEachAncestorsBlocksInOrderWithTheirSums) {
  BlocksByAncestor blocks;
  blocks.Add("B", Horse(1));
  blocks.Add("A", Horse(2));
  blocks.Add("B", Horse(4));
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
  for (int firsts : {1, 2, 4}) blocks.Add("A", Horse(firsts));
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
  blocks.Add("A", blank.bytes());
  blocks.Add("A", Horse(3));
  EXPECT_EQ(blocks.Find("A")->sums(kAllRacesGroup), 3);
}

}  // namespace
}  // namespace kvl::conversion
