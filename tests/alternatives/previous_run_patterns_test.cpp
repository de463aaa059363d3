/*
 * Runs pairs of records through members that describe the current run by the one before it, and
 * compares the digit patterns they return. The earlier record supplies finish, corners, odds and
 * times; the current one supplies the surface and the distance to compare with. Most tests start
 * from one base pair and change a single field, so the digit that moves shows what that field
 * controls. First runs have fixed patterns of their own.
 */
#include "alternatives/previous_run_patterns.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

class PreviousRunPatterns : public AlternativesTest {
 protected:
  // The member on the second of two runs: the current run and the one before.
  Code OnSecond(std::string_view member, const Fields& before, const Fields& current) {
    return OnLast(member, {RunRecord().Set(before), RunRecord().Set(current)});
  }
};

TEST_F(PreviousRunPatterns, FirstRunValues) {
  // With no run before, each member returns a fixed pattern of its own, with the surface or going
  // of the current run where it uses them. For jumps the popularity member gives the month
  // instead, so 0912 yields 09 even here.
  const Fields turf = {{ex::kTrackCode, "10"}, {ex::kTurfGoingCode, "1"}};
  ExpectCodes({
      {"Factor03RacePattern", turf, "100000000"},
      {"Factor03original", turf, "10000000"},
      {"Factor03Agari", turf, "11101222"},
      {"Factor07CornerPattern", turf, "0077"},
      {"Factor07PrevFinish", turf, "00000"},
      {"Factor07PrevOdds", turf, "9000"},
      {"Factor27PrevFinishOdds", turf, "0000"},
      {"Factor15PrevPopularity", turf, "00"},
      {"Factor15PrevPopularity", {{ex::kTrackCode, "51"}, {ex::kRaceMonthDay, "0912"}}, "09"},
      // Track codes 00 to 09 are neither turf nor dirt for the surface digit.
      {"Factor03RacePattern", {{ex::kTrackCode, "05"}}, "300000000"},
  });
}

TEST_F(PreviousRunPatterns, RacePatternOfTheRecordBefore) {
  const Fields before = {{ex::kDataKind, "7"}, {ex::kTrackCode, "24"}, {ex::kDirtGoingCode, "3"},
                         {ex::kGradeCode, "C"}, {ex::kDistance, "1800"}, {ex::kCorner3Order, "05"},
                         {ex::kCorner4Order, "06"}, {ex::kArrivalOrder, "04"}, {ex::kFinalOrder, "12"},
                         {ex::kAbnormalityCode, "1"}};
  const Fields current = {{ex::kTrackCode, "10"}, {ex::kTurfGoingCode, "2"}, {ex::kDistance, "1600"}};
  // The second and last characters follow the DataKind: 7 gives 2 and 2, A gives A and 3. The
  // third is the grade.
  EXPECT_EQ(OnSecond("Factor03RacePattern", before, current), "12C221122");
  // The first digit is the current surface, here 1 for turf, although the run before was on dirt.
  EXPECT_EQ(OnSecond("Factor03RacePattern", With(before, {{ex::kDataKind, "A"}}), current), "1AC221123");
  // A distance of 9999 turns the fourth digit to 0, and a blank third corner turns the seventh
  // from 1 to 2.
  EXPECT_EQ(OnSecond("Factor03RacePattern", With(before, {{ex::kDistance, "9999"}, {ex::kCorner3Order, "  "}}), current),
            "12C021222");
  // The value of a distance never fails here.
  EXPECT_EQ(OnSecond("Factor03RacePattern", With(before, {{ex::kDistance, "18x0"}}), current), "12C121122");
}

