/*
 * Checks the factors that code a race entry from the fields of its own expanded record, row by row
 * from tables. A row's fields go into an otherwise blank record; Check makes that record the
 * horse's single run, fills ExRec with nines and compares the factor's code with the expected one.
 * Factor09 depends on the run number, so its test sets ExRecNo itself instead of going through
 * Check. Small lambdas build the fields for one factor, so that a row shows little more than the
 * inputs that decide its code.
 */
#include "factors/race_entry_factors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race_fixture.h"

namespace kvl::factors {
namespace {

namespace ex = formats::ex;
using race::ExRecordWith;
using race::FieldText;

// An empty Code is the outcome where a factor needs a number or a date and the field holds none.
// It differs from a code of blanks, which is a result, as in Factor04's row for a blank weight.
const Code kFails = std::nullopt;

// Fields that a row leaves out stay blank in the record. The texts are views and must outlive the
// row, which string literals do.
struct FactorCase {
  const char* what;
  std::vector<FieldText> fields;
  Code code;
};

class RaceEntryFactors : public race::RaceFixture {
 protected:
  // Each case is the only run of the horse; ExRec holds junk beforehand so
  // that a factor which does not read the current run first shows.
  void Check(FactorFunction factor, const std::vector<FactorCase>& cases) {
    // The rows of a test share one context. Horse clears the file and resets the run count and
    // number, so a row does not see the run of the row before.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      Horse({ExRecordWith(c.fields)});
      // Nines convert as numbers where blanks do not, so a stale buffer tends to show as a wrong
      // code. Blanks here could let a kFails row pass for the wrong reason.
      context.ExRec.assign(ex::kLength, '9');
      EXPECT_EQ(factor(context), c.code);
    }
  }
};

TEST_F(RaceEntryFactors, CopyTheirFieldsAsTheyStand) {
  Check(Factor01, {{"race year", {{ex::kRaceYear, "2015"}}, "2015"}});
  // The weight is copied without conversion, so a blank one codes as three blanks and does not
  // fail.
  Check(Factor04, {{"carried weight", {{ex::kWeightCarried, "550"}}, "550"},
                   {"blank carried weight", {}, "   "}});
  // Symbol "00" stands for none and is replaced by the three characters of the birth date from the
  // fifth on: "20120415" gives "041", the month and the first digit of the day. A blank symbol is
  // not "00" and is copied as it is.
  Check(Factor25, {{"symbol", {{ex::kHorseSymbolCode, "15"}, {ex::kBirthDate, "20120415"}}, "15"},
                   {"no symbol: birth month", {{ex::kHorseSymbolCode, "00"}, {ex::kBirthDate, "20120415"}}, "041"},
                   {"blank symbol", {{ex::kBirthDate, "20120415"}}, "  "}});
  // The track is not part of the code, yet it has to convert: leaving it blank makes the factor
  // fail.
  Check(Factor27, {{"meeting and day", {{ex::kMeetingNumber, "03"}, {ex::kDayNumber, "08"}, {ex::kTrackCode, "11"}}, "0308"},
                   {"track not a number", {{ex::kMeetingNumber, "03"}, {ex::kDayNumber, "08"}}, kFails}});
}

TEST_F(RaceEntryFactors, Factor02JoinsCourseWeekdayGateAndTrack) {
  // The horse number is fixed at 12, which no bracket here equals, so a "12" in the gate's place
  // shows that the horse number was used instead of the bracket.
  auto run = [](const char* course, const char* weekday, const char* track, const char* bracket) {
    return std::vector<FieldText>{{ex::kRacecourseCode, course}, {ex::kWeekdayCode, weekday},
                                  {ex::kTrackCode, track}, {ex::kBracketNumber, bracket},
                                  {ex::kHorseNumber, "12"}};
  };
  // The usual order is course, weekday class, gate, track: 05, 1, bracket 3 and track 11 give
  // 5-1-3-11. Courses 10 and 11 become A and B, and weekday 6 falls in class 3. Tracks 54 and "1 "
  // give course, track, class with no gate, so 08, 2 and 54 read 8-54-2. Track 24 leaves the track
  // out, and 22 and 21 are written as 18 and 17.
  Check(Factor02, {
                      {"turf right", run("05", "1", "11", "3"), "51311"},
                      {"jumps, other weekday", run("10", "6", "24", "7"), "A37"},
                      {"dirt: track before the class", run("08", "2", "54", "4"), "8542"},
                      {"jumps on turf as 18", run("01", "2", "22", "4"), "12418"},
                      {"jumps on turf as 17", run("09", "1", "21", "4"), "91417"},
                      {"straight: horse number", run("05", "1", "10", "3"), "511210"},
                      {"other racecourse", run("11", "2", "17", "5"), "B2517"},
                      {"track read by number, kept as it stands", run("03", "1", "1 ", "5"), "31 1"},
                      {"weekday not a number", run("05", " ", "11", "3"), kFails},
                      {"track not a number", run("05", "1", "1x", "3"), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor06KeepsTwoSymbolCharactersAndMergesN2OverJumps) {
  auto run = [](const char* symbol, const char* track) {
    return std::vector<FieldText>{{ex::kRaceSymbolCode, symbol}, {ex::kTrackCode, track}};
  };
  // The third character of the symbol is dropped. N2 turns into N0 on tracks 23 and 24 but stays
  // on 17, and A1 is left alone on 24.
  Check(Factor06, {
                      {"N2 over jumps", run("N23", "24"), "N0"},
                      {"N2 on turf", run("N23", "17"), "N2"},
                      {"N2 on track 23", run("N2 ", "23"), "N0"},
                      {"other symbol over jumps", run("A1 ", "24"), "A1"},
                      {"track not a number", run("N23", "  "), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor09CountsEarlierRunsUpTo60) {
  // The code is the run number less one, held between 1 and 60. Run 1 would give 0 and is raised
  // to 001, the same code as run 2; run 61 is the first to reach 060.
  const struct {
    std::int32_t run;
    const char* code;
  } cases[] = {{1, "001"}, {2, "001"}, {3, "002"}, {60, "059"}, {61, "060"}, {400, "060"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    Horse({ExRecordWith({})});
    // This has to follow Horse, which sets ExRecNo to the number of runs, here 1. The larger
    // numbers lie past the single record, so the expected codes rest on the run number alone.
    context.ExRecNo = c.run;
    EXPECT_EQ(Factor09(context), c.code);
  }
}

TEST_F(RaceEntryFactors, Factor10CodesCarriedWeightPerMilleAndSex) {
  auto run = [](const char* sex, const char* carried, const char* body) {
    return std::vector<FieldText>{{ex::kSexCode, sex}, {ex::kWeightCarried, carried}, {ex::kBodyWeight, body}};
  };
  // The share is the carried weight over carried plus body weight: 55.0 / (55.0 + 480) is 102.8
  // per mille, rounded to 103 and lowered to the even 102. Sex 2 adds 200, giving 302, but not at
  // exactly 100. A missing weight also codes as 100. 60.0 / 360 is 167 and is cut to 114; 45.0 /
  // 645 is 70 and is raised to 096.
  Check(Factor10, {
                      {"colt: 102.8 rounds to 103, even 102", run("1", "550", "480"), "102"},
                      {"filly", run("2", "550", "480"), "302"},
                      {"gelding", run("3", "550", "480"), "102"},
                      {"filly at 100 per mille", run("2", "500", "450"), "100"},
                      {"no body weight", run("2", "550", "   "), "100"},
                      {"no carried weight", run("1", "000", "480"), "100"},
                      {"above 114", run("1", "600", "300"), "114"},
                      {"below 96", run("1", "450", "600"), "096"},
                      {"carried weight of no value is not converted", run("1", "a55", "480"), "100"},
                      {"carried weight not a number", run("1", "55a", "480"), kFails},
                      {"body weight not a number", run("1", "550", "48x"), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor11CodesBodyWeightInEighths) {
  auto run = [](const char* body) { return std::vector<FieldText>{{ex::kBodyWeight, body}}; };
  // The weight is divided by eight, cut to a whole number and lowered to an even one: 415 / 8 =
  // 51.9 gives 51, then 50, while 416 / 8 = 52 stays. Blank and negative weights give the lowest
  // code shown, 50, but a text such as "48x" fails.
  Check(Factor11, {
                      {"415", run("415"), "50"},
                      {"416", run("416"), "52"},
                      {"567", run("567"), "70"},
                      {"568", run("568"), "70"},
                      {"blank", run("   "), "50"},
                      {"negative", run("-16"), "50"},
                      {"not a number", run("48x"), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor12CodesSexAndAgeInMonths) {
  // Born 2012-01-01; the race date sets the age in days.
  auto run = [](const char* sex, const char* raceDate, const char* track) {
    // The year and month-day views point into the caller's literal, not into this local, so they
    // stay valid after the lambda returns. Passing the text of a temporary string would leave them
    // dangling.
    const std::string_view date(raceDate);
    return std::vector<FieldText>{{ex::kSexCode, sex},         {ex::kBirthDate, "20120101"},
                                  {ex::kRaceYear, date.substr(0, 4)}, {ex::kRaceMonthDay, date.substr(4, 4)},
                                  {ex::kTrackCode, track}};
  };
  // The sex digit comes first, then the age in months of 30 days: 2014-06-19 is 900 days after
  // birth, hence 30. The age is then bounded: 20 months reads 27 on the flat and 40 over jumps, a
  // gelding's 30 reads 34, and 90 reads 59. Ten days before birth wraps to 9990 days, or 333
  // months, and so also reads 59.
  Check(Factor12, {
                      {"gelding of 30 months on the flat", run("3", "20140619", "11"), "334"},
                      {"colt of 30 months", run("1", "20140619", "11"), "130"},
                      {"colt of 20 months on the flat", run("1", "20130823", "11"), "127"},
                      {"colt of 20 months over jumps", run("1", "20130823", "51"), "140"},
                      {"filly of 90 months", run("2", "20190524", "11"), "259"},
                      {"825 days: 27.5 months round up", run("1", "20140405", "11"), "128"},
                      {"824 days", run("1", "20140404", "11"), "127"},
                      {"raced before birth: last four of 9990", run("1", "20111222", "11"), "159"},
                      {"birth date not a date", {{ex::kBirthDate, "20120230"}, {ex::kRaceYear, "2014"},
                                                 {ex::kRaceMonthDay, "0619"}, {ex::kTrackCode, "11"}}, kFails},
                      {"race date not a date", run("1", "20141301", "11"), kFails},
                      {"track not a number", run("1", "20140619", "  "), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor18CodesTheJockeysAgeBand) {
  auto run = [](const char* year, const char* born, const char* apprentice) {
    return std::vector<FieldText>{{ex::kRaceYear, year}, {ex::kJockeyBirthDate, born}, {ex::kApprenticeCode, apprentice}};
  };
  // Age is the race year less the first four characters of the birth date, with month and day
  // ignored. 2015 - 1990 = 25 gives band 023, followed by the apprentice code 0. The bands change
  // between 20 and 21 and between 40 and 41. Exponent forms convert too, so 3e4 less -3e4 is
  // 60000, which does not fit 16 bits and fails.
  Check(Factor18, {
                      {"age 25", run("2015", "19900312", "0"), "0230"},
                      {"age 45", run("2015", "19700312", "1"), "0431"},
                      {"birth year 0000: age 2015 reads 15", run("2015", "00000000", "0"), "0200"},
                      {"age 20", run("2015", "19950101", "0"), "0200"},
                      {"age 21", run("2015", "19940101", "0"), "0230"},
                      {"age 40", run("2015", "19750101", "0"), "0380"},
                      {"age 41", run("2015", "19740101", "0"), "0430"},
                      {"age -100: the text 0 is below 00", run("2015", "21150101", "0"), "0430"},
                      {"blank birth date", run("2015", "        ", "0"), kFails},
                      {"race year not a number", run("20x5", "19900312", "0"), kFails},
                      {"age beyond 16 bits", run("3e4 ", "-3e4    ", "0"), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor21And24KeepTheFlatCodesWhole) {
  auto run = [](const char* track) {
    return std::vector<FieldText>{{ex::kTrackCode, track}, {ex::kRaceNumber, "11"}, {ex::kGradeCode, "A"},
                                  {ex::kHorseNumber, "09"}};
  };
  // Track 24 still counts as flat here, although Factor06 treats it as jumps; 25 is the first
  // jumps track. Over jumps the race number is left out and the grade stands alone.
  Check(Factor21, {{"flat", run("24"), "11A"}, {"jumps", run("25"), "A"}, {"track not a number", run("xx"), kFails}});
  // On the flat a 1 follows the horse number; over jumps the two characters stand alone.
  Check(Factor24, {{"flat", run("17"), "091"}, {"jumps", run("51"), "09"}, {"track not a number", run("xx"), kFails}});
  auto jumps = [](const char* horseNumber) {
    return std::vector<FieldText>{{ex::kTrackCode, "51"}, {ex::kHorseNumber, horseNumber}};
  };
  // Over jumps the horse number is converted, and numbers above 14 or below zero become 14, while
  // " 9" keeps its blank. On the flat it is not converted, so a blank number is copied and does
  // not fail.
  Check(Factor24, {
                      {"16 over jumps", jumps("16"), "14"},
                      {"14 over jumps", jumps("14"), "14"},
                      {"as it stands", jumps(" 9"), " 9"},
                      {"negative", jumps("-1"), "14"},
                      {"horse number not a number over jumps", jumps("  "), kFails},
                      {"blank horse number on the flat", {{ex::kTrackCode, "11"}}, "  1"},
                  });
}

TEST_F(RaceEntryFactors, Factor22CodesFlatCoursesWholeAndJumpsByDistance) {
  auto run = [](const char* track, const char* distance) {
    return std::vector<FieldText>{{ex::kTrackCode, track}, {ex::kDistance, distance}, {ex::kCourseKind, "A1"}};
  };
  // On the flat the distance and course kind are copied unconverted, so even a blank distance
  // passes. Over jumps the kind is dropped and the distance rises to the end of its band, which
  // belongs to the band: 2800 stays and 2801 becomes 2900. A negative distance lands in the last
  // band, not the first.
  Check(Factor22, {
                      {"flat 1200 A1: six characters", run("11", "1200"), "1200A1"},
                      {"track 29 is flat", run("29", "    "), "    A1"},
                      {"jumps 2800", run("51", "2800"), "2800"},
                      {"jumps 2801", run("51", "2801"), "2900"},
                      {"jumps 2900", run("51", "2900"), "2900"},
                      {"jumps 3000", run("51", "3000"), "3500"},
                      {"jumps 3500", run("51", "3500"), "3500"},
                      {"jumps 3600", run("51", "3600"), "4000"},
                      {"negative distance", run("51", "-100"), "4000"},
                      {"jumps distance not a number", run("51", "    "), kFails},
                      {"track not a number", run("  ", "1200"), kFails},
                  });
}

TEST_F(RaceEntryFactors, Factor28ClassesRegisteredRunnersByText) {
  auto run = [](const char* track, const char* registered) {
    return std::vector<FieldText>{{ex::kTrackCode, track}, {ex::kRegisteredCount, registered}};
  };
  // Nothing is converted, so blank fields give a code and do not fail. On the flat 05 is raised to
  // 08 but a blank count stays blank; over jumps 16 and a blank count both become 14. Track "1 "
  // sorts with the flat tracks, while a blank track and 30 do not.
  Check(Factor28, {
                      {"flat 05", run("11", "05"), "08"},
                      {"flat 18", run("11", "18"), "18"},
                      {"flat track 1 blank", run("1 ", "05"), "08"},
                      {"flat blank count", run("11", "  "), "  "},
                      {"jumps 16", run("51", "16"), "14"},
                      {"jumps 12", run("51", "12"), "12"},
                      {"jumps 08", run("51", "08"), "08"},
                      {"jumps blank count", run("51", "  "), "14"},
                      {"blank track is not flat", run("  ", "12"), "12"},
                      {"track 30", run("30", "18"), "14"},
                  });
}

}  // namespace
}  // namespace kvl::factors
