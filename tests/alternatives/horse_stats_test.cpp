/*
 * Checks the codes read from a horse's own statistics record, and the fall back to its sire's
 * record. Each test first writes the files it needs through Active, Every or File, then evaluates
 * runs built by Race; the horse number of the run has to match the first ten bytes of a record for
 * the lookup to succeed. Rates are six digits with three decimals, so 044000 means 44 percent. The
 * expected codes put a band, going or source digit before a number made from the percent.
 */
#include "alternatives/horse_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/horse_summary.h"
#include "formats/offspring_stats.h"
#include "stats_files.h"

namespace kvl::alternatives::testing {
namespace {

namespace horse_summary = formats::horse_summary;
namespace offspring_stats = formats::offspring_stats;

constexpr std::string_view kHorse = "2010101234";

RunRecord Race(std::string_view track, std::string_view distance = "1600", std::string_view horse = kHorse) {
  RunRecord run = TypicalRun("20130105", track, distance);
  run.Set(ex::kHorseId, horse);
  return run;
}

using Fields = std::initializer_list<std::pair<records::Field, std::string_view>>;

std::string Summary(std::string_view horse, Fields fields) {
  std::string record = Record(horse_summary::kLength, fields);
  // The key overwrites the first ten bytes after the fields are laid down, so the record keeps its
  // length and its line end.
  record.replace(0, 10, horse);
  return record;
}

class HorseStats : public StatsTest {
 protected:
  // Another horse's record comes first, so a lookup that took the first record without comparing
  // keys would read blanks.
  void Active(Fields fields) { File("OPTION1N/KYOSOBAA.dat", {Summary("0000000001", {}), Summary(kHorse, fields)}); }
  void Every(Fields fields) { File("OPTION1N/KYOSOBA.dat", {Summary(kHorse, fields)}); }
};

// The percent is divided by four behind the band digit: 44 at 1600 metres gives 1 and 11, 12 at
// 2201 gives 3 and 3, and 100 on dirt at 3000 gives 3 and 25. A zero in the second band would read
// 20 and is turned into 10, the code of a horse not found. Jump runs take element 6 without
// reading the distance, so even xxxx passes there.
TEST_F(HorseStats, DistanceBandsAndTheirRemap) {
  using horse_summary::Top3Rate;
  Active({{Top3Rate(19), "044000"}, {Top3Rate(20), "000000"}, {Top3Rate(21), "012000"}, {Top3Rate(6), "020000"},
          {Top3Rate(24), "100000"}});
  Check({
      {"turf 1600: element 19", "Factor08OwnDistance", {Race("10", "1600")}, Code("111")},
      {"turf 1601: element 20, 20 becomes 10", "Factor08OwnDistance", {Race("10", "1601")}, Code("10")},
      {"turf 2201: element 21", "Factor08OwnDistance", {Race("10", "2201")}, Code("33")},
      {"dirt 3000: element 24", "Factor08OwnDistance", {Race("24", "3000")}, Code("325")},
      {"jumps: element 6", "Factor08OwnDistance", {Race("51", "xxxx")}, Code("15")},
      {"a Distance that is no number", "Factor08OwnDistance", {Race("10", "16x0")}, Fails()},
      {"an unknown horse over jumps", "Factor08OwnDistance", {Race("51", "3000", "0000000000")}, Code("11")},
      {"an unknown horse on the flat", "Factor08OwnRecord", {Race("10", "3000", "          ")}, Code("10")},
      {"an unknown horse over jumps", "Factor08OwnRecord", {Race("51", "3000", "0000000000")}, Code("11")},
      {"a horse not in the file", "Factor08OwnRecord", {Race("51", "3000", "2222222222")}, Code("10")},
      {"jumps: element 6", "Factor08OwnRecord", {Race("51")}, Code("15")},
  });
  // The cases above are answered from the KYOSOBAA.dat written here, and evaluating them must not
  // create the other file.
  EXPECT_FALSE(Exists("OPTION1N/KYOSOBA.dat"));
}

TEST_F(HorseStats, GoingsOnTheFlatAndOverJumps) {
  using horse_summary::Top3Rate;
  // Turf going 2 is element 8 and dirt going 3 is element 13. The whole percent follows the going
  // digit undivided, so 23 gives 223 and 31 gives 331.
  Active({{Top3Rate(8), "023000"}, {Top3Rate(13), "031000"}});
  // Jump going 3 is element 17, written only to this second file; 345 therefore shows which file a
  // jump run reads.
  Every({{Top3Rate(17), "045000"}});
  const auto going = [](std::string_view track, std::string_view turf, std::string_view dirt,
                        std::string_view horse = kHorse) {
    RunRecord run = Race(track, "1600", horse);
    run.Set(ex::kTurfGoingCode, turf).Set(ex::kDirtGoingCode, dirt);
    return std::vector<RunRecord>{run};
  };
  Check({
      {"turf going 2", "Factor08OwnGoing", going("10", "2", "1"), Code("223")},
      {"dirt going 3", "Factor08OwnGoing", going("24", "2", "3"), Code("331")},
      {"jumps read every horse's file", "Factor08OwnGoing", going("51", "3", "1"), Code("345")},
      {"going 5 sets nothing", "Factor08OwnGoing", going("51", "5", "1"), Code("10")},
      {"blank horse over jumps", "Factor08OwnGoing", going("51", "5", "1", "          "), Code("11")},
      {"zeros are a key here", "Factor08OwnGoing", going("51", "3", "1", "0000000000"), Code("10")},
  });
}

TEST_F(HorseStats, TrackElementsAndTheSireFallBack) {
  using horse_summary::Top3Rate;
  // Element 2 is zero on purpose: a horse that is found but has no rate must pass on to its sire
  // just as a missing horse does.
  Active({{Top3Rate(6), "012000"}, {Top3Rate(2), "000000"}, {horse_summary::kTop3RateAll, "040000"}});
  File("OPTION1N/STALLION.dat",
       {Record(offspring_stats::kLength, {{offspring_stats::kBreedingNumber, "01234567"}, {offspring_stats::Top3Rate(2), "007000"}})});
  // The first digit tells the source: 112 is the horse's 12 percent, 27 the sire's 7. A sire found
  // with a blank rate still gives 20, while the horse's overall 40 percent is capped at 16, giving
  // 116.
  Check({
      {"track 22 uses element 6", "Factor17OwnByTrack", {Race("22")}, Code("112")},
      {"a horse of percent 12", "Factor17Chain", {Race("22")}, Code("112")},
      {"a horse of percent 0: the sire", "Factor17Chain", {Race("11")}, Code("27")},
      {"no horse record: the sire", "Factor17Chain", {Race("11", "1600", "2222222222")}, Code("27")},
      {"a sire of percent 0", "Factor17Chain", {Race("17", "1600", "2222222222")}, Code("20")},
      {"percent 40 capped", "Factor17Own", {Race("10")}, Code("116")},
  });
  RunRecord young = Race("10");
  // With this age condition the horse's record is not used, although its 40 percent is on file.
  young.Set(ex::kAgeConditionYoungest, "701");
  EXPECT_EQ(OnLast("Factor17Own", {young}), "10");
  RunRecord noSire = Race("11", "1600", "2222222222");
  // When neither horse nor sire is found, by an unknown number or by zeros, the chain ends at the
  // start value 10.
  noSire.Set(ex::BlockBreedingNumber(0), "99999999");
  EXPECT_EQ(OnLast("Factor17Chain", {noSire}), "10");
  noSire.Set(ex::BlockBreedingNumber(0), "00000000");
  EXPECT_EQ(OnLast("Factor17Chain", {noSire}), "10");
}

TEST_F(HorseStats, PrizeLogOfTheTotal) {
  // The logarithm is of the total and not of the prize per start: log10 of 123456 is 5.09 and
  // gives 50, whereas a fifth of it would have 4.39. The jump total is filled but the jump starts
  // stay blank, which gives 00 over jumps.
  Every({{horse_summary::kFlatMainPrizeTotal, "000123456"}, {horse_summary::kCentralStarts, "000005"},
         {horse_summary::kJumpMainPrizeTotal, "000123456"}});
  Check({
      {"flat", "Factor05OwnPrizeLog", {Race("10")}, Code("50")},
      {"no jump starts", "Factor05OwnPrizeLog", {Race("51")}, Code("00")},
      {"not in the file", "Factor05OwnPrizeLog", {Race("10", "1600", "2222222222")}, Code("10")},
      {"skipped", "Factor05OwnPrizeLog", {Race("10", "1600", "0000000000")}, Code("10")},
      {"a TrackCode that is no number", "Factor05OwnPrizeLog", {Race("1x")}, Fails()},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
