/*
 * Checks the rates that members work out from a jockey's file of past rides. The helpers build
 * ride records from a date and a finish, join them in file order and write them under the jockey's
 * code; the member then runs on the second of two races and scans that file. The cases place rides
 * just inside and outside the counted period, so that one ride too many or too few changes the
 * share. Missing files and unreadable dates are covered as well.
 */
#include "alternatives/ride_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/se.h"
#include "stats_files.h"

namespace kvl::alternatives::testing {
namespace {

namespace se = records::se;

// The date is eight digits, split into year and month-day because the record holds them as two
// fields. The default kind 7 is counted; a test below uses kind A for rides that are not.
std::string Ride(std::string_view date, std::string_view arrival, std::string_view kind = "7") {
  return Record(se::kLength, {{se::kDataKind, kind},
                              {se::kRaceYear, date.substr(0, 4)},
                              {se::kRaceMonthDay, date.substr(4, 4)},
                              {se::kArrivalOrder, arrival}});
}

std::vector<std::string> Rides(int count, std::string_view date, std::string_view arrival, std::string_view kind = "7") {
  return std::vector<std::string>(static_cast<std::size_t>(count), Ride(date, arrival, kind));
}

// Joins two lists in order. The order matters, as the members scan the rides in file order, so the
// tests join them by date.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

RunRecord Race(std::string_view date, std::string_view track = "10", std::string_view jockey = "01234") {
  RunRecord run = TypicalRun(date, track, "1600");
  run.Set(ex::kJockeyCode, jockey);
  return run;
}

class RideFiles : public StatsTest {
 protected:
  void Jockey(const std::vector<std::string>& rides, std::string_view code = "01234") {
    File("KISHUGOTOSETUP/" + std::string(code) + ".dat", rides);
  }
  // The horse has two runs, so that the single-record rule stays out.
  Code Second(const char* member, RunRecord run) { return OnLast(member, {Race("20120101"), run}); }
};

TEST_F(RideFiles, MonthRateCountsBackFromTheJockeysFirstRideOfTheDay) {
  const RunRecord run = Race("20130301");
  Jockey(Rides(5, "20130210", "05") + Rides(3, "20130211", "01") + Rides(1, "20130301", "05") +
         Rides(4, "20130301", "01"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "2500");  // 3 of 9 within 30 days: 33 capped
  Jockey(Rides(1, "20130130", "01") + Rides(1, "20130131", "01") + Rides(8, "20130301", "05"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "2500");  // 29 days back is counted, 30 stops: 1 of 2
  // The first place 30 days back is outside the window and a third place doesn't count, so the
  // rate is 0. The next case shows that a second place does count.
  Jockey(Rides(1, "20130130", "01") + Rides(1, "20130131", "03") + Rides(1, "20130301", "05"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "0000");
  Jockey(Rides(1, "20130131", "02") + Rides(8, "20130228", "05") + Rides(1, "20130301", "05"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "1000");  // 1 of 10
  Jockey(Rides(1, "20130131", "02") + Rides(39, "20130301", "05"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "2500");  // the day's later rides are not counted: 1 of 2
  Jockey(Rides(39, "20130228", "05") + Rides(1, "20130301", "01"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "0200");  // 1 of 40: 2.5 to 2
  Jockey(Rides(1, "20130301", "01"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "0000");  // a single ride
  Jockey(Rides(3, "20130228", "01"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", run), "0000");  // no ride on the race day
  // This jockey code gets 0010 although no ride file was written for it, unlike the 0000 of a
  // jockey without a rate.
  EXPECT_EQ(Second("Factor25JockeyMonthRate", Race("20130301", "10", "05212")), "0010");
  Jockey(Rides(2, "20130228", "01") + Rides(1, "20130301", "05"));
  EXPECT_EQ(Second("Factor25JockeyMonthRate", Race("20130301", "22")), "0000");  // counted as other, dirt picked
  EXPECT_EQ(Second("Factor25JockeyMonthRate", Race("20130301", "23")), "2500");
}

TEST_F(RideFiles, YearRateCountsTheYearAfterTheRaceDay) {
  const RunRecord run = Race("20130301");
  // Within the year from the race day lie 7 first places and 3 fifths. The other two groups fall
  // the day before it starts and the day after it has run out.
  Jockey(Rides(7, "20130301", "01") + Rides(3, "20140228", "05") + Rides(5, "20140301", "01") +
         Rides(5, "20130228", "01"));
  EXPECT_EQ(Second("Factor15JockeyYearRate", run), "051");
  EXPECT_EQ(Second("Factor15JockeyYearRate", Race("20130301", "24")), "051");
  EXPECT_EQ(Second("Factor15JockeyYearRate", Race("20130301", "51")), "500");
  // 10000 days before the race reads as 0000 and is counted.
  Jockey(Rides(1, "19851015", "01") + Rides(1, "20130301", "05"));
  EXPECT_EQ(Second("Factor15JockeyYearRate", run), "051");
  EXPECT_EQ(OnLast("Factor15JockeyYearRate", {run}), "001");  // a single record: no scan
  // The month xx can't be read once the file is scanned, so the member fails. With a single record
  // the file isn't scanned and the code stays 001.
  Jockey({Ride("2013xx01", "01")});
  EXPECT_EQ(Second("Factor15JockeyYearRate", run), Fails());
  EXPECT_EQ(OnLast("Factor15JockeyYearRate", {run}), "001");
}

TEST_F(RideFiles, TotalAndRecentRates) {
  // Only the first 501 rides enter: 100 x 10 / 501 is 1.996, cut to 1. With the 50 later wins it
  // would be 150 of 551, which gives 2.
  Jockey(Rides(100, "20120101", "01") + Rides(401, "20120102", "05") + Rides(50, "20120103", "01"));
  EXPECT_EQ(Second("Factor20JockeyTotalRate", Race("20130301")), "01");  // 100 of 501: 1.996
  // The five wins of kind A are left out, which keeps the count at 40 of 101.
  Jockey(Rides(40, "20120101", "01") + Rides(61, "20120102", "05") + Rides(5, "20120103", "01", "A"));
  EXPECT_EQ(Second("Factor20JockeyRecentRate", Race("20130301")), "15");  // 40 of 101: 19 capped
  EXPECT_EQ(Second("Factor20JockeyRecentRate", Race("20130301", "51")), "10");
  EXPECT_EQ(OnLast("Factor20JockeyRecentRate", {Race("20130301")}), "00");
  EXPECT_EQ(OnLast("Factor20JockeyTotalRate", {Race("20130301")}), "00");
}

TEST_F(RideFiles, AJockeyWithoutAFileHasNoRidesAndNothingIsCreated) {
  for (const char* member : {"Factor25JockeyMonthRate", "Factor15JockeyYearRate", "Factor20JockeyTotalRate"}) {
    SCOPED_TRACE(member);
    EXPECT_NE(Second(member, Race("20130301", "10", "99999")), Fails());
    // The jockey code becomes part of a file name, so a code with dots and a slash has to end in a
    // normal value as well, not in a failure.
    EXPECT_NE(Second(member, Race("20130301", "10", "../KS")), Fails());
  }
  EXPECT_FALSE(Exists("KISHUGOTOSETUP/99999.dat"));
  // Not even the folder may appear, so a look-up must not prepare the path before it knows the
  // file exists.
  EXPECT_FALSE(Exists("KISHUGOTOSETUP"));
}

}  // namespace
}  // namespace kvl::alternatives::testing
