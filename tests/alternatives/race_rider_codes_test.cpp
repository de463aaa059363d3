/*
 * Checks codes built from a single run's own fields: prize money, the jockey's age and code,
 * weather and going, trainer and race conditions. The cases set just the fields a member needs,
 * often on top of a shared base list, and compare the whole text. Several of them pin where a
 * track code changes from turf to dirt going, and which missing fields make a member fail instead
 * of falling back to a default.
 */
#include "alternatives/race_rider_codes.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

class RaceRiderCodes : public AlternativesTest {};

TEST_F(RaceRiderCodes, PrizeLogBoundsTheTextNotTheNumber) {
  // The number is ten times the decimal logarithm, cut to a whole: 5000 gives 36.99 and so 36. The
  // ceiling 53 is compared as text, so 5, which gives 6, becomes 53 because "6" sorts after "53",
  // while 2 gives 3 and stays. 1000 gives 29, as its computed logarithm falls just short of 3.
  // Zero has no logarithm and gets 53.
  const struct {
    const char* prize;
    Code code;
  } cases[] = {{"00005000", "36"}, {"10000000", "53"}, {"99999999", "53"}, {"00000000", "53"},
               {"00000002", "3"},  {"00000005", "53"}, {"  1000  ", "29"}, {"-0000005", Fails()},
               {"00 05000", Fails()}, {"        ", Fails()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize);
    EXPECT_EQ(OnLast("Factor25PrizeLog", {RunRecord().Set({{ex::kTrackCode, "10"}, {ex::PrizeMoney(0), c.prize}})}),
              c.code);
  }
  // The prize is good here, so the failure comes from the track code, which must be a number too.
  EXPECT_EQ(OnLast("Factor25PrizeLog", {RunRecord().Set({{ex::kTrackCode, "1x"}, {ex::PrizeMoney(0), "00005000"}})}),
            Fails());
}

TEST_F(RaceRiderCodes, JockeyAgeIsTheLiveJockeyRule) {
  // Births in 1990, 1985, 1960 and 2000 make ages 20, 25, 50 and 10, written 020, 023, 043 and
  // 020, so both ends are bounded. The closing 3 matches the apprentice code set here.
  const Fields run = {{ex::kRaceYear, "2010"}, {ex::kApprenticeCode, "3"}};
  ExpectCodes({
      {"Factor25JockeyAge", With(run, {{ex::kJockeyBirthDate, "19900101"}}), "0203"},
      {"Factor25JockeyAge", With(run, {{ex::kJockeyBirthDate, "19850101"}}), "0233"},
      {"Factor25JockeyAge", With(run, {{ex::kJockeyBirthDate, "19600101"}}), "0433"},
      {"Factor25JockeyAge", With(run, {{ex::kJockeyBirthDate, "20000101"}}), "0203"},
      {"Factor25JockeyAge", run, Fails()},
  });
}

TEST_F(RaceRiderCodes, WeatherAndGoing) {
  // Turf and dirt going differ, so the second digit of a code shows which one was read.
  // Factor08WeatherGoing takes dirt for 23 and 49, Factor16Going for 23 and 29 but no longer for
  // 30. The first replaces weather 0, 5 or blank with 4 and fails without a track; the second
  // passes a blank weather through and falls back to turf.
  const Fields going = {{ex::kWeatherCode, "1"}, {ex::kTurfGoingCode, "3"}, {ex::kDirtGoingCode, "4"}};
  const Fields rain = With(going, {{ex::kWeatherCode, "2"}});
  ExpectCodes({
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "10"}}), "1300"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "23"}}), "1400"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "49"}}), "1400"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "50"}}), "1300"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "10"}, {ex::kWeatherCode, "0"}}), "4300"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "10"}, {ex::kWeatherCode, "5"}}), "4300"},
      {"Factor08WeatherGoing", With(going, {{ex::kTrackCode, "10"}, {ex::kWeatherCode, " "}}), "4300"},
      {"Factor08WeatherGoing", going, Fails()},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "10"}}), "23"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "22"}}), "23"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "23"}}), "24"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "29"}}), "24"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "30"}}), "23"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "51"}}), "23"},
      {"Factor16Going", With(rain, {{ex::kTrackCode, "  "}, {ex::kWeatherCode, " "}}), " 3"},
  });
}

TEST_F(RaceRiderCodes, JockeyTrainerConditionAndSymbols) {
  // The last character starts from the abnormality code. A 0 becomes 1 for 2005 on the flat, but
  // not for 2009 or on jumps; a 1 or a blank is kept as it is.
  const Fields ride = {{ex::kJockeyCode, "01234"}, {ex::kAbnormalityCode, "0"}, {ex::kTrackCode, "10"}};
  ExpectCodes({
      {"Factor06JockeyYear", With(ride, {{ex::kRaceYear, "2005"}}), "012341"},
      {"Factor06JockeyYear", With(ride, {{ex::kRaceYear, "2009"}}), "012340"},
      {"Factor06JockeyYear", With(ride, {{ex::kRaceYear, "2005"}, {ex::kTrackCode, "51"}}), "012340"},
      {"Factor06JockeyYear", With(ride, {{ex::kRaceYear, "2009"}, {ex::kAbnormalityCode, "1"}}), "012341"},
      {"Factor06JockeyYear", With(ride, {{ex::kRaceYear, "2005"}, {ex::kAbnormalityCode, " "}}), "01234 "},
      {"Factor06GradeSymbol", {{ex::kGradeCode, "A"}, {ex::kHorseSymbolCode, "26"}, {ex::kRaceSymbolCode, "A01"}},
       "A26A01"},
      {"Factor19TrainerCode", {{ex::kTrainerCode, "01111"}}, "01111"},
      {"Factor25Condition", {{ex::kAgeConditionYoungest, "013"}, {ex::kTrackCode, "10"}}, "013"},
      {"Factor25Condition", {{ex::kAgeConditionYoungest, "013"}}, Fails()},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
