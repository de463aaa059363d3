/*
 * Codes when a race was run by joining date, meeting, day and race fields of the current run. Most
 * functions split on the track: one range gets the calendar code, and the rest fall back on other
 * fields, such as the year or horse number. Some compare the track code as text and so always give
 * a code, while those that go through TrackNumber can return none. The race day count also needs a
 * table of offsets by racecourse, year and meeting, which is searched in order.
 */
#include "alternatives/meeting_day_codes.h"

#include <array>
#include <string>

#include "alternatives/shapes.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

std::string Month(const Runs& run) { return std::string(First(run[ex::kRaceMonthDay], 2)); }

// Days added to DayNumber so the count runs on from one meeting of a
// racecourse to the next. A row holds meetings "01" .. the listed count, and
// perhaps every other meeting; a row without years is the racecourse's row
// for every year that has none of its own.
struct MeetingOffsets {
  std::string_view course;
  std::string_view years;  // blank-separated; empty: every other year
  // How many entries of the offset array are in use, at most six; the rest are zero and are not
  // read.
  int listed;
  std::array<int, 6> offset;
  int otherMeetings = -1;  // -1: other meetings are not listed
};

// For each racecourse, rows naming years must stand before the row without years, because the
// first row that fits is used. Meeting "02" at racecourse "01" adds 12 days in 2009 but 8 in 2010.
constexpr MeetingOffsets kMeetingOffsets[] = {
    {"01", "2008", 1, {0}, 8},
    {"01", "2009", 2, {0, 12}},
    {"01", "", 2, {0, 8}},
    {"02", "2013", 4, {0, 6, 12, 18}},
    {"02", "", 2, {0, 8}},
    {"03", "2007 2008", 4, {0, 0, 0, 8}},
    {"03", "", 3, {0, 0, 0}},
    {"04", "2009", 4, {0, 0, 8, 16}},
    {"04", "2011", 5, {0, 10, 0, 8, 0}},
    {"04", "2013", 3, {0, 0, 0}},
    {"04", "", 3, {0, 0, 8}},
    {"05", "2011", 5, {0, 0, 8, 0, 9}},
    {"05", "2013", 5, {0, 0, 12, 0, 8}},
    {"05", "", 5, {0, 0, 8, 0, 8}},
    {"06", "2011", 5, {8, 0, 0, 0, 0}},
    {"06", "", 5, {8, 0, 8, 0, 0}},
    {"07", "2007 2008", 3, {0, 0, 0}},
    {"07", "", 4, {0, 0, 0, 0}},
    {"08", "2010", 6, {0, 8, 0, 8, 0, 8}},
    {"08", "2011", 6, {0, 8, 0, 12, 0, 8}},
    {"08", "2012", 5, {0, 7, 0, 0, 8}},
    {"08", "2013", 5, {0, 7, 0, 0, 9}},
    {"08", "", 5, {0, 8, 0, 0, 8}},
    {"09", "2011", 6, {0, 7, 0, 4, 0, 0}},
    {"09", "", 5, {0, 8, 0, 0, 0}},
    {"10", "2010 2012", 3, {0, 8, 0}},
    {"10", "2011", 5, {0, 0, 12, 0, 0}},
    {"10", "2013", 2, {0, 0}},
    {"10", "", 3, {0, 0, 8}},
};

// The offset of a meeting, or none when the table does not list it.
std::optional<int> MeetingOffset(std::string_view year, std::string_view course, std::string_view meeting) {
  for (const MeetingOffsets& row : kMeetingOffsets) {
    // The year is searched for inside the row's list, so it must be a full four-digit text; a
    // shorter piece could match by accident.
    if (row.course != course || (!row.years.empty() && row.years.find(year) == std::string_view::npos)) continue;
    // Meetings count from 1 and are compared as two digits: 100 + 3 gives "03", which reads the
    // third offset.
    for (int m = 1; m <= row.listed; ++m)
      if (meeting == LastDigits(100 + m, 2)) return row.offset[static_cast<std::size_t>(m - 1)];
    if (row.otherMeetings >= 0) return row.otherMeetings;
    // A row that fits ends the search even when it lacks the meeting; the racecourse's general row
    // is not tried. Racecourse "10" in 2013 has no offset for meeting "03".
    return std::nullopt;
  }
  return std::nullopt;
}

bool IsOneOf(std::string_view text, std::span<const std::string_view> keys) {
  for (std::string_view key : keys)
    if (text == key) return true;
  return false;
}
// Years outside this list stop before the table, whose rows without years would otherwise accept
// them.
constexpr std::array<std::string_view, 7> kYears = {"2007", "2008", "2009", "2010", "2011", "2012", "2013"};
constexpr std::array<std::string_view, 10> kCourses = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};

