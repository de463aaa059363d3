/*
 * Checks the codes that several factors give a run from the runs before it. Each test lays out a
 * horse's runs in context.horseFile, with ExRecCount kept in step, and Evaluate then picks the
 * current run by its number from 1. The file and the count are shared by the cases of a test, so
 * they are cleared together before the next horse is built. A current run often carries values
 * that would give a different code if a factor read them by mistake. Factors differ on abnormal
 * runs: 03 and 14 step over them, while 05 adds their prizes.
 */
#include "factors/earlier_run_factors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_fixture.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;
using testing::EarlierFixture;

// "YYYYMMDD" of the day `days` after 2014-01-05.
std::string DateAfter(int days) {
  // Adding 719468 moves day 0 to 0000-03-01. Years then begin in March and a leap day comes last,
  // so it shifts no month. For days = 0, z is 735543, era 5, doe 5058, yoe 13, doy 310 and mp 10,
  // which gives day 5, month 1 and year 2014.
  std::int64_t z = 16075 + days + 719468;  // 2014-01-05 is day 16075 since 1970-01-01
  // 146097 days make a 400-year cycle of the calendar. Plain division serves because z is positive
  // for the dates used here; a negative z would need rounding down.
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
  // cycle.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Five months in a row from March have 153 days, which is where
  // 153 and 5 come from.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year that began before them, so the calendar
  // year is one higher.
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  auto digits = [](std::int64_t v, std::size_t width) {
    std::string text = std::to_string(v);
    // Needs a number no longer than the width: the subtraction is unsigned and would wrap to a
    // huge count.
    return std::string(width - text.size(), '0') + text;
  };
  return digits(y, 4) + digits(m, 2) + digits(d, 2);
}

TEST(DateAfter, CountsCalendarDays) {
  EXPECT_EQ(DateAfter(0), "20140105");
  EXPECT_EQ(DateAfter(26), "20140131");
  // Crosses the end of February in a common year, so an extra leap day would show up as 0229.
  EXPECT_EQ(DateAfter(55), "20140301");
}

class Factor03Test : public EarlierFixture {};

