/*
 * Checks the text record that OffspringStats builds from an ancestor's numbered sums: first the
 * whole record with every sum zero, then single fields, one table row at a time. A row sets only
 * the sums it names and leaves the others zero, so its expected text follows from that row alone.
 */
#include "conversion/offspring_stats_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pedigree_fixture.h"

namespace kvl::conversion {

using formats::PerformanceValues;
namespace {

namespace os = formats::offspring_stats;
using testing::Text;

TEST(OffspringStats, AncestorWithoutBlocksGetsZeroTexts) {
  const std::string r = OffspringStats("12345678", PerformanceValues());
  // 8 digits of number, 384 zeros, then "0000", two spaces and the line end make 400 bytes.
  ASSERT_EQ(r.size(), 400u);
  EXPECT_EQ(r, "12345678" + std::string(36 + 36 + 150 + 12 + 150, '0') + "0000  \r\n");
}

struct FieldCase {
  const char* name;
  std::vector<std::pair<int, std::int64_t>> values;  // value number, sum
  records::Field field;
  const char* want;
};

// Placing counts lie in groups of six that together make the starts; group g begins at value 6g +
// 1, so group 19 is 115 to 120. Rates are cut, not rounded, to six digits: 1 of 4 gives 025000.
// Counts and prizes too wide for their field keep the low digits, as 1234567 gives 234567.
const FieldCase kFields[] = {
    // 29 top-three places in 100 starts: the single-precision step shows.
    {"Top3RateAll", {{157, 20}, {159, 9}, {162, 71}}, os::kTop3RateAll, "028999"},
    {"Top2RateAll", {{157, 20}, {158, 5}, {162, 75}}, os::kTop2RateAll, "025000"},
    {"StartsWithoutPlaces", {{166, 2}, {167, 1}, {168, 1}}, os::kTop3RateCentral, "000000"},
    {"CentralStarts", {{166, 2}, {167, 1}, {168, 1}}, os::kCentralStarts, "000004"},
    {"Top2RateCentral", {{163, 1}, {168, 3}}, os::kTop2RateCentral, "025000"},
    {"JumpStarts", {{37, 3}, {42, 4}}, os::kJumpStarts, "000007"},
    {"AllFirstOrSecondTop3", {{115, 2}, {116, 3}}, os::Top3Rate(19), "100000"},
    {"AllFirstOrSecondTop2", {{115, 2}, {116, 3}}, os::Top2Rate(19), "100000"},
    {"LastGoingGroup", {{109, 1}, {114, 1}}, os::Top3Rate(18), "050000"},
    {"FlatEarnerCount", {{171, 1234567}}, os::kFlatEarnerCount, "234567"},
    {"JumpEarnerCount", {{172, 3}}, os::kJumpEarnerCount, "000003"},
    {"FlatMainPrize", {{155, 1200000000}}, os::kFlatMainPrizeTotal, "200000000"},
    {"JumpMainPrize", {{156, 42}}, os::kJumpMainPrizeTotal, "000000042"},
    {"FlatEarnedPrize", {{173, 2999999997}}, os::kFlatEarnedPrizeTotal, "999999997"},
    {"JumpEarnedPrize", {{174, 7}}, os::kJumpEarnedPrizeTotal, "000000007"},
    {"RunningStyle", {{151, 10}, {152, 5}, {153, 20}, {154, 11}}, os::kRunningStyleCode, "1200  "},
    {"RunningStyleAtMost4", {{151, 1}, {153, 40000}}, os::kRunningStyleCode, "1400  "},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FieldCase's namespace.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class OffspringStatsField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(OffspringStatsField, DerivedFromTheSums) {
  PerformanceValues v;
  for (const auto& [m, sum] : GetParam().values) v(m) = sum;
  EXPECT_EQ(Text(OffspringStats("12345678", v), GetParam().field), GetParam().want);
}

// The row's name becomes part of the test name: keep it unique, with letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Fields, OffspringStatsField, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvl::conversion
