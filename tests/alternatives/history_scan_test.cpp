/*
 * Checks the members that look back over a horse's earlier runs: placing rates per class of race,
 * aptitude for the going and the average prize. Small builders take a typical run and replace the
 * fields a member reads, and the cases string such runs into a horse whose last run is the current
 * one. The runs share one date, so what counts as earlier follows from their order in the file.
 */
#include "alternatives/history_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"

namespace kvl::alternatives::testing {
namespace {

// Sets the arrival order only; the final order stays 03 from the typical run. A rate that read the
// final order would count every run as placed.
RunRecord Placed(std::string_view track, std::string_view arrival, std::string_view distance = "1600") {
  RunRecord run = TypicalRun("20130105", track, distance);
  run.Set(ex::kArrivalOrder, arrival);
  return run;
}

class HistoryScan : public CaseTest {};

// A rate is 25 times the share of placed runs, rounded half to even and capped at 20. The history
// has one placed run of two on turf, 12.5 to 12, and one of one on dirt, 25 to 20. The current run
// is not counted: a horse with a single placed run codes as 000. The rates by surface use one
// digit per class, so 909 over jumps reads as turf 9, dirt 0 and jumps 9.
TEST_F(HistoryScan, RatesTheEarlierRunsPerClass) {
  const std::vector<RunRecord> history = {Placed("10", "01"), Placed("11", "05"), Placed("24", "02")};
  // Copies the history for each case, so that one case's current run does not become an earlier
  // run of the next.
  const auto then = [&](RunRecord current) {
    std::vector<RunRecord> runs = history;
    runs.push_back(current);
    return runs;
  };
  Check({
      {"turf 12.5 to even 12, dirt 25 capped 20", "Factor17Top3Rate", then(Placed("10", "05")), "121"},
      {"on dirt", "Factor17Top3Rate", then(Placed("23", "05")), "201"},
      {"last character always 0", "Factor08Top3Rate2", then(Placed("10", "05")), "120"},
      {"on jumps the dirt flag", "Factor17Top3Rate", then(Placed("51", "05")), "001"},
      {"on jumps no flag", "Factor08Top3Rate", then(Placed("51", "05")), "000"},
      {"on turf the flag", "Factor08Top3Rate", then(Placed("10", "05")), "121"},
      {"first record placed", "Factor17Top3Rate", {Placed("10", "02"), Placed("10", "01")}, Code("200")},
      {"a single record", "Factor17Top3Rate", {Placed("10", "02")}, Code("000")},
      {"top-2 in four turf runs", "Factor17Top2Rate",
       {Placed("10", "01"), Placed("10", "03"), Placed("10", "02"), Placed("10", "09"), Placed("10", "05")}, Code("051")},
      {"jump race: race symbol and 0", "Factor17Top2Rate", {Placed("10", "01"), Placed("51", "05")}, Code("A010")},
      {"22 counts as the third class and picks dirt", "Factor17Top2Rate", {Placed("22", "01"), Placed("22", "05")},
       Code("001")},
      {"by surface on turf", "Factor17Top3RateBySurface", {Placed("10", "01"), Placed("24", "04"), Placed("10", "05")},
       Code("90")},
      {"by surface on jumps: three classes", "Factor17Top3RateBySurface",
       {Placed("10", "01"), Placed("51", "02"), Placed("51", "05")}, Code("909")},
      {"by distance: long class then short", "Factor17Top3RateByDistance",
       {Placed("10", "01", "1600"), Placed("10", "04", "2400"), Placed("10", "05", "2000")}, Code("09")},
      {"by distance on jumps: the fifth class alone", "Factor17Top3RateByDistance",
       {Placed("51", "01", "3000"), Placed("51", "05", "3000")}, Code("9")},
  });
}

// Record 1 has nothing before it, yet its own second place on turf gives 200 here, whereas the
// same run as a horse's only record gives 000 in the test above. The number of records therefore
// matters as well as the position.
TEST_F(HistoryScan, FirstRecordOfAHorseMarksOnlyItsOwnClass) {
  Horse({Placed("10", "02"), Placed("24", "01")});
  EXPECT_EQ(Evaluate("Factor17Top3Rate", 1), "200");
  EXPECT_EQ(Evaluate("Factor17Top2Rate", 1), "051");
  EXPECT_EQ(Evaluate("Factor17Top3RateBySurface", 1), "90");
  EXPECT_EQ(Evaluate("Factor17Top3RateByDistance", 1), "99");
  // Record 2 is on dirt and has no earlier dirt run, so its own win does not count and the rate is
  // 00.
  EXPECT_EQ(Evaluate("Factor17Top3Rate", 2), "001");
}

// Writes the same going for turf and dirt, so the value holds whichever of the two the member
// picks for the track. The difference is a signed text, such as -002 for minus 2.
RunRecord Going(std::string_view track, std::string_view going, std::string_view difference) {
  RunRecord run = TypicalRun("20130105", track, "1600");
  run.Set(ex::kTurfGoingCode, going).Set(ex::kDirtGoingCode, going).Set(ex::kTimeDifference, difference);
  return run;
}

// The code depends on x, the mean time difference of the earlier runs on the current going less
// the mean over all earlier runs of the class. In the first case these are (5 - 2) / 2 = 1.5 and
// (5 + 15 - 2) / 3 = 6, so x is -4.5. With the dirt run left out, the turf case has 9 - 9 = 0;
// counting it would give 9 - 7 = 2.
TEST_F(HistoryScan, GoingAptitudeComparesTheMeanOnTheGoingWithTheMean) {
  Check({
      {"x = 1.5 - 6", "Factor23GoingAptitude",
       {Going("10", "2", "+005"), Going("10", "1", "+015"), Going("10", "2", "-002"), Going("10", "2", "+000")},
       Code("001000")},
      {"the first record", "Factor23GoingAptitude", {Going("10", "2", "+005")}, Code("010000")},
      {"good going", "Factor23GoingAptitude", {Going("10", "1", "+005"), Going("10", "1", "+015")}, Code("010000")},
      {"x = 2.5 above 2.00001", "Factor23GoingAptitude",
       {Going("24", "3", "+009"), Going("24", "2", "+001"), Going("24", "3", "+000")}, Code("050000")},
      {"x = 2 below 2.00001", "Factor23GoingAptitude",
       {Going("24", "3", "+005"), Going("24", "2", "+001"), Going("24", "3", "+000")}, Code("020000")},
      {"another class is not counted", "Factor23GoingAptitude",
       {Going("24", "3", "+005"), Going("10", "2", "+009"), Going("10", "2", "+000")}, Code("010000")},
      {"9 counts as 0: both means 0", "Factor23GoingAptitude", {Going("10", "2", "9999"), Going("10", "2", "+000")},
       Code("010000")},
  });
}

RunRecord Prize(std::string_view track, std::string_view prize) {
  RunRecord run = TypicalRun("20130105", track, "1600");
  run.Set(ex::kWonPrizeMoney, prize);
  return run;
}

// The number is ten times the decimal logarithm of the mean prize, cut to a whole number. Two runs
// of 1500 average 1500, and 31.76 gives 31; including the current run without prize would average
// 1000 and give 30. Limits then apply: on the flat 400 gives 26, raised to 30, and over jumps
// 350000 gives 55, lowered to 49. A mean of zero has no logarithm and takes 00003 after three
// earlier runs, 00000 after two.
TEST_F(HistoryScan, PrizeAverageCodesTheTenLogOfTheMeanPrize) {
  const RunRecord none = Prize("10", "00000000");
  Check({
      {"three earlier runs without prize", "Factor05PrizeAverage", {none, none, none, none}, Code("00003")},
      {"two earlier runs without prize", "Factor05PrizeAverage", {none, none, none}, Code("00000")},
      {"3000 over two runs", "Factor05PrizeAverage", {Prize("10", "00001500"), Prize("10", "00001500"), none},
       Code("00031")},
      {"ten-log 26 on the flat", "Factor05PrizeAverage", {Prize("10", "00000400"), none}, Code("00030")},
      {"ten-log 55 over jumps", "Factor05PrizeAverage", {Prize("51", "00350000"), Prize("51", "00000000")},
       Code("00049")},
      {"the first record", "Factor05PrizeAverage", {none}, Code("00000")},
  });
}

// The same bad track fails the members that convert it and passes the one that compares it as
// text. Changing a comparison from text to number, or back, therefore changes which records give a
// code. The prize average converts the current track even when the horse has no earlier run.
TEST_F(HistoryScan, ConversionsFailWhereTheMemberTakesANumber) {
  RunRecord badTrack = Placed("1x", "01");
  RunRecord badDistance = Placed("10", "01", "16a0");
  Check({
      {"an earlier TrackCode", "Factor17Top3Rate", {badTrack, Placed("10", "01")}, Fails()},
      {"an earlier TrackCode", "Factor08Top3Rate2", {badTrack, Placed("10", "01")}, Fails()},
      {"text classes never fail", "Factor17Top2Rate", {badTrack, Placed("10", "01")}, Code("051")},
      {"an earlier turf Distance", "Factor17Top3RateByDistance", {badDistance, Placed("10", "01")}, Fails()},
      {"a jump Distance is not taken", "Factor17Top3RateByDistance", {Placed("51", "01", "xxxx"), Placed("51", "01", "x")},
       Code("9")},
      {"an earlier prize", "Factor05PrizeAverage", {Prize("10", "  12x   "), Prize("10", "0")}, Fails()},
      {"an earlier TrackCode", "Factor05PrizeAverage", {Prize("1x", "0"), Prize("10", "0")}, Fails()},
      {"the current TrackCode", "Factor05PrizeAverage", {Prize("1x", "0")}, Fails()},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
