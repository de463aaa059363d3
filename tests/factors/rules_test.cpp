/*
 * Checks the shared rules for coding logs, rates and the previous run. TenLog and RateClass are
 * called directly with values, while PreviousRunNumber needs a context whose horse file is built
 * from a string of abnormality codes, one character per run.
 */
#include "factors/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/temp_dir.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;

TEST(TenLog, IsTheNaturalLogFormulaRoundedDown) {
  // The results match ten times ln(x) / ln(10), rounded down. For 1000 the division falls just
  // short of 3, so the code is 29, not 30; 0.5 gives -3.01 and goes down to -4.
  const struct {
    double x;
    std::int32_t code;
  } cases[] = {{1, 0}, {2, 3}, {10, 10}, {100, 20}, {1000, 29}, {1e6, 59}, {0.5, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(TenLog(c.x), c.code);
  }
}

TEST(TenLog, FailsAtZeroNegativeAndNotFinite) {
  EXPECT_FALSE(TenLog(0));
  EXPECT_FALSE(TenLog(-3));
  EXPECT_FALSE(TenLog(std::nan("")));
  EXPECT_FALSE(TenLog(INFINITY));
}

TEST(RateClass, IsFourPercentagePointsWide) {
  const struct {
    const char* rate;
    std::int32_t rateClass;
  } cases[] = {{"003999", 0}, {"036000", 9}, {"039999", 9}, {"040000", 10},
               {"100000", 25}, {"000000", 0}, {"      ", 0}, {"ab0000", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(RateClass(c.rate), c.rateClass);
  }
}

class PreviousRun : public ::testing::Test {
 protected:
  // Records whose abnormality codes are the characters of `codes`.
  void Horse(std::string_view codes) {
    context.horseFile.clear();
    for (char c : codes) {
      std::string record(ex::kLength, ' ');
      record[ex::kAbnormalityCode.offset] = c;
      context.horseFile += record;
    }
    context.ExRecCount = static_cast<std::int32_t>(codes.size());
  }
  testing::TempDir dir;
  platform::Drive drive{dir.path()};
  FactorContext context{drive};
};

// At most one abnormal run is passed over: in "00110" run 5 skips run 4 and takes run 3, though
// that is abnormal too. In "100" run 2 keeps run 1, as nothing lies before it.
TEST_F(PreviousRun, StepsBackOnceOverAnAbnormalRun) {
  const struct {
    const char* codes;
    std::int32_t run;
    std::optional<std::int32_t> previous;
  } cases[] = {
      {"000", 1, std::nullopt}, {"000", 3, 2}, {"100", 2, 1}, {"0010", 4, 2}, {"00110", 5, 3}, {"0110", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codes) + " run " + std::to_string(c.run));
    Horse(c.codes);
    context.ExRecNo = c.run;
    EXPECT_EQ(PreviousRunNumber(context), c.previous);
  }
}

}  // namespace
}  // namespace kvl::factors