TEST_F(PreviousRunPatterns, OriginalAndAgariPatterns) {
  const Fields before = {{ex::kTrackCode, "10"}, {ex::kTurfGoingCode, "1"}, {ex::kDistance, "2000"},
                         {ex::kCorner1Order, "02"}, {ex::kCorner2Order, "04"}, {ex::kCorner3Order, "00"},
                         {ex::kCorner4Order, "03"}, {ex::kArrivalOrder, "05"},
                         {ex::kHorseLast3FurlongTime, "350"}, {ex::kRaceLast3FurlongTime, "350"},
                         {ex::kRaceFirst4FurlongTime, "480"}, {ex::kRaceLast4FurlongTime, "470"}};
  const Fields current = {{ex::kTrackCode, "25"}, {ex::kDirtGoingCode, "4"}, {ex::kDistance, "1800"}};
  // The third digit compares distances: 2 when the current race is shorter, as with 1800 after
  // 2000, and 1 when it is equal.
  EXPECT_EQ(OnSecond("Factor03original", before, current), "21212012");
  // Corner 3 is already 00 in the base record, so clearing the other three leaves no corner order
  // at all. The pattern then keeps its surface digit and is zero elsewhere, as it is when the
  // arrival order is 00.
  const Fields noCorners = With(before, {{ex::kCorner1Order, "00"}, {ex::kCorner2Order, "00"}, {ex::kCorner4Order, "00"}});
  EXPECT_EQ(OnSecond("Factor03original", noCorners, current), "20000000");
  EXPECT_EQ(OnSecond("Factor03original", With(before, {{ex::kArrivalOrder, "00"}}), current), "20000000");
  // The distance is converted, and fails, before the result is discarded.
  EXPECT_EQ(OnSecond("Factor03original", With(noCorners, {{ex::kDistance, "20x0"}}), current), Fails());
  EXPECT_EQ(OnSecond("Factor03original", With(before, {{ex::kDistance, "1800"}}), With(current, {{ex::kDistance, "18x0"}})),
            Fails());
  // Equal texts need no number.
  EXPECT_EQ(OnSecond("Factor03original", With(before, {{ex::kDistance, "  "}}), With(current, {{ex::kDistance, "  "}})),
            "21112012");
  // The sixth digit is 2 because horse and race share the time 350. The seventh is 3 because 480 /
  // 470 is 1.021, above the middle band but not above 1.03.
  EXPECT_EQ(OnSecond("Factor03Agari", before, current), "21211232");
  EXPECT_EQ(OnSecond("Factor03Agari", before, With(current, {{ex::kDistance, "2200"}})), "21111232");
  EXPECT_EQ(OnSecond("Factor03Agari", With(before, {{ex::kDistance, "x"}}), current), Fails());
}

TEST_F(PreviousRunPatterns, AgariRatioBands) {
  const Fields current = {{ex::kTrackCode, "10"}, {ex::kTurfGoingCode, "1"}, {ex::kDistance, "2000"}};
  // The band comes from horse time / race time: 361 / 350 is 1.031 and gives 4, 360 / 350 is 1.029
  // and gives 3, 340 / 350 is 0.971 and gives 1, 339 / 350 is 0.969 and gives 0. A previous jump
  // race, the time 999 and a blank race time all take the neutral band 2.
  const struct {
    const char* track;
    const char* horse;
    const char* race;
    const char* band;
  } cases[] = {{"51", "130", "390", "2"}, {"10", "999", "390", "2"}, {"10", "350", "   ", "2"},
               {"10", "361", "350", "4"}, {"10", "360", "350", "3"}, {"10", "340", "350", "1"},
               {"10", "339", "350", "0"}, {"10", "350", "351", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.track) + " " + c.horse + "/" + c.race);
    const Fields before = With(current, {{ex::kTrackCode, c.track}, {ex::kHorseLast3FurlongTime, c.horse},
                                         {ex::kRaceLast3FurlongTime, c.race}});
    const Code code = OnSecond("Factor03Agari", before, current);
    // Stops the test here if the member failed, because the next line reads through the code and
    // needs a value.
    ASSERT_TRUE(code);
    EXPECT_EQ(code->substr(5, 1), c.band);
  }
}

TEST_F(PreviousRunPatterns, PaceRatioBandsIncludeTheSinglePrecisionBounds) {
  // 103 / 100 and 97 / 100 in single precision are the constants 1.03 and 0.97 themselves.
  const Fields current = {{ex::kTrackCode, "10"}, {ex::kTurfGoingCode, "1"}, {ex::kDistance, "2000"}};
  // The rows probe both sides of each edge: 1.03 itself still gives 3 and 1.04 gives 4, 0.97 gives
  // 1 and 0.96 gives 0. The middle band is narrow, as 501 / 500 stays 2 and 502 / 500 is already
  // 3. A first time of 000 counts as unknown and gives 2.
  const struct {
    const char* first;
    const char* last;
    const char* band;
  } cases[] = {{"500", "500", "2"}, {"103", "100", "3"}, {"104", "100", "4"}, {"097", "100", "1"},
               {"096", "100", "0"}, {"502", "500", "3"}, {"501", "500", "2"}, {"000", "500", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.last);
    const Code code = OnSecond("Factor03Agari",
                               With(current, {{ex::kRaceFirst4FurlongTime, c.first}, {ex::kRaceLast4FurlongTime, c.last}}),
                               current);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->substr(6, 1), c.band);
  }
}

