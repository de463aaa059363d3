#include "prep/encodings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kvl::prep {
namespace {

TEST(Rate6, RoundsTheQuotientToSinglePrecisionFirst) {
  struct Case {
    std::int64_t n, d;
    const char* text;
  };
  const Case cases[] = {
      {7, 10, "069999"},  // 0.7f lies just below 0.7
      {29, 100, "028999"},
      {3, 10, "030000"},
      {1, 3, "033333"},
      {2, 3, "066666"},
      {1, 1, "100000"},
      {5, 5, "100000"},
      {0, 5, "000000"},
      {0, 0, "000000"},
      {12, 0, "000000"},
      {5, 20, "025000"},
      // Sums beyond 32 bits divide like any other.
      {3000000000LL, 6000000000LL, "050000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rate6(c.n, c.d), c.text) << c.n << " / " << c.d;
}

TEST(Rate6, NeverFailsOnCountsThatCannotBeRates) {
  // More places than starts, or a negative count from a malformed field:
  // still a text, as the single-precision number prints.
  EXPECT_EQ(Rate6(3, 2), "150000");
  EXPECT_EQ(Rate6(-1, 10), "989999");
  EXPECT_EQ(Rate6(-20, 1), "000000");  // of "-1000000"
  EXPECT_EQ(Rate6(100, 1), ".1E+07");  // of "1.1E+07"
}

TEST(Count6AndAmount9, KeepTheLastDigitsWithLeadingZeros) {
  struct Case {
    std::int64_t value;
    const char* count6;
    const char* amount9;
  };
  const Case cases[] = {
      {0, "000000", "000000000"},
      {42, "000042", "000000042"},
      {999999, "999999", "000999999"},
      {1234567, "234567", "001234567"},
      {999999999, "999999", "999999999"},
      {1234567890, "567890", "234567890"},  // plus 10^9 leaves 32 bits: the amount's own digits
      {2147483647, "483647", "147483647"},
      // Column sums of 64 bits keep their last digits too.
      {2999999997LL, "999997", "999999997"},
      {-5, "999995", "999999995"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Count6(c.value), c.count6) << c.value;
    EXPECT_EQ(Amount9(c.value), c.amount9) << c.value;
  }
}

TEST(RunningStyleCode, ComparesTheLastTwoCountsWithTheFirstTwo) {
  struct Case {
    std::int64_t r1, r2, r3, r4;
    const char* code;
  };
  const Case cases[] = {
      {0, 0, 5, 7, "0000"}, {3, 1, 2, 1, "1000"}, {1, 1, 5, 0, "1200"},
      {1, 0, 9, 9, "1400"}, {2, 2, 4, 0, "1100"}, {1, 0, 0, 0, "1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunningStyleCode(c.r1, c.r2, c.r3, c.r4), c.code);
}

}  // namespace
}  // namespace kvl::prep