// Day, last digit of the meeting and horse number: how jump runs are coded.
std::string JumpDay(const Runs& run) {
  // Day "03", meeting "02" and horse "11" give "03211".
  return std::string(run[ex::kDayNumber]) + std::string(Last(run[ex::kMeetingNumber], 1)) +
         std::string(run[ex::kHorseNumber]);
}

// On the flat, the day plus its meeting's offset, followed by "0001". Racecourse "06" in 2010,
// meeting "01", day "03" has offset 8, so the count is 11 and the code "110001". An unlisted
// meeting counts as 0 and gives "000001", while an unlisted year or racecourse gives the shorter
// "0001".
Code Factor13MeetingDay(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  if (*n < 0 || *n > 49) return JumpDay(run);
  const std::string_view year = run[ex::kRaceYear];
  const std::string_view course = run[ex::kRacecourseCode];
  if (!IsOneOf(year, kYears) || !IsOneOf(course, kCourses)) return "0001";
  std::int32_t a = 0;
  if (const auto offset = MeetingOffset(year, course, run[ex::kMeetingNumber])) {
    const auto day = platform::ToInt16(run[ex::kDayNumber]);
    if (!day) return std::nullopt;
    a = *day + *offset;
  }
  std::string s = LastDigits(a + 100, 2);
  // Counts of 17 and more share one code.
  if (platform::ValueOf(s) > 16) s = "17";
  return s + "00" + "01";
}

Code Factor13DayCode(FactorContext& context) {
  Runs run(context);
  if (Between(run[ex::kTrackCode], "00", "49")) return std::string(run[ex::kDayNumber]) + Month(run) + "0";
  return JumpDay(run);
}

Code Factor01MeetingCode(FactorContext& context) {
  Runs run(context);
  if (Between(run[ex::kTrackCode], "00", "29")) return Month(run) + std::string(run[ex::kMeetingNumber]) + "0000";
  // Nine blanks pad the year to a fixed width; they are part of the code and must not be trimmed.
  return std::string(run[ex::kRaceYear]) + std::string(9, ' ');
}

// Swaps the roles of the previous code: the meeting stands padded with blanks, and the year with
// its month takes the other tracks.
Code Factor01MeetingCode2(FactorContext& context) {
  Runs run(context);
  if (Between(run[ex::kTrackCode], "00", "29")) return std::string(run[ex::kMeetingNumber]) + std::string(9, ' ');
  return std::string(run[ex::kRaceYear]) + Month(run) + "0000";
}

// Meetings whose month the turf code moves, each applied to the result of the one before.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kMovedMeetings = {{
    {"09090200", "09080200"}, {"12050100", "12040100"}, {"13050100", "13040100"}, {"13080400", "13090400"},
}};

Code Factor01MeetingMonth(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  if (*n < 0 || *n > 29) return std::string(run[ex::kRaceYear]) + "0000";
  std::string code = std::string(Last(run[ex::kRaceYear], 2)) + Month(run) + std::string(run[ex::kMeetingNumber]) + "00";
  // Moves apply to tracks 0 .. 22, so dirt keeps its real month. A turf race in May 2012 at
  // meeting "01" is "12050100" and becomes "12040100". No result is itself a key, so the moves do
  // not chain at present.
  if (*n <= 22)
    for (const auto& [from, to] : kMovedMeetings)
      if (code == from) code = to;
  return code;
}

// Off the flat the code turns to the horse's birth month, with every month after June counted as
// "06".
Code Factor01RaceDay(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  if (*n >= 0 && *n <= 49) return std::string(run[ex::kRaceNumber]) + std::string(run[ex::kDayNumber]);
  std::string month(run[ex::kBirthDate].substr(4, 2));
  if (!Between(month, "00", "06")) month = "06";
  return month + "00";
}

// One function stands under two names, Factor01RaceDay and Factor01RaceDay2, so a change to it
// alters both.
constexpr std::array kMembers = {
    MemberOf("Factor01MeetingCode", 1, Factor01MeetingCode),
    MemberOf("Factor01MeetingCode2", 1, Factor01MeetingCode2),
    MemberOf("Factor01MeetingMonth", 1, Factor01MeetingMonth),
    MemberOf("Factor01RaceDay", 1, Factor01RaceDay),
    MemberOf("Factor01RaceDay2", 1, Factor01RaceDay),
    MemberOf("Factor13DayCode", 13, Factor13DayCode),
    MemberOf("Factor13MeetingDay", 13, Factor13MeetingDay),
};

}  // namespace

std::span<const Member> MeetingDayMembers() { return kMembers; }

}  // namespace kvl::alternatives