// With no previous run, the code is the youngest-age condition followed by 01 for distances up to
// 5000 and 02 above. A blank distance counts as not above.
TEST_F(Factor03Test, FirstRunIsTheAgeConditionAndTheDistanceClass) {
  const struct {
    const char* distance;
    const char* code;
  } cases[] = {{"1600", "01101"}, {"5000", "01101"}, {"5001", "01102"}, {"    ", "01101"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    context.horseFile.clear();
    context.ExRecCount = 0;
    AddRun({{ex::kAgeConditionYoungest, "011"}, {ex::kDistance, c.distance}});
    EXPECT_EQ(Evaluate(Factor03, 1), c.code);
  }
}

// The second character is the data kind when that is A or B; otherwise it comes from the track
// code: 1 for 10 and 22, 2 for 23 and 24, 3 for 25 or a blank. The third compares distances: D for
// equal texts, 2 when the current run is longer, else 1. So 1200 then 1400 ends in 2, and 1800
// then 1600 in 1.
TEST_F(Factor03Test, LaterRunsAreGradeSurfaceAndDistanceOfThePreviousRun) {
  const struct {
    const char* grade;
    const char* dataKind;
    const char* track;
    const char* distance;
    const char* current;
    const char* code;
  } cases[] = {
      {" ", "7", "23", "1800", "1600", " 21"}, {"A", "B", "11", "1600", "1600", "ABD"},
      {"C", "A", "52", "1200", "1400", "CA2"}, {"E", "7", "1 ", "1200", "1400", "E12"},
      {"E", "7", "22", "1200", "1400", "E12"}, {"E", "7", "24", "1200", "1000", "E21"},
      {"E", "7", "25", "1200", "1200", "E3D"}, {"E", "7", "  ", "1200", "1200", "E3D"},
      // Texts that differ with equal values: not the same, not longer.
      {"E", "7", "10", " 160", "160 ", "E11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    context.horseFile.clear();
    context.ExRecCount = 0;
    AddRun({{ex::kGradeCode, c.grade}, {ex::kDataKind, c.dataKind}, {ex::kTrackCode, c.track}, {ex::kDistance, c.distance}});
    // The current run's track and grade must not reach the code; of its fields set here, the
    // distance alone counts.
    AddRun({{ex::kDistance, c.current}, {ex::kTrackCode, "40"}, {ex::kGradeCode, "Z"}});
    EXPECT_EQ(Evaluate(Factor03, 2), c.code);
  }
}

TEST_F(Factor03Test, AnAbnormalRunBeforeIsSteppedOver) {
  AddRun({{ex::kGradeCode, "X"}, {ex::kTrackCode, "99"}, {ex::kDistance, "1000"}});
  AddRun({{ex::kGradeCode, "A"}, {ex::kTrackCode, "05"}, {ex::kDistance, "2000"}});
  AddRun({{ex::kGradeCode, "B"}, {ex::kTrackCode, "23"}, {ex::kDistance, "1600"}, {ex::kAbnormalityCode, "1"}});
  AddRun({{ex::kDistance, "1600"}});
  // From run 2: grade A, track 05 as 1, and 2000 down to 1600 as 1. Run 3, had it been used, would
  // give B2D.
  EXPECT_EQ(Evaluate(Factor03, 4), "A11");
}

class Factor05Test : public EarlierFixture {
 protected:
  // Builds one run per prize, in order. The last prize belongs to the current run and must stay
  // out of the sum.
  void Prizes(const std::vector<const char*>& prizes) {
    context.horseFile.clear();
    context.ExRecCount = 0;
    for (const char* prize : prizes) AddRun({{ex::kWonPrizeMoney, prize}});
  }
};

// The code is ten times the logarithm, cut to a whole number: a sum of 2 gives 3.01 and so "3".
// Sums of 0 and 1 both give 00, and large sums stop at 66, although 99999999 has a logarithm near
// 8. A sum of 1000 gives 29, not 30, in line with ln 1000 / ln 10 falling just below 3 in double
// precision.
TEST_F(Factor05Test, IsTheTenLogOfTheEarlierPrizes) {
  const struct {
    std::vector<const char*> prizes;  // the last one is the current run's
    const char* code;
  } cases[] = {
      {{"        "}, "00"},
      {{"00000000", "00000000", "99999999"}, "00"},
      {{"00000400", "00000600", "        "}, "29"},
      {{"00000001", "00000001", "00000000"}, "3"},
      {{"00000001", "00000000"}, "00"},
      {{"05011872", "00000000"}, "66"},
      {{"05011873", "00000000"}, "66"},
      {{"99999999", "00000000"}, "66"},
      {{"     100", "00000000"}, "20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Prizes(c.prizes);
    EXPECT_EQ(Evaluate(Factor05, static_cast<std::int32_t>(c.prizes.size())), c.code);
  }
}

TEST_F(Factor05Test, CountsAbnormalRunsToo) {
  Prizes({"00000500", "00000500", "00000000"});
  // One record length in is run 2. Its 500 still counts, since 500 alone would give 26.
  context.horseFile[ex::kLength + ex::kAbnormalityCode.offset] = '3';
  EXPECT_EQ(Evaluate(Factor05, 3), "29");
}

TEST_F(Factor05Test, FailsOnAnEarlierPrizeThatIsNoNumber) {
  // The blank prize of run 2 fails run 3, yet leading blanks before digits are accepted, as in the
  // table above.
  Prizes({"00000500", "        ", "00000000"});
  EXPECT_FALSE(Evaluate(Factor05, 3));
  // Only the runs before the current one are read.
  EXPECT_EQ(Evaluate(Factor05, 2), "26");
}

TEST_F(Factor05Test, FailsWhenTheSumLeavesThe32BitRange) {
  // 22 prizes add up to 2199999978, above the limit of 2147483647; 21 add up to 2099999979 and
  // fit.
  std::vector<const char*> prizes(22, "99999999");
  prizes.push_back("00000000");
  Prizes(prizes);
  EXPECT_FALSE(Evaluate(Factor05, 23));
  EXPECT_EQ(Evaluate(Factor05, 22), "66");  // 21 of them still fit
}

TEST_F(Factor05Test, FailsOnANegativeSum) {
  // The text reads as -100, and a negative sum has no logarithm.
  Prizes({"-0000100", "00000000"});
  EXPECT_FALSE(Evaluate(Factor05, 2));
}

class Factor14Test : public EarlierFixture {
 protected:
  // Runs on the given days after the first date, at the given racecourses.
  void Runs(const std::vector<std::pair<int, const char*>>& runs) {
    context.horseFile.clear();
    context.ExRecCount = 0;
    for (const auto& [day, racecourse] : runs) {
      // Held in a named string because the two fields are views into it, which must stay valid
      // until the run has been written.
      const std::string date = DateAfter(day);
      AddRun({{ex::kRaceYear, std::string_view(date).substr(0, 4)},
              {ex::kRaceMonthDay, std::string_view(date).substr(4)},
              {ex::kRacecourseCode, racecourse}});
    }
  }
};

// The first digit is 1 when the racecourse equals the previous run's, but not before the fourth
// run. Short rests show their weeks, 01 for 7 days and 04 for 28, while long ones show 27 at 40
// weeks, 52 at 60 and 78 at 100. A layoff before a short rest has codes of its own: 30 weeks and
// then 2 give 30. After a rest of 4 weeks the layoff no longer shows.
TEST_F(Factor14Test, CodesTheRestAndTheLayoffsBefore) {
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> runs;  // the last one is the current run
    const char* code;
  } cases[] = {
      {"first run", {{0, "05"}}, "21020"},
      {"second run 6 days on", {{0, "05"}, {6, "05"}}, "21010"},
      {"same day", {{0, "05"}, {0, "05"}}, "21020"},
      {"40 weeks", {{0, "05"}, {280, "05"}}, "21270"},
      {"60 weeks", {{0, "05"}, {420, "05"}}, "21520"},
      {"100 weeks", {{0, "05"}, {700, "05"}}, "21780"},
      {"third run, same racecourse still 2", {{0, "05"}, {7, "05"}, {14, "05"}}, "21010"},
      {"third run after a layoff", {{0, "05"}, {400, "05"}, {414, "06"}}, "21310"},
      {"fourth, same racecourse 7 days", {{0, "05"}, {7, "06"}, {14, "07"}, {21, "07"}}, "11010"},
      {"fourth, 2 weeks after 30 weeks", {{0, "05"}, {7, "06"}, {217, "07"}, {231, "08"}}, "21300"},
      {"fourth, 3 weeks, 10 then 60 weeks", {{0, "05"}, {420, "06"}, {490, "07"}, {511, "07"}}, "11390"},
      {"1 week after a year", {{0, "05"}, {7, "06"}, {400, "07"}, {407, "07"}}, "11290"},
      {"4 weeks after a layoff keeps its weeks", {{0, "05"}, {7, "06"}, {400, "07"}, {428, "07"}}, "11040"},
      {"a date before the one before", {{7, "05"}, {0, "05"}}, "21780"},
      {"10003 days go round to 0 weeks", {{0, "05"}, {10003, "05"}}, "21020"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Runs(c.runs);
    EXPECT_EQ(Evaluate(Factor14, static_cast<std::int32_t>(c.runs.size())), c.code);
  }
}

TEST_F(Factor14Test, MeasuresFromThePreviousRunPastAnAbnormalOne) {
  // Run 4 is abnormal: the previous run is run 3, and the gap before it runs
  // from run 3 to itself.
  Runs({{0, "05"}, {200, "06"}, {207, "07"}, {210, "08"}, {221, "07"}});
  // Runs count from 1 but offsets from 0, so three records in is run 4. The leading 1 comes from
  // run 3, also at racecourse 07; run 4 was at 08.
  context.horseFile[3 * ex::kLength + ex::kAbnormalityCode.offset] = '1';
  EXPECT_EQ(Evaluate(Factor14, 5), "11020");  // 14 days: 2 weeks, b = 0, a = 1 week
}

TEST_F(Factor14Test, FailsOnADateItNeedsThatIsNoCalendarDate) {
  Runs({{0, "05"}, {7, "06"}, {14, "07"}, {21, "07"}, {28, "07"}});
  context.horseFile.replace(ex::kRaceMonthDay.offset, 4, "0230");  // run 1, needed only by run 4
  EXPECT_FALSE(Evaluate(Factor14, 4));
  // Run 5 looks back no further than run 2, so the bad date of run 1 does not matter to it. Runs 4
  // and 2 both need run 1.
  EXPECT_EQ(Evaluate(Factor14, 5), "11010");
  EXPECT_FALSE(Evaluate(Factor14, 2));
}

class Factor15Test : public EarlierFixture {};

// Ten times the logarithm, cut to a whole number: 35 has 1.544 and gives 15, 9999 gives 39. Odds
// of 0000 or blanks give 10, the same code as real odds of 10.
TEST_F(Factor15Test, IsTheTenLogOfThePreviousOdds) {
  const struct {
    const char* odds;
    const char* code;
  } cases[] = {{"0000", "10"}, {"    ", "10"}, {"0010", "10"}, {"0100", "20"},
               {"0035", "15"}, {"9999", "39"}, {"0001", "0"},  {"  35", "15"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.odds);
    context.horseFile.clear();
    context.ExRecCount = 0;
    AddRun({{ex::kWinOdds, c.odds}});
    AddRun({{ex::kWinOdds, "0000"}});
    EXPECT_EQ(Evaluate(Factor15, 2), c.code);
  }
  // A first run has no previous odds and gets 10 as well, although its own odds here are 35.
  EXPECT_EQ(Evaluate(Factor15, 1), "10");
}

// Zero passes when written as 0000, but "000 " fails although its digits are zero too.
TEST_F(Factor15Test, FailsOnOddsWhoseValueIsNotAboveZero) {
  for (const char* odds : {"----", "ab12", "-010", "000 "}) {
    SCOPED_TRACE(odds);
    context.horseFile.clear();
    context.ExRecCount = 0;
    AddRun({{ex::kWinOdds, odds}});
    AddRun({});
    EXPECT_FALSE(Evaluate(Factor15, 2));
  }
}

class Factor26Test : public EarlierFixture {};

// A minus sign gives 1 to 6 in widening steps, -003 and -004 sharing 4. A plus sign adds 7 to the
// tenths, so +012 gives 19, up to +050 as 57; beyond that the code is 99. Blanks, 0000, 999 with
// either sign and texts without a sign give 99 too. A second place at +000 takes the margin code
// after a plus sign instead.
TEST_F(Factor26Test, CodesThePreviousTimeDifference) {
  const struct {
    const char* difference;
    const char* arrival;
    const char* code;
  } cases[] = {
      {"0000", "01", "0099"}, {"    ", "01", "0099"}, {"+999", "05", "0099"}, {"-999", "01", "0099"},
      {"9999", "05", "0099"}, {"-000", "01", "0001"}, {"-001", "01", "0002"}, {"-002", "01", "0003"},
      {"-003", "01", "0004"}, {"-004", "01", "0004"}, {"-005", "01", "0005"}, {"-009", "01", "0005"},
      {"-010", "01", "0006"}, {"-998", "01", "0006"}, {"+000", "03", "0007"}, {"+000", "02", "+H  "},
      {"+001", "02", "0008"}, {"+012", "04", "0019"}, {"+029", "04", "0036"}, {"+030", "04", "0037"},
      {"+045", "04", "0052"}, {"+050", "04", "0057"}, {"+051", "04", "0099"}, {"+01 ", "04", "0008"},
      {"0012", "04", "0099"}, {"+0A0", "04", "0099"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difference);
    context.horseFile.clear();
    context.ExRecCount = 0;
    // The margin code is set in each case, which shows that it stays out of the code unless the
    // horse came second at +000.
    AddRun({{ex::kTimeDifference, c.difference}, {ex::kArrivalOrder, c.arrival}, {ex::kMarginCode, "H"}});
    AddRun({{ex::kTimeDifference, "+000"}, {ex::kArrivalOrder, "02"}});
    EXPECT_EQ(Evaluate(Factor26, 2), c.code);
  }
  EXPECT_EQ(Evaluate(Factor26, 1), "0099");
}

TEST_F(Factor26Test, ReadsTheTenthsOfASmallDifferenceByTheirValue) {
  AddRun({{ex::kTimeDifference, "+04x"}});
  AddRun({});
  // The digits before the x give 4, and 4 + 7 = 11.
  EXPECT_EQ(Evaluate(Factor26, 2), "0011");
}

}  // namespace
}  // namespace kvl::factors
