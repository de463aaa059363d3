/*
 * Checks the members that turn a horse's earlier run into a short code: ratios of laps, closing
 * times, pace and speed, and the ladders of time differences. A test builds records from field
 * lists, evaluates a member on the last one and compares the text, or expects Fails() where a
 * field can't be read. The value comes from an earlier record, while the current one supplies at
 * least its track code. A horse with a single record has no earlier run, so its codes are checked
 * separately.
 */
#include "alternatives/previous_run_ratios.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

class PreviousRunRatios : public AlternativesTest {
 protected:
  // Evaluates the member on the second of two records: before is the run the ratio is taken from,
  // current the run the code is for.
  Code OnSecond(std::string_view member, const Fields& before, const Fields& current) {
    return OnLast(member, {RunRecord().Set(before), RunRecord().Set(current)});
  }
};

Fields Laps(std::string_view distance, std::initializer_list<const char*> laps) {
  Fields fields = {{ex::kTrackCode, "10"}, {ex::kDistance, distance}, {ex::kFinalOrder, "04"}};
  int i = 0;
  for (const char* lap : laps) fields.push_back({ex::LapTime(i++), lap});
  // The 000 lands in the slot after the last given lap and marks where the laps end. For the
  // eight-lap mile that is slot 8, which a case below overwrites to take the mark away.
  fields.push_back({ex::LapTime(i), "000"});
  return fields;
}

const Fields kTurf = {{ex::kTrackCode, "10"}};

TEST_F(PreviousRunRatios, LapRatioSetsTheLastLapAgainstTheFirstFurlong) {
  const Fields mile = Laps("1600", {"123", "110", "115", "118", "117", "116", "117", "121"});
  // 121 x 100 / 123 = 98.4, plus 1000 is 1098; the code is the finish 04 and the last two digits,
  // 98. With a jump track as the current run the ratio part is 00.
  EXPECT_EQ(OnSecond("Factor29LapRatio", mile, kTurf), "0498");
  EXPECT_EQ(OnSecond("Factor29LapRatio", mile, {{ex::kTrackCode, "51"}}), "0400");
  // 121 x 100 / 99 + 1000 = 1122.2: 1110 in one member, 1115 in the other.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1150", {"070", "115", "121"}), kTurf), "0410");
  // The divisor 99 matches 70 plus a quarter of 115 (98.75): the first lap of 1150 m covers 150 m,
  // so 50 m of the next lap fill up the furlong.
  EXPECT_EQ(OnSecond("Factor29LapRatio2", Laps("1150", {"070", "115", "121"}), kTurf), "111115");
  // 71 + 60.5 = 131.5 gives 132 (halves to even); 132 x 100 / 132 + 1000 = 1100, then 1000.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1300", {"071", "121", "132"}), kTurf), "0400");
  EXPECT_EQ(OnSecond("Factor29LapRatio2", Laps("1300", {"071", "121", "132"}), kTurf), "111000");
  // 1085 becomes 1090 in both.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1600", {"200", "170"}), kTurf), "0490");
  // The two leading digits are surfaces, the current run's first: 2 for track 25, then 1 for the
  // previous run's track 10, then 1090.
  EXPECT_EQ(OnSecond("Factor29LapRatio2", Laps("1600", {"200", "170"}), {{ex::kTrackCode, "25"}}), "211090");
  // 1112 becomes 1110 in one member and stays in the other.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1600", {"125", "140"}), kTurf), "0410");
  EXPECT_EQ(OnSecond("Factor29LapRatio2", Laps("1600", {"125", "140"}), kTurf), "111112");
  // A finish outside 01 .. 10 is 00; no lap "000" is no last lap.
  EXPECT_EQ(OnSecond("Factor29LapRatio", With(mile, {{ex::kFinalOrder, "11"}, {ex::LapTime(8), "123"}}), kTurf), "0000");
}

TEST_F(PreviousRunRatios, LapRatioFirstRunsAndFailures) {
  const Fields current = {{ex::kTrackCode, "10"}, {ex::kFinalOrder, "03"}};
  EXPECT_EQ(OnLast("Factor29LapRatio", {RunRecord().Set(current)}), "0300");
  EXPECT_EQ(OnLast("Factor29LapRatio2", {RunRecord().Set(current)}), "1111000");
  Horse({RunRecord().Set(current), RunRecord().Set(current)});
  // The same first run gives 1111000 as the horse's only record but 111000 when a second record
  // follows, so the record count matters, not just the run number.
  EXPECT_EQ(Evaluate("Factor29LapRatio2", 1), "111000");
  // A last lap above 32.7 s overflows d x 100; a blank first lap is no number.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1600", {"123", "328"}), kTurf), Fails());
  // 327 x 100 = 32700 still fits a signed 16-bit number, 32800 does not. 32700 / 123 gives 1266,
  // shown as 66; it is not brought down to 1110 as 1122 was.
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1600", {"123", "327"}), kTurf), "0466");
  EXPECT_EQ(OnSecond("Factor29LapRatio", Laps("1600", {"   ", "110"}), kTurf), Fails());
  EXPECT_EQ(OnSecond("Factor29LapRatio2", Laps("1150", {"070", " x "}), kTurf), Fails());
}

