/*
 * Checks the codes read from the offspring statistics of a run's sire and, for one member, of its
 * dam's dam. Tests write STALLION.dat or HAHAUMA.dat, then evaluate a run whose breeding numbers
 * select the record. The members pick an element by track, going or distance, cut the rate to a
 * whole percent, cap or remap it, and put a class digit in front. A sire that is skipped or not
 * found leaves the member's start value, and this is settled before the track code is read as a
 * number.
 */
#include "alternatives/sire_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/horse_summary.h"
#include "formats/offspring_stats.h"
#include "stats_files.h"

namespace kvl::alternatives::testing {
namespace {

namespace horse_summary = formats::horse_summary;
namespace offspring_stats = formats::offspring_stats;

constexpr std::string_view kSire = "11201157";

RunRecord Race(std::string_view track, std::string_view distance = "1600", std::string_view sire = kSire) {
  RunRecord run = TypicalRun("20130105", track, distance);
  // Entry 0 is the number looked up in STALLION.dat, entry 3 the one looked up in HAHAUMA.dat.
  run.Set(ex::BlockBreedingNumber(0), sire).Set(ex::BlockBreedingNumber(3), "22223333");
  return run;
}

RunRecord Going(std::string_view track, std::string_view turf, std::string_view dirt = "1") {
  RunRecord run = Race(track);
  run.Set(ex::kTurfGoingCode, turf).Set(ex::kDirtGoingCode, dirt);
  return run;
}

std::string Sire(std::string_view number, std::initializer_list<std::pair<records::Field, std::string_view>> fields) {
  std::string record = Record(offspring_stats::kLength, fields);
  // Breeding numbers take the first eight bytes of the record, so the key is written there over
  // the blanks.
  record.replace(0, 8, number);
  return record;
}

class SireStats : public StatsTest {
 protected:
  void Sires(std::initializer_list<std::pair<records::Field, std::string_view>> fields) {
    // The wanted sire stands between a stranger and a blank duplicate of itself. The lookup has to
    // compare keys and stop at the first match, or the rates would come out blank.
    File("OPTION1N/STALLION.dat", {Sire("99999999", {}), Sire(kSire, fields), Sire(kSire, {})});
  }
};

TEST_F(SireStats, AnAbsentSireLeavesTheStartValue) {
  // The stranger has a rate of 50 percent, so a lookup that ignored the key would change the going
  // codes. Start values differ by member: 10, 00 or a single 0.
  File("OPTION1N/STALLION.dat", {Sire("99999999", {{offspring_stats::Top3Rate(7), "050000"}})});
  Check({
      {"", "Factor23SireGoing", {Race("10")}, Code("10")},
      {"", "Factor08SireGoing", {Race("51")}, Code("10")},
      {"", "Factor17SireOverall", {Race("10")}, Code("10")},
      {"", "Factor13SireRatio", {Race("10")}, Code("00")},
      {"", "Factor20SireLog", {Race("10")}, Code("0")},
      {"no file of dam's dams", "Factor05DamTable", {Race("10")}, Code("10")},
  });
  EXPECT_FALSE(Exists("OPTION1N/HAHAUMA.dat"));
}

TEST_F(SireStats, GoingRatesAndTheirRemap) {
  const auto going = [&](std::string_view rate, RunRecord run, std::string_view member = "Factor23SireGoing") {
    // Turf, dirt and jump elements hold different rates, so a code shows which surface was read.
    Sires({{offspring_stats::Top3Rate(7), rate}, {offspring_stats::Top3Rate(12), "040000"},
           {offspring_stats::Top3Rate(18), "070000"}});
    return OnLast(member, {run});
  };
  // The percent 9 is turned into 8 in the first going class: 9.5 gives 18, the same as 8.0. Larger
  // rates follow the digit whole, so 31 gives 131 and 100 gives 1100.
  EXPECT_EQ(going("009500", Going("10", "1")), "18");
  EXPECT_EQ(going("031000", Going("10", "1")), "131");
  // Turf going 0 still reads the first turf element, whereas 5 and blank find none and give 10.
  EXPECT_EQ(going("100000", Going("10", "0")), "1100");
  EXPECT_EQ(going("008000", Going("10", "1")), "18");
  EXPECT_EQ(going("009500", Going("10", "5")), "10");
  EXPECT_EQ(going("009500", Going("10", " ")), "10");
  EXPECT_EQ(going("009500", Going("24", "1", "2")), "240");  // dirt: the dirt going's second element
  EXPECT_EQ(going("009500", Going("51", "4")), "470");  // jumps: turf going, fourth jump element
  EXPECT_EQ(going("009500", Going("24", "1", "2"), "Factor08SireGoing"), "240");
  RunRecord jump = Going("51", "2");
  // Over jumps this member also looks at the weather: codes 6 and 3 change the leading digit to 4
  // and 3, while the rest stays 200 for going 2 with a blank rate.
  jump.Set(ex::kWeatherCode, "6");
  EXPECT_EQ(going("009500", jump, "Factor08SireGoing"), "4200");
  jump.Set(ex::kWeatherCode, "3");
  EXPECT_EQ(going("009500", jump, "Factor08SireGoing"), "3200");
}

TEST_F(SireStats, OverallRatesAndTheirCaps) {
  const auto with = [&](records::Field field, std::string_view rate, const char* member, RunRecord run) {
    Sires({{field, rate}});
    return OnLast(member, {run});
  };
  using namespace offspring_stats;
  // The top two rate is capped at 9, so 10 percent gives 19. Jump runs and track 22 read element 6
  // instead of the overall rate.
  EXPECT_EQ(with(kTop2RateAll, "010000", "Factor17StallionValue", Race("10")), "19");
  EXPECT_EQ(with(kTop2RateAll, "000000", "Factor17StallionValue", Race("10")), "10");
  EXPECT_EQ(with(Top2Rate(6), "050000", "Factor17StallionValue", Race("51")), "19");
  EXPECT_EQ(with(Top2Rate(6), "009000", "Factor17StallionValue", Race("22")), "19");
  // This cap is 16, so 16 and 17 percent agree; 9.999 is cut to 9 and not rounded up.
  EXPECT_EQ(with(kTop3RateAll, "016000", "Factor17SireOverall", Race("10")), "116");
  EXPECT_EQ(with(kTop3RateAll, "017000", "Factor17SireOverall", Race("10")), "116");
  EXPECT_EQ(with(kTop3RateAll, "009999", "Factor17SireOverall", Race("10")), "19");
  RunRecord young = Race("10");
  young.Set(ex::kAgeConditionYoungest, "701");
  EXPECT_EQ(with(kTop3RateAll, "009000", "Factor17SireOverall", young), "10");
  // Up to 9 percent the class digit is kept, so 9 in the second class gives 29; at 10 the code
  // becomes 116 whatever that digit was here.
  EXPECT_EQ(with(Top3Rate(20), "009000", "Factor17SireDistance", Race("10", "2000")), "29");
  EXPECT_EQ(with(Top3Rate(20), "010000", "Factor17SireDistance", Race("10", "2000")), "116");
  // Turf switches elements between 1600 and 1601 metres, and 0800 reads element 21 rather than
  // sharing the element of 1600. Elements 19 and 22 carry class 1, while 20, 21 and 24 carry class
  // 2. Track 25 uses none of these and gives 10.
  EXPECT_EQ(with(Top3Rate(19), "005000", "Factor17SireDistance", Race("10", "1600")), "15");
  EXPECT_EQ(with(Top3Rate(20), "005000", "Factor17SireDistance", Race("10", "1601")), "25");
  EXPECT_EQ(with(Top3Rate(21), "005000", "Factor17SireDistance", Race("10", "0800")), "25");
  EXPECT_EQ(with(Top3Rate(22), "005000", "Factor17SireDistance", Race("24", "1000")), "15");
  EXPECT_EQ(with(Top3Rate(24), "005000", "Factor17SireDistance", Race("23", "2400")), "25");
  EXPECT_EQ(with(Top3Rate(24), "005000", "Factor17SireDistance", Race("25", "2400")), "10");
  EXPECT_EQ(with(Top3Rate(24), "005000", "Factor17SireDistance", Race("23", "24x0")), Fails());
  // The same broken distance that failed above passes with a blank sire, because the distance is
  // read only once there is a sire record to apply it to.
  EXPECT_EQ(with(Top3Rate(24), "005000", "Factor17SireDistance", Race("23", "24x0", "        ")), "10");
}

TEST_F(SireStats, JumpRunsOfTheDistanceMemberReadTheHorse) {
  File("OPTION1N/KYOSOBA.dat", {Record(horse_summary::kLength, {{horse_summary::kHorseId, "2010101234"},
                                                                {horse_summary::Top3Rate(6), "012000"}})});
  // The sire number is zeros and no sire file exists, so 112 can only come from the horse's own
  // element 6 of 12 percent.
  EXPECT_EQ(OnLast("Factor17SireDistance", {Race("51", "3000", "00000000")}), "112");
}

TEST_F(SireStats, LogarithmsOfPrizes) {
  using namespace offspring_stats;
  // 300000 over 25 earners is 12000, whose logarithm 4.08 gives 4. No jump earners means no
  // division and gives 00. The last field serves the other member, which uses the flat total even
  // for a jump run: 1000 gives 29, as the computed value lies just under 30.
  Sires({{kFlatEarnerCount, "000025"}, {kFlatEarnedPrizeTotal, "000300000"}, {kJumpEarnerCount, "000000"},
         {kFlatMainPrizeTotal, "000001000"}});
  EXPECT_EQ(OnLast("Factor13SireRatio", {Race("10")}), "4");
  EXPECT_EQ(OnLast("Factor13SireRatio", {Race("51")}), "00");
  EXPECT_EQ(OnLast("Factor20SireLog", {Race("51")}), "29");
  // A quarter per earner has logarithm -0.60; rounding down gives -1, where cutting off the
  // decimals would give 0.
  Sires({{kFlatEarnerCount, "000004"}, {kFlatEarnedPrizeTotal, "000000001"}});
  EXPECT_EQ(OnLast("Factor13SireRatio", {Race("10")}), "-1");
}

TEST_F(SireStats, DamsDamRateClasses) {
  const auto dam = [&](records::Field field, std::string_view rate, RunRecord run) {
    File("OPTION1N/HAHAUMA.dat", {Sire("22223333", {{field, rate}})});
    return OnLast("Factor05DamTable", {run});
  };
  // The percent is folded into one digit behind a 1: 3 gives 0, 20 gives 5 and 48 gives 9. Jump
  // runs use element 6 in place of the central rate.
  EXPECT_EQ(dam(offspring_stats::kTop3RateCentral, "048000", Race("10")), "19");
  EXPECT_EQ(dam(offspring_stats::kTop3RateCentral, "003000", Race("10")), "10");
  EXPECT_EQ(dam(offspring_stats::kTop3RateCentral, "020000", Race("10")), "15");
  EXPECT_EQ(dam(offspring_stats::Top3Rate(6), "048000", Race("51")), "19");
}

TEST_F(SireStats, SkipKeysAreTheMembersOwn) {
  // The blank and the zero key both have records with figures in them, so a start value in the
  // results means that the member skipped the key. For example, the blank sire's 100 per earner
  // would give 2 if it were looked up, and the expected 00 shows that it was not.
  File("OPTION1N/STALLION.dat", {Sire("        ", {{offspring_stats::kTop3RateAll, "005000"},
                                                  {offspring_stats::kFlatEarnerCount, "000001"},
                                                  {offspring_stats::kFlatEarnedPrizeTotal, "000000100"}}),
                                 Sire("00000000", {{offspring_stats::Top3Rate(19), "007000"}})});
  Check({
      {"blanks are a key", "Factor17SireOverall", {Race("10", "1600", "        ")}, Code("15")},
      {"zeros are skipped", "Factor17SireOverall", {Race("10", "1600", "00000000")}, Code("10")},
      {"blanks are skipped", "Factor13SireRatio", {Race("10", "1600", "        ")}, Code("00")},
      {"zeros are a key", "Factor17SireDistance", {Race("10", "1600", "00000000")}, Code("17")},
  });
}

TEST_F(SireStats, TrackCodeIsTakenOnlyOnceTheSireIsFound) {
  // The element is filled, but the member needs a valid track code to choose it. A sire that is
  // found therefore fails on xx, while an absent or skipped one returns 10 before the code
  // matters.
  Sires({{offspring_stats::Top3Rate(7), "050000"}});
  Check({
      {"found", "Factor23SireGoing", {Race("xx")}, Fails()},
      {"not found", "Factor23SireGoing", {Race("xx", "1600", "12345678")}, Code("10")},
      {"skipped", "Factor08SireGoing", {Race("xx", "1600", "00000000")}, Code("10")},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
