/*
 * Builds short histories of dated runs and checks the codes derived from the gap between them:
 * weeks since the last run, and change of body weight or carried weight per day. DateAfter turns a
 * day count into date text, so a case can state its interval directly, and On fills in a run for
 * that day. The remaining cases cover first runs, runs on the same day, missing weights and dates
 * that do not exist.
 */
#include "alternatives/interval_codes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/convert.h"
#include <string>
#include <vector>

#include "cases.h"

namespace kvl::alternatives::testing {
namespace {

// The date text of the day `days` after 2012-01-01.
std::string DateAfter(int days) {
  // Adding 719468 moves the count from 1970-01-01 back to 0000-03-01. With years starting in
  // March, the leap day is the last day of its year and needs no special case.
  std::int64_t z = platform::DayNumber({2012, 1, 1}) + days + 719468;
  // The calendar repeats after 400 years, which is 146097 days. The plain division is right for a
  // z of zero or more.
  const std::int64_t era = z / 146097, doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  // Day 59 is day 365 of the year from March 2011, so mp is 11, d is 365 - 337 + 1 = 29 and m is
  // 2: 29 February.
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  char text[16];
  // January and February belong to the March-based year before, so the calendar year is one higher
  // for them.
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m),
                static_cast<int>(d));
  return text;
}

RunRecord On(int days, std::string_view bodyWeight = "480", std::string_view course = "05",
             std::string_view carried = "560") {
  RunRecord run = TypicalRun(DateAfter(days), "10", "1600");
  run.Set(ex::kBodyWeight, bodyWeight).Set(ex::kRacecourseCode, course).Set(ex::kWeightCarried, carried);
  return run;
}

TEST(DateAfter, CountsCalendarDays) {
  EXPECT_EQ(DateAfter(0), "20120101");
  EXPECT_EQ(DateAfter(59), "20120229");
  EXPECT_EQ(DateAfter(366), "20130101");
}

class IntervalCodes : public CaseTest {};

TEST_F(IntervalCodes, RotationCodesTheWeeksSinceThePreviousRecord) {
  // Weeks are days / 7 plus a half, cut to a whole number: 17 days give 2.93 and so 2, 18 days
  // give 3.07 and so 3. Three days round to no week and share the code 1020 with two weeks and
  // with a first run. Two weeks after a long layoff get a code of their own, but five weeks after
  // one keep the plain 1050.
  Check({
      {"14 days", "Factor14Rotation", {On(0), On(14)}, Code("1020")},
      {"17 days: 2.93", "Factor14Rotation", {On(0), On(17)}, Code("1020")},
      {"18 days: 3.07", "Factor14Rotation", {On(0), On(18)}, Code("1030")},
      {"3 days: no week", "Factor14Rotation", {On(0), On(3)}, Code("1020")},
      {"200 days", "Factor14Rotation", {On(0), On(200)}, Code("1270")},
      {"400 days", "Factor14Rotation", {On(0), On(400)}, Code("1520")},
      {"600 days", "Factor14Rotation", {On(0), On(600)}, Code("1780")},
      {"after a 30-week layoff", "Factor14Rotation", {On(0), On(210), On(224)}, Code("1300")},
      {"after a 60-week layoff", "Factor14Rotation", {On(0), On(420), On(434)}, Code("1310")},
      {"w2 5 weeks, w3 60 weeks", "Factor14Rotation", {On(0), On(420), On(455), On(469)}, Code("1370")},
      {"5 weeks after a layoff stays", "Factor14Rotation", {On(0), On(420), On(455)}, Code("1050")},
      {"the first run", "Factor14Rotation", {On(0)}, Code("1020")},
  });
}

TEST_F(IntervalCodes, WeightTrendsCodeTheChangePerDay) {
  // The body weight cases fit q = 50 - 3 * change per day: 480 to 470 in 14 days gives 52, 470 to
  // 474 in 3 days gives 46. The bounds compare q as text, so 110 sorts below 46, -790 below 00,
  // and 5 between 46 and 51. The carried weight fits 50 - change per day: 20 less in 7 days is
  // 52.86, cut to 52.
  Check({
      {"480 then 470 over 14 days elsewhere", "Factor16WeightTrend", {On(0, "480", "05"), On(14, "470", "06")},
       Code("1252")},
      {"470 then 478 over 28 days", "Factor16WeightTrend", {On(0, "470"), On(28, "478")}, Code("1149")},
      {"not weighed", "Factor16WeightTrend", {On(0, "470"), On(28, "000")}, Code("1150")},
      {"a 3-character q sorts below 46", "Factor16WeightTrend", {On(0, "480"), On(1, "460")}, Code("1147")},
      {"a q below 00", "Factor16WeightTrend", {On(0, "200"), On(1, "480")}, Code("1152")},
      {"q of 5 lies between 46 and 51", "Factor16WeightTrend", {On(0, "400"), On(1, "415")}, Code("115")},
      {"q of 5 lies between 47 and 51", "Factor16WeightTrend2", {On(0, "400"), On(1, "415")}, Code("115")},
      {"q of 46 becomes 47", "Factor16WeightTrend", {On(0, "470"), On(3, "474")}, Code("1147")},
      {"q 461 sorts between 46 and 47", "Factor16WeightTrend", {On(0, "900"), On(1, "763")}, Code("11461")},
      {"... and becomes 52 in the second", "Factor16WeightTrend2", {On(0, "900"), On(1, "763")}, Code("1152")},
      {"first run", "Factor16WeightTrend", {On(0)}, Code("1250")},
      {"first run", "Factor16WeightTrend2", {On(0)}, Code("1250")},
      {"560 then 570 over 14 days", "Factor15WeightCarriedTrend", {On(0, "480", "05", "560"), On(14, "480", "05", "570")},
       Code("100049")},
      {"570 then 550 over 7 days", "Factor15WeightCarriedTrend", {On(0, "480", "05", "570"), On(7, "480", "05", "550")},
       Code("100052")},
      {"first run", "Factor15WeightCarriedTrend", {On(0)}, Code("100050")},
      {"the same day fails the division", "Factor16WeightTrend", {On(5), On(5)}, Fails()},
      {"the same day without weights", "Factor16WeightTrend", {On(5, "000"), On(5, "000")}, Code("1150")},
      {"a weight that passes the test but is no number", "Factor16WeightTrend", {On(0, "48x"), On(9)}, Fails()},
  });
}

TEST_F(IntervalCodes, ADateThatIsNoCalendarDateFails) {
  // 30 February has the right shape but is no day, so the members must fail instead of rolling
  // over into March.
  RunRecord bad = On(0);
  bad.Set(ex::kRaceMonthDay, "0230");
  for (const char* member : {"Factor14Rotation", "Factor16WeightTrend", "Factor15WeightCarriedTrend"}) {
    SCOPED_TRACE(member);
    EXPECT_EQ(OnLast(member, {bad, On(20)}), Fails());
    EXPECT_EQ(OnLast(member, {On(0), bad}), Fails());
  }
  // The rotation takes the current date even on a first run.
  EXPECT_EQ(OnLast("Factor14Rotation", {bad}), Fails());
  // Without an earlier run there is nothing to subtract, so the weight trend returns its first-run
  // code before the date matters.
  EXPECT_EQ(OnLast("Factor16WeightTrend", {bad}), "1250");
}

}  // namespace
}  // namespace kvl::alternatives::testing
