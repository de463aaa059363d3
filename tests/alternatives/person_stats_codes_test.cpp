/*
 * Checks the codes taken from the statistics of jockeys, trainers, owners and breeders, and from a
 * jockey's rates by course and day. The test helpers rewrite a small file for each figure and
 * evaluate one run at once, so a code reflects the file as last written. Prizes become ten times
 * the base ten logarithm of the prize per start, rounded down and, for some members, clamped.
 * Rates become whole percents, also capped for some. Members differ in which blank codes they look
 * up and what they return when nothing is found.
 */
#include "alternatives/person_stats_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/breeder_owner_stats.h"
#include "formats/jockey_course_day.h"
#include "formats/person_stats.h"
#include "stats_files.h"

namespace kvl::alternatives::testing {
namespace {

namespace breeder_owner_stats = formats::breeder_owner_stats;
namespace jockey_course_day = formats::jockey_course_day;
namespace person_stats = formats::person_stats;

using Fields = std::initializer_list<std::pair<records::Field, std::string_view>>;

RunRecord Race(std::string_view track, std::string_view jockey = "01234") {
  RunRecord run = TypicalRun("20130105", track, "1600");
  run.Set(ex::kJockeyCode, jockey);
  return run;
}

class PersonStats : public StatsTest {
 protected:
  // A jockey (or trainer) of that main prize per flat start.
  std::string Person(std::string_view code, std::string_view prize, std::string_view starts = "000001") {
    // The career jump rate is the same in each person record, because the course test needs it for
    // its jump run; the flat prize and starts are what the callers vary.
    return Record(person_stats::kLength, {{person_stats::kPersonCode, code},
                                          {person_stats::kFlatMainPrizeTotal, prize},
                                          {person_stats::kFlatStarts, starts},
                                          {person_stats::kJumpTop3RateCareer, "023400"}});
  }
  void Jockey(std::string_view prize, std::string_view starts = "000001") {
    File("KISHUSEISEI.dat", {Person("01234", prize, starts)});
  }
  std::string BreederOwner(std::string_view code, std::string_view rate) {
    return Record(breeder_owner_stats::kLength,
                  {{breeder_owner_stats::kBreederOwnerCode, code}, {breeder_owner_stats::kTop3RateAll, rate}});
  }
};

TEST_F(PersonStats, PrizePerStartLogarithmsAndClamps) {
  // The file has to be written before OnLast runs, since the member reads the figures from it.
  const auto jockey = [&](std::string_view prize, const char* member, std::string_view starts = "000001") {
    Jockey(prize, starts);
    return OnLast(member, {Race("10")});
  };
  // The logarithm member keeps its code within 27 and 35: 500 gives 26.99, rounded down to 26 and
  // raised to 27; 2000 gives 33.01 and stays 33; 5000 gives 36 and is cut to 35.
  EXPECT_EQ(jockey("000000500", "Factor13JockeyLogRatio"), "27");
  EXPECT_EQ(jockey("000002000", "Factor13JockeyLogRatio"), "33");
  EXPECT_EQ(jockey("000005000", "Factor13JockeyLogRatio"), "35");
  EXPECT_EQ(jockey("000000001", "Factor13JockeyLogRatio", "000002"), "35");  // 0.5: -4, 96
  // Zero starts must not divide; the result is the lower limit.
  EXPECT_EQ(jockey("000000500", "Factor13JockeyLogRatio", "000000"), "27");
  EXPECT_EQ(jockey("000002000", "Factor13JockeyRatio"), "33");
  // The ratio member has no such limits, so a prize of 0.5 per start, with logarithm -0.301, keeps
  // its -4.
  EXPECT_EQ(jockey("000000001", "Factor13JockeyRatio", "000002"), "-4");
  EXPECT_EQ(jockey("000000000", "Factor13JockeyRatio"), "00");
  EXPECT_EQ(OnLast("Factor13JockeyLogRatio", {Race("10", "00000")}), "27");
  // A jockey who is not in the file gives a single 0 here, unlike the 00 of one who is found with
  // no prize.
  EXPECT_EQ(OnLast("Factor13JockeyRatio", {Race("10", "99999")}), "0");
  const auto trainer = [&](std::string_view prize) {
    File("CHOKYOSEISEI.dat", {Person("01111", prize)});
    return OnLast("Factor17TrainerRatio", {Race("10")});
  };
  // Trainers are capped at 36 and may fall below 27. The last case, 1000, gives 29 and not 30,
  // because the computed logarithm quotient lies just under 3 before it is rounded down.
  EXPECT_EQ(trainer("000000500"), "26");
  EXPECT_EQ(trainer("000005000"), "36");
  EXPECT_EQ(trainer("000012000"), "36");
  EXPECT_EQ(trainer("000001000"), "29");
}

TEST_F(PersonStats, BlankJockeyCodesAreKeysForSomeMembers) {
  // The record's key is five blanks, so it can be found only by a member that looks blank codes
  // up. The ratio member does and gives 33; the logarithm member leaves its start value 27.
  File("KISHUSEISEI.dat", {Person("     ", "000002000")});
  EXPECT_EQ(OnLast("Factor13JockeyRatio", {Race("10", "     ")}), "33");
  EXPECT_EQ(OnLast("Factor13JockeyLogRatio", {Race("10", "     ")}), "27");
  // The text test of the ratio member takes no number of TrackCode: "x "
  // sorts above "29", the jump fields, without jump starts.
  EXPECT_EQ(OnLast("Factor13JockeyRatio", {Race("x", "     ")}), "00");
  EXPECT_EQ(OnLast("Factor13JockeyLogRatio", {Race("x", "01234")}), "27");
  EXPECT_EQ(OnLast("Factor13JockeyLogRatio", {Race("x", "     ")}), "27");
}

TEST_F(PersonStats, BreederAndOwnerPercents) {
  RunRecord run = Race("10");
  run.Set(ex::kOwnerCode, "000777").Set(ex::kBreederCode, "123456");
  const auto owner = [&](std::string_view rate, const char* member = "Factor15OwnerValue") {
    File("BANUSISEISEI.dat", {BreederOwner("000777", rate)});
    return OnLast(member, {run});
  };
  // An owner's percent loses its decimals and is capped at 8: 12.3 gives 8, 5.9 gives 5.
  EXPECT_EQ(owner("012300"), "8");
  EXPECT_EQ(owner("005900"), "5");
  EXPECT_EQ(OnLast("Factor15OwnerValue", {Race("10")}), "0");  // the fixture's owner is blank
  File("BREEDERSEISEI.dat", {BreederOwner("123456", "003000")});
  // Breeder and owner each give a digit here: 3 percent and 15 capped to 8 make 38.
  EXPECT_EQ(owner("015000", "Factor18BreederOwner"), "38");
  const auto breeder = [&](std::string_view rate) {
    File("BREEDERSEISEI.dat", {BreederOwner("123456", rate)});
    return OnLast("Factor30BreederOwner", {run});
  };
  // This member lets a breeder's percent rise to 32, so 20 passes and 45 is cut.
  EXPECT_EQ(breeder("020000"), "20");
  EXPECT_EQ(breeder("045000"), "32");
  EXPECT_EQ(breeder("008000"), "8");
  // An empty list truncates the file; a breeder who is not found gives 8, the same code as 8
  // percent.
  File("BREEDERSEISEI.dat", {});
  EXPECT_EQ(OnLast("Factor30BreederOwner", {run}), "8");
}

TEST_F(PersonStats, MissingFilesOfBreedersOwnersAndCourseDaysAreNotCreated) {
  RunRecord run = Race("10");
  run.Set(ex::kOwnerCode, "000777");
  EXPECT_EQ(OnLast("Factor18BreederOwner", {run}), "00");
  EXPECT_EQ(OnLast("Factor06JockeyCourse", {run}), "10");
  // Reading an absent file must leave the data folder as it was, so a lookup may not open it in a
  // mode that creates it.
  EXPECT_FALSE(Exists("BREEDERSEISEI.dat"));
  EXPECT_FALSE(Exists("BANUSISEISEI.dat"));
  EXPECT_FALSE(Exists("OPTION1N/DONICHI.dat"));
}

TEST_F(PersonStats, CourseAndDayRates) {
  std::string record = Record(jockey_course_day::kLength, {{jockey_course_day::kJockeyCode, "01234"}});
  // Overwrites in place by the value's own length, so a six digit rate keeps the record's size and
  // the later offsets valid.
  const auto set = [&](records::Field f, std::string_view v) { record.replace(static_cast<std::size_t>(f.offset), v.size(), v); };
  set(jockey_course_day::SaturdayTop3Rate(4), "011000");  // course 06
  set(jockey_course_day::SaturdayTop3Rate(5), "023400");  // course 05
  set(jockey_course_day::OtherDayTop3Rate(5), "007000");
  File("OPTION1N/DONICHI.dat", {record});
  // The jump case below takes its rate from the jockey file, so that file must exist as well.
  Jockey("000001000");
  const auto at = [&](std::string_view course, std::string_view weekday, std::string_view track = "10") {
    RunRecord run = Race(track);
    run.Set(ex::kRacecourseCode, course).Set(ex::kWeekdayCode, weekday);
    return OnLast("Factor06JockeyCourse", {run});
  };
  // Weekday code 1 reads the Saturday rates and puts 1 before the percent, 2 reads the other days
  // and puts 2: 23.4 gives 123 and 7 gives 27. The elements do not follow the course numbers, as
  // 06 uses element 4 and 05 element 5. Course 11 and the half blank course find no rate and give
  // 10, but a broken track code fails.
  EXPECT_EQ(at("05", "1"), "123");
  EXPECT_EQ(at("06", "1"), "111");
  EXPECT_EQ(at("05", "2"), "27");
  EXPECT_EQ(at("11", "1"), "10");
  EXPECT_EQ(at("5 ", "1"), "10");
  EXPECT_EQ(at("05", "1", "51"), "123");  // the career jump rate of the jockey file
  EXPECT_EQ(at("05", "1", "5x"), Fails());
}

}  // namespace
}  // namespace kvl::alternatives::testing
