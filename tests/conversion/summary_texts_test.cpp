/*
 * Fills the numbered slots of a performance block by hand and compares the rates, start counts and
 * running-style text derived from them with fixed digit strings.
 */
#include "conversion/summary_texts.h"

#include <gtest/gtest.h>

#include "formats/performance_block.h"

namespace kvl::conversion {

using formats::kCentralGroup;
using formats::PerformanceValues;
namespace {

TEST(PerformanceValues, DerivedTextsOfAGroup) {
  PerformanceValues v;
  // All races: 3 wins, 2 seconds, 2 thirds in 10 starts.
  const int a = formats::kAllRacesGroup;
  v(a) = 3, v(a + 1) = 2, v(a + 2) = 2, v(a + 5) = 3;
  // 7 of 10 is expected as 069999, not 070000, while 5 of 10 gives an even 050000, so rounding
  // would fail here.
  EXPECT_EQ(Top3Rate(v, a), "069999");
  EXPECT_EQ(Top2Rate(v, a), "050000");
  EXPECT_EQ(Starts(v, a), "000010");
  // A group without starts.
  EXPECT_EQ(Top3Rate(v, kCentralGroup), "000000");
  EXPECT_EQ(Top2Rate(v, kCentralGroup), "000000");
  EXPECT_EQ(Starts(v, kCentralGroup), "000000");
  EXPECT_EQ(RunningStyleOf(v), "0000");
  v(151) = 1, v(153) = 3;
  EXPECT_EQ(RunningStyleOf(v), "1300");
  EXPECT_EQ(formats::kJumpGroup, 37);
  EXPECT_EQ(formats::GroupStart(24), 145);
}

}  // namespace
}  // namespace kvl::conversion