TEST_F(PreviousRunPatterns, CornersFinishAndOdds) {
  const Fields before = {{ex::kArrivalOrder, "12"}, {ex::kCorner3Order, "05"}, {ex::kCorner4Order, "07"},
                         {ex::kWinOdds, "0035"}, {ex::kFinalOrder, "12"}, {ex::kAbnormalityCode, "0"},
                         {ex::kWinPopularity, "03"}};
  const Fields flat = {{ex::kTrackCode, "29"}};
  const Fields jumps = {{ex::kTrackCode, "51"}, {ex::kRaceMonthDay, "1105"}};
  // The finish 12 comes first, then one digit for each of the last two corners: order 5 stays 5,
  // order 7 becomes 6. A 7 stands for no usable order, as with 99 or whenever the current race is
  // over jumps.
  EXPECT_EQ(OnSecond("Factor07CornerPattern", before, flat), "1256");
  EXPECT_EQ(OnSecond("Factor07CornerPattern", With(before, {{ex::kCorner3Order, "99"}}), flat), "1276");
  EXPECT_EQ(OnSecond("Factor07CornerPattern", before, jumps), "1277");
  // The final order leads, not the arrival order, as the change to 13 shows. The last digit is the
  // abnormality code.
  EXPECT_EQ(OnSecond("Factor07PrevFinish", before, flat), "12000");
  EXPECT_EQ(OnSecond("Factor07PrevFinish", With(before, {{ex::kFinalOrder, "00"}, {ex::kAbnormalityCode, "3"}}), flat),
            "00003");
  EXPECT_EQ(OnSecond("Factor07PrevFinish", With(before, {{ex::kFinalOrder, "13"}}), flat), "13000");
  // The first digit is the odds band and falls as the odds rise: 0010 gives 8, 0035 gives 6, 9999
  // gives 1. The finish follows and stops at 9, so 12 gives 09 and 3 gives 03.
  EXPECT_EQ(OnSecond("Factor07PrevOdds", before, flat), "6090");
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kArrivalOrder, "03"}}), flat), "6030");
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, "0010"}}), flat), "8090");
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, "9999"}}), flat), "1090");
  // Entirely blank odds count as missing and give the first-run pattern, finish included. Partly
  // blank, signed or mixed text is an error.
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, "    "}}), flat), "9000");
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, " 000"}}), flat), Fails());
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, "-035"}}), flat), Fails());
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kWinOdds, "00x5"}}), flat), Fails());
  EXPECT_EQ(OnSecond("Factor07PrevOdds", With(before, {{ex::kArrivalOrder, "  "}}), flat), Fails());
  // This member groups the finish differently: 12 gives 04 and 19 gives 00. Odds of 0000 give the
  // whole first-run style pattern 9000 here.
  EXPECT_EQ(OnSecond("Factor27PrevFinishOdds", before, flat), "6040");
  EXPECT_EQ(OnSecond("Factor27PrevFinishOdds", With(before, {{ex::kArrivalOrder, "19"}}), flat), "6000");
  EXPECT_EQ(OnSecond("Factor27PrevFinishOdds", With(before, {{ex::kWinOdds, "0000"}}), flat), "9000");
  EXPECT_EQ(OnSecond("Factor15PrevPopularity", before, {{ex::kTrackCode, "24"}}), "03");
  // For jumps the popularity is ignored and the month of the current race, 11, is returned.
  EXPECT_EQ(OnSecond("Factor15PrevPopularity", before, jumps), "11");
}

TEST_F(PreviousRunPatterns, AnAbnormalRecordBeforeIsStillTheOneRead) {
  const Fields abnormal = {{ex::kAbnormalityCode, "1"}, {ex::kFinalOrder, "00"}};
  const Fields normal = {{ex::kAbnormalityCode, "0"}, {ex::kFinalOrder, "02"}};
  // The run directly before counts, whatever its abnormality code. Skipping back to the normal run
  // would give 02000.
  EXPECT_EQ(OnLast("Factor07PrevFinish", {RunRecord().Set(normal), RunRecord().Set(abnormal), RunRecord()}), "00001");
}

TEST_F(PreviousRunPatterns, BlinkerCodesTheRegisteredCount) {
  // Counts below 8 are raised to 08, so 5 gives 08000, while 16 is kept. A blank count is copied
  // through as blanks and does not fail.
  ExpectCodes({
      {"Factor28Blinker", {{ex::kRegisteredCount, "05"}}, "08000"},
      {"Factor28Blinker", {{ex::kRegisteredCount, "16"}}, "16000"},
      {"Factor28Blinker", {{ex::kRegisteredCount, "  "}}, "  000"},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
