#include "factors/speeds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "race_fixture.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;
using race::RaceFixture;

using Speeds = RaceFixture;

struct SpeedCase {
  const char* last3;
  const char* finish;
  const char* distance;
  const char* track;
  Code agari, pace, soha;
};

const Code kFails = std::nullopt;

// The single-precision results; where a note says "double", computing in
// double precision (or rounding once at the end) gives another last digit.
const SpeedCase kSpeedCases[] = {
    {"345", "    ", "    ", "11", "6260869", kFails, "0000000"},
    {"345", "    ", "    ", "51", "2086956", kFails, "0000000"},
    // Single precision: exact arithmetic gives 6967741 and 2117647.
    {"310", "    ", "    ", "11", "6967742", kFails, "0000000"},
    {"340", "    ", "    ", "52", "2117646", kFails, "0000000"},
    // Pace double: 5882352. Soha of 1:34.5 over 1600 m.
    {"333", "1345", "1600", "11", "6486486", "5882353", "6095238"},
    // Pace double and rounded once: 6224783.
    {"330", "1077", "1200", "17", "6545454", "6224784", "6381093"},
    // Soha double: 6063157, 5882352; rounded once or double: 6480000.
    {"   ", "1350", "1600", "11", "       ", "       ", "6063158"},
    {"   ", "2024", "2000", "11", "       ", "       ", "5882353"},
    {"   ", "1400", "1800", "23", "       ", "       ", "6479999"},
    {"   ", "1150", "1200", "11", "       ", "       ", "5760000"},
    // No time over the last 3 furlongs, no finish time.
    {"000", "1345", "1600", "11", "0000000", "0000000", "6095238"},
    {"000", "abcd", "    ", "xx", kFails, kFails, kFails},
    {"   ", "0000", "    ", "xx", "       ", "       ", "0000000"},
    // Jumps: 50 and up or negative; 200 m allowance, 7200 numerator.
    {"360", "3300", "3000", "50", "2000000", "5793103", "5142857"},
    {"360", "3300", "3000", "-1", "2000000", "5793103", "5142857"},
    {"360", "3300", "3000", "49", "6000000", "4965517", "5142857"},
};

TEST_F(Speeds, FollowTheSinglePrecisionSteps) {
  for (const auto& c : kSpeedCases) {
    SCOPED_TRACE(std::string(c.last3) + "/" + c.finish + "/" + c.distance + "/" + c.track);
    Run({{ex::kHorseLast3FurlongTime, c.last3},
         {ex::kFinishTime, c.finish},
         {ex::kDistance, c.distance},
         {ex::kTrackCode, c.track}});
    EXPECT_EQ(AgariSpeed(context), c.agari);
    EXPECT_EQ(PaceSpeed(context), c.pace);
    EXPECT_EQ(SohaSpeed(context), c.soha);
  }
}

TEST_F(Speeds, FailOnConversionsTheyReachAndOnDivisionByZero) {
  const struct {
    const char* what;
    const char* last3;
    const char* finish;
    const char* distance;
    const char* track;
    bool agari, pace, soha;  // true: a result
  } cases[] = {
      {"last 3F not a number", "3a5", "1345", "1600", "11", false, false, true},
      {"track not a number", "345", "1345", "1600", "  ", false, false, true},
      {"finish equal to last 3F", "345", "0345", "1600", "11", true, false, true},
      {"blank minutes", "345", " 595", "1000", "11", true, false, false},
      {"blank distance", "345", "1345", "    ", "11", true, false, false},
      {"finish not a number", "345", "1x45", "1600", "11", true, false, false},
      {"finish whose parts are zero", "345", "0000", "1600", "11", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run({{ex::kHorseLast3FurlongTime, c.last3},
         {ex::kFinishTime, c.finish},
         {ex::kDistance, c.distance},
         {ex::kTrackCode, c.track}});
    EXPECT_EQ(AgariSpeed(context).has_value(), c.agari);
    EXPECT_EQ(PaceSpeed(context).has_value(), c.pace);
    EXPECT_EQ(SohaSpeed(context).has_value(), c.soha);
  }
}

// A speed from -110 to -90 km/h would leave fewer than seven digits; -3600
// km/h leaves the last seven of -350000000.
TEST_F(Speeds, FailWhenTheTextWouldNotBeSevenDigits) {
  Run({{ex::kHorseLast3FurlongTime, "-72"}, {ex::kTrackCode, "51"}});
  EXPECT_EQ(AgariSpeed(context), kFails);
  Run({{ex::kHorseLast3FurlongTime, "400"}, {ex::kFinishTime, "0040"}, {ex::kDistance, "1600"}, {ex::kTrackCode, "11"}});
  EXPECT_EQ(PaceSpeed(context), kFails);
  Run({{ex::kHorseLast3FurlongTime, "-2"}, {ex::kTrackCode, "51"}});
  EXPECT_EQ(AgariSpeed(context), "0000000");
}

}  // namespace
}  // namespace kvl::factors
