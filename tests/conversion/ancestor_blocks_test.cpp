#include "conversion/ancestor_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "pedigree_fixture.h"

namespace kvl::conversion {
namespace {

using testing::RaceHorse;
using testing::RecordBuilder;
using testing::SetCounts;

std::string BlockOf(int firsts) {
  RecordBuilder r = RaceHorse("2019100001", "11100001", "33300001");
  SetCounts(r, records::um::kPlacingsAll, {firsts, 0, 0, 0, 0, 1});
  SetCounts(r, records::um::kPlacingsCentral, {firsts, 0, 0, 0, 0, 0});
  std::string block;
  AppendPerformanceBlock(r.bytes(), block);
  return block;
}

TEST(SumBlocks, AddsEveryBlockColumnByColumn) {
  const BlockSums sums = SumBlocks(BlockOf(1) + BlockOf(2) + BlockOf(4), 0);
  EXPECT_EQ(sums.blocks, 3);
  EXPECT_FALSE(sums.endsInsideBlock);
  EXPECT_EQ(sums.values(kAllRacesGroup), 7);
  EXPECT_EQ(sums.values(kAllRacesGroup + 5), 3);
}

TEST(SumBlocks, OnlyTheFirstBlocksUpToTheBoundCount) {
  const BlockSums sums = SumBlocks(BlockOf(1) + BlockOf(2) + BlockOf(4), 2);
  EXPECT_EQ(sums.blocks, 3);
  EXPECT_EQ(sums.values(kAllRacesGroup), 3);
}

// A block cut short counts with what it has; nothing of the block before
// fills its missing values.
TEST(SumBlocks, ShortLastBlockCountsWithZerosForWhatItLacks) {
  const std::string second = BlockOf(2);
  // Up to and including line 27, the all-races counts.
  std::size_t cut = 0;
  for (int line = 0; line < 27; ++line) cut = second.find("\r\n", cut) + 2;
  const BlockSums sums = SumBlocks(BlockOf(1) + second.substr(0, cut), 0);
  EXPECT_EQ(sums.blocks, 2);
  EXPECT_TRUE(sums.endsInsideBlock);
  EXPECT_EQ(sums.values(kAllRacesGroup), 3);
  EXPECT_EQ(sums.values(kCentralGroup), 1);
}

TEST(SumBlocks, EmptyFileHasNoBlock) {
  const BlockSums sums = SumBlocks("", 0);
  EXPECT_EQ(sums.blocks, 0);
  EXPECT_FALSE(sums.endsInsideBlock);
  EXPECT_EQ(sums.values, PerformanceValues());
}

}  // namespace
}  // namespace kvl::conversion