TEST_F(PreviousRunRatios, AgariAndPaceRatios) {
  const Fields turf = {{ex::kTrackCode, "10"}, {ex::kHorseLast3FurlongTime, "345"}, {ex::kRaceFirst3FurlongTime, "350"}};
  EXPECT_EQ(OnSecond("Factor29AgariRatio", turf, kTurf), "109901");
  EXPECT_EQ(OnSecond("Factor29AgariRatio", With(turf, {{ex::kHorseLast3FurlongTime, "350"}}), kTurf), "000000");
  EXPECT_EQ(OnSecond("Factor29AgariRatio", With(turf, {{ex::kTrackCode, "25"}, {ex::kRaceFirst3FurlongTime, "   "}}), kTurf),
            "000000");
  EXPECT_EQ(OnSecond("Factor29AgariRatio", With(turf, {{ex::kHorseLast3FurlongTime, "   "}}), kTurf), Fails());
  // A race time of value 0 that is not "000" divides by zero.
  EXPECT_EQ(OnSecond("Factor29AgariRatio", With(turf, {{ex::kRaceFirst3FurlongTime, "00 "}}), kTurf), Fails());
  // The last two digits are the ratio's: 368 x 100 / 350 = 105 shows as 05. 490 gives 140 and is
  // held at 136; 280 gives 80 and is raised to 90, behind a 3 for the current jump track.
  EXPECT_EQ(OnSecond("Factor30AgariRatio", With(turf, {{ex::kHorseLast3FurlongTime, "368"}}), kTurf), "1105");
  EXPECT_EQ(OnSecond("Factor30AgariRatio", With(turf, {{ex::kHorseLast3FurlongTime, "490"}}), kTurf), "1136");
  EXPECT_EQ(OnSecond("Factor30AgariRatio", With(turf, {{ex::kHorseLast3FurlongTime, "280"}}), {{ex::kTrackCode, "51"}}),
            "3190");
  EXPECT_EQ(OnLast("Factor30AgariRatio", {RunRecord().Set(turf)}), "0000");
  EXPECT_EQ(OnLast("Factor29AgariRatio", {RunRecord().Set(turf)}), "000001");
}

TEST_F(PreviousRunRatios, PaceRatioTakesTheQuotientInSinglePrecision) {
  // T = 600 + 350 = 950, F = 350, c = T - F = 600 on a "-" difference; N = T - last 3 furlongs.
  const struct {
    const char* last3;
    const char* code;
  } cases[] = {{"380", "1194"}, {"320", "1104"}, {"446", "1185"}, {"350", "0000"}, {"460", "1185"}, {"200", "1110"}};
  // For 320, N = 630 and 630 / 600 lies just under 1.05 in single precision, so it is cut to 104.
  // 446 and 460 give 84 and 81, raised to 85; 200 gives 125, held at 110; 350 gives exactly 100
  // and so zeros.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last3);
    const Fields before = {{ex::kTrackCode, "10"}, {ex::kFinishTime, "1350"}, {ex::kHorseLast3FurlongTime, c.last3},
                           {ex::kRaceFirst3FurlongTime, "350"}, {ex::kTimeDifference, "-003"}};
    EXPECT_EQ(OnSecond("Factor30PaceRatio", before, kTurf), c.code);
  }
  // 0.95 is 0.949999988 in single precision: N = 570 over c = 600 gives 94.
  const Fields before = {{ex::kTrackCode, "25"}, {ex::kFinishTime, "1350"}, {ex::kHorseLast3FurlongTime, "380"},
                         {ex::kRaceFirst3FurlongTime, "350"}, {ex::kTimeDifference, "-003"}};
  EXPECT_EQ(OnSecond("Factor30PaceRatio", before, kTurf), "1294");
  // A "+" difference is taken off T (570 over 570 here); "+999" is 99.9 s, c = -399 and
  // r = -143; any other sign makes c 0.
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kTimeDifference, "+030"}}), kTurf), "0000");
  // The quotient -1.4286 is rounded down to -143, not toward zero, and then raised to the floor of
  // 85.
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kTimeDifference, "+999"}}), kTurf), "1285");
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kTimeDifference, "0000"}}), kTurf), "0000");
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kTimeDifference, "+ x "}}), kTurf), Fails());
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kFinishTime, " 350"}}), kTurf), Fails());
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kHorseLast3FurlongTime, "   "}}), kTurf), Fails());
  EXPECT_EQ(OnSecond("Factor30PaceRatio", With(before, {{ex::kRaceFirst3FurlongTime, "999"}}), kTurf), "0000");
}

