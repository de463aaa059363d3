/*
 * Feeds single runs to members that build codes from the meeting, the day, the month and the
 * track, and compares the whole text. The track code decides which fields enter the code, so most
 * tables repeat one run under flat and jump tracks. Expected texts include their padding, and
 * failures are listed next to the neighbouring inputs that still give a code.
 */
#include "alternatives/meeting_day_codes.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

class MeetingDayCodes : public AlternativesTest {};

// The fixed horse number 07 reappears as the last two digits of the jump codes, which makes that
// part easy to recognise.
Fields Meeting(std::string_view year, std::string_view course, std::string_view meeting, std::string_view day,
               std::string_view track = "10") {
  return {{ex::kRaceYear, year}, {ex::kRacecourseCode, course}, {ex::kMeetingNumber, meeting},
          {ex::kDayNumber, day}, {ex::kTrackCode, track}, {ex::kHorseNumber, "07"}};
}

TEST_F(MeetingDayCodes, MeetingDayCountsTheSeasonThroughTheOffsetTable) {
  // The year, course and meeting select the table entry, and the day is converted just for listed
  // meetings. The meeting is matched as text: xx gives the same code as 05 in 2008 and does not
  // fail. Year 2014 and course 11 give the shorter 0001. For jumps, day 03, meeting 02 and horse
  // 07 make 03207. A blank track fails in the first member but takes the jump form in the second.
  ExpectCodes({
      {"Factor13MeetingDay", Meeting("2013", "08", "02", "03"), "100001"},
      {"Factor13MeetingDay", Meeting("2008", "01", "05", "02"), "100001"},
      {"Factor13MeetingDay", Meeting("2008", "01", "xx", "02"), "100001"},
      {"Factor13MeetingDay", Meeting("2009", "04", "04", "01"), "170001"},
      {"Factor13MeetingDay", Meeting("2013", "02", "04", "12"), "170001"},
      {"Factor13MeetingDay", Meeting("2011", "09", "04", "05"), "090001"},
      {"Factor13MeetingDay", Meeting("2012", "09", "02", "08"), "160001"},
      {"Factor13MeetingDay", Meeting("2007", "01", "03", "05"), "000001"},
      {"Factor13MeetingDay", Meeting("2014", "01", "01", "05"), "0001"},
      {"Factor13MeetingDay", Meeting("2010", "11", "01", "05"), "0001"},
      // An unlisted meeting does not read the day; a listed one does.
      {"Factor13MeetingDay", Meeting("2007", "01", "03", "  "), "000001"},
      {"Factor13MeetingDay", Meeting("2007", "01", "02", "  "), Fails()},
      {"Factor13MeetingDay", Meeting("2007", "01", "02", "05", "  "), Fails()},
      // Jumps: day, last digit of the meeting, horse number, for both members.
      {"Factor13MeetingDay", Meeting("2010", "05", "02", "03", "52"), "03207"},
      {"Factor13DayCode", Meeting("2010", "05", "02", "03", "52"), "03207"},
      {"Factor13DayCode", With(Meeting("2010", "05", "02", "03", "49"), {{ex::kRaceMonthDay, "0915"}}), "03090"},
      {"Factor13DayCode", Meeting("2010", "05", "02", "03", "  "), "03207"},
  });
}

TEST_F(MeetingDayCodes, MeetingCodesByTrackAndMonth) {
  // On turf the month is lowered by one, so September 2009 at meeting 02 gives 09 08 02 00, while
  // dirt track 25 keeps 09. The jump form starts with the full year.
  const Fields september = {{ex::kRaceYear, "2009"}, {ex::kRaceMonthDay, "0912"}, {ex::kMeetingNumber, "02"}};
  // The trailing blanks in some codes are part of the value and must be kept. Tracks 29 and 30
  // mark the edge at which the last member changes from the meeting number to year and month.
  ExpectCodes({
      {"Factor01MeetingMonth", With(september, {{ex::kTrackCode, "10"}}), "09080200"},
      {"Factor01MeetingMonth", With(september, {{ex::kTrackCode, "25"}}), "09090200"},
      {"Factor01MeetingMonth", With(september, {{ex::kTrackCode, "51"}}), "20090000"},
      {"Factor01MeetingMonth", {{ex::kRaceYear, "2013"}, {ex::kRaceMonthDay, "0501"}, {ex::kMeetingNumber, "01"},
                                {ex::kTrackCode, "12"}}, "13040100"},
      {"Factor01MeetingMonth", With(september, {{ex::kTrackCode, "1x"}}), Fails()},
      {"Factor01MeetingCode", {{ex::kRaceMonthDay, "0901"}, {ex::kMeetingNumber, "04"}, {ex::kTrackCode, "10"}}, "09040000"},
      {"Factor01MeetingCode", {{ex::kRaceYear, "2012"}, {ex::kTrackCode, "52"}}, "2012         "},
      {"Factor01MeetingCode2", With(september, {{ex::kTrackCode, "29"}}), "02         "},
      {"Factor01MeetingCode2", With(september, {{ex::kTrackCode, "30"}}), "2009090000"},
  });
}

TEST_F(MeetingDayCodes, RaceDayCodesJumpsByBirthMonth) {
  // Both members must agree on each row. Over jumps the birth month leads the code: 03 stays 03,
  // 07 becomes 06, and a date too short to hold a month also gives 06. Flat races join race number
  // 11 and day 05 to 1105.
  for (const char* member : {"Factor01RaceDay", "Factor01RaceDay2"})
    ExpectCodes({
        {member, {{ex::kTrackCode, "52"}, {ex::kBirthDate, "20100301"}}, "0300"},
        {member, {{ex::kTrackCode, "52"}, {ex::kBirthDate, "20100701"}}, "0600"},
        {member, {{ex::kTrackCode, "52"}, {ex::kBirthDate, "2010"}}, "0600"},
        {member, {{ex::kTrackCode, "52"}, {ex::kBirthDate, "20100001"}}, "0000"},
        {member, {{ex::kTrackCode, "10"}, {ex::kRaceNumber, "11"}, {ex::kDayNumber, "05"}}, "1105"},
        {member, {{ex::kTrackCode, "  "}}, Fails()},
    });
}

}  // namespace
}  // namespace kvl::alternatives::testing