TEST_F(PreviousRunRatios, SpeedRatioOfTheRecordBefore) {
  const Fields before = {{ex::kTrackCode, "10"}, {ex::kDistance, "1600"}, {ex::kFinishTime, "1350"},
                         {ex::kHorseLast3FurlongTime, "345"}};
  const Code code = OnSecond("Factor29SpeedRatio", before, kTurf);
  // The code must hold a value before its size can be read, so a failure stops the test here. Only
  // the width of four is pinned, not the digits.
  ASSERT_TRUE(code);
  EXPECT_EQ(code->size(), 4u);
  EXPECT_EQ(OnSecond("Factor29SpeedRatio", With(before, {{ex::kHorseLast3FurlongTime, "   "}}), kTurf), "1000");
  EXPECT_EQ(OnLast("Factor29SpeedRatio", {RunRecord().Set(before)}), "1000");
}

TEST_F(PreviousRunRatios, TimeDifferenceLadders) {
  const struct {
    const char* difference;
    const char* prev;
    const char* code;
  } cases[] = {{"+012", "0019", "0014"}, {"+045", "0052", "0015"}, {"+051", "0099", "0015"}, {"-150", "0006", "0016"},
               {"+000", "0007", "0007"}, {"-000", "0001", "0001"}, {"-004", "0004", "0004"}, {"+029", "0036", "0015"},
               {"+030", "0037", "0015"}, {"+03x", "0010", "0015"}, {"+00x", "0099", "0013"}, {"+999", "0099", "0016"},
               {"    ", "0099", "0016"}, {"+015", "0022", "0014"}, {"+100", "0099", "0016"}, {"-100", "0006", "0016"},
               {"-099", "0006", "0006"}, {"+005", "0012", "0012"}};
  // Factor26PrevTimeDiff adds 7 to a plus difference: +012 gives 19, +045 gives 52, but +051 reads
  // 99. Factor29TimeDiffCode keeps that sum for +005, then groups: 14 for +012 and +015, 15 from
  // +029 to +051, 16 at +100. On the minus side -099 gives 6 and -100 gives 16.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difference);
    const Fields before = {{ex::kTimeDifference, c.difference}, {ex::kArrivalOrder, "02"}, {ex::kMarginCode, "A  "}};
    EXPECT_EQ(OnSecond("Factor26PrevTimeDiff", before, kTurf), c.prev);
    EXPECT_EQ(OnSecond("Factor29TimeDiffCode", before, kTurf), c.code);
    // +000 is left out because Factor22TimeDiff2Back then looks at the arrival order and margin:
    // second place gives a plus and the margin code, first place 0007, as checked after the loop.
    if (std::string_view(c.difference) != "+000") {
      EXPECT_EQ(OnLast("Factor22TimeDiff2Back", {RunRecord().Set(before), RunRecord(), RunRecord()}), c.prev);
    }
  }
  const Fields second = {{ex::kTimeDifference, "+000"}, {ex::kArrivalOrder, "02"}, {ex::kMarginCode, "A  "}};
  EXPECT_EQ(OnLast("Factor22TimeDiff2Back", {RunRecord().Set(second), RunRecord(), RunRecord()}), "+A  ");
  EXPECT_EQ(OnLast("Factor22TimeDiff2Back", {RunRecord().Set(With(second, {{ex::kArrivalOrder, "01"}})), RunRecord(),
                                             RunRecord()}), "0007");
  EXPECT_EQ(OnLast("Factor22TimeDiff2Back", {RunRecord().Set(second), RunRecord()}), "0099");
  EXPECT_EQ(OnLast("Factor26PrevTimeDiff", {RunRecord().Set(second)}), "0099");
  EXPECT_EQ(OnLast("Factor29TimeDiffCode", {RunRecord().Set(second)}), "0016");
}

}  // namespace
}  // namespace kvl::alternatives::testing
