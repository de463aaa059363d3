/*
 * Builds text codes for the course of a run by joining pieces of its record. Each of the four
 * members branches on the track first, because turf, dirt and the remaining tracks use different
 * layouts. Two members put a period digit in front, which PeriodDigit takes from rule tables by
 * racecourse and race date, and they share JumpCourse for the remaining tracks. The other two
 * start with a racecourse letter and group the bracket number on some tracks. std::nullopt means a
 * field failed to convert, while an empty text is a code of its own.
 */
#include "alternatives/course_codes.h"

#include <array>
#include <string>

#include "alternatives/shapes.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// The period digit of a racecourse: "1" inside the windows of one, "2" inside
// that of two, otherwise the last. A rule without windows needs no race date.
struct PeriodRule {
  std::string_view course;  // empty: every racecourse
  std::array<DateWindow, 2> one;
  DateWindow two;
  std::string_view otherwise;
};

// The start lies after the end, so IsWindow rejects it. It fills the unused window slots of a rule
// without making the rule depend on a date.
constexpr DateWindow kNever{1, 0};

constexpr bool IsWindow(DateWindow w) { return w.from <= w.to; }
constexpr bool HasWindows(const PeriodRule& rule) {
  return IsWindow(rule.one[0]) || IsWindow(rule.one[1]) || IsWindow(rule.two);
}

// With no real window, PeriodDigit returns `digit` before it converts the race date, so a bad date
// cannot fail these racecourses.
constexpr PeriodRule Always(std::string_view course, std::string_view digit) {
  return PeriodRule{course, {kNever, kNever}, kNever, digit};
}
// Gives "1" inside either window and "2" outside both; the "2" comes from `otherwise`, as the
// window for two stays unused.
constexpr PeriodRule Inside(std::string_view course, DateWindow a, DateWindow b = kNever) {
  return PeriodRule{course, {a, b}, kNever, "2"};
}

constexpr DateWindow k2005To2006{20050601, 20061231};

constexpr std::array kPeriodFlatTrack = {Inside("", k2005To2006, {20080101, 20110531})};

// There is no catch-all row here, so a racecourse other than "01" to "10" has no rule and the
// caller returns an empty text. Racecourse "09" has three periods: 20060601 gives "1", 20080601
// gives "2" and 20100601 gives "3".
constexpr std::array kPeriodTurf = {
    Always("01", "1"),
    Always("02", "1"),
    Inside("03", k2005To2006, {20080101, 20090531}),
    Inside("04", k2005To2006, {20080101, 20110531}),
    Inside("05", k2005To2006, {20080101, 20100101}),
    Inside("06", k2005To2006),
    Inside("07", k2005To2006, {20080101, 20120302}),
    Inside("08", {20050601, 20110531}),
    PeriodRule{"09", {DateWindow{20050601, 20061201}, kNever}, {20061202, 20090531}, "3"},
    Inside("10", k2005To2006, {20080101, 20110531}),
};

// The first match wins, so the catch-all must stay last; ahead of "07" and "09" it would hide
// their windows. It must also stay in the table, because the dirt branch uses the result without
// testing for a missing rule.
constexpr std::array kPeriodDirt = {
    Inside("07", k2005To2006, {20080101, 20120302}),
    Inside("09", {20050601, 20061201}),
    Always("", "1"),
};

constexpr DateWindow k2010To2011{20100101, 20110531};
constexpr DateWindow k2010To2012{20100101, 20120302};

constexpr std::array kRevisionFlatTrack = {Inside("", k2010To2011)};

// The window at "05" starts and ends on the same day. IsWindow accepts that, so this rule still
// needs a valid race date.
constexpr std::array kRevisionTurf = {
    Always("01", "1"),         Always("02", "1"),         Always("03", "2"),
    Inside("04", k2010To2011), Inside("05", {20100101, 20100101}), Always("06", "2"),
    Inside("07", k2010To2012), Inside("08", k2010To2011), Inside("09", {20080101, 20090531}),
    Inside("10", k2010To2011),
};

// The empty racecourse matches any run, which lets Factor02CourseRevision dereference the result
// directly.
constexpr std::array kRevisionDirtG = {Inside("", k2010To2012)};

// The race date as the number yyyymmdd.
std::optional<std::int32_t> RaceDate(const Runs& run) {
  // Joining the texts before converting, "2008" and "0531" to 20080531, gives numbers that sort in
  // date order and compare directly with the window bounds.
  return platform::ToInt32(std::string(run[ex::kRaceYear]) + std::string(run[ex::kRaceMonthDay]));
}

// The digit of the first rule for the run's racecourse, or no rule; the race
// date is converted only where a window is tested, and fails there.
std::optional<Code> PeriodDigit(std::span<const PeriodRule> rules, const Runs& run) {
  // Three results are possible: no rule (outer optional empty), a rule whose date failed (inner
  // Code empty), or a digit. Callers have to test the outer one first unless their table ends in a
  // catch-all.
  for (const PeriodRule& rule : rules) {
    if (!rule.course.empty() && rule.course != run[ex::kRacecourseCode]) continue;
    if (!HasWindows(rule)) return Code(std::string(rule.otherwise));
    const auto date = RaceDate(run);
    if (!date) return Code();
    if (InWindows(rule.one, *date)) return Code("1");
    if (InWindows(std::span(&rule.two, 1), *date)) return Code("2");
    return Code(std::string(rule.otherwise));
  }
  return std::nullopt;
}

// Racecourse letter: "01" .. "09" give "1" .. "9", "10" gives "A", any other "B".
constexpr std::array kCourseLetters = {
    Is("01", "1"), Is("02", "2"), Is("03", "3"), Is("04", "4"), Is("05", "5"),
    Is("06", "6"), Is("07", "7"), Is("08", "8"), Is("09", "9"), Is("10", "A"),
};
std::string CourseLetter(const Runs& run) { return std::string(TextLadder(kCourseLetters, run[ex::kRacecourseCode], "B")); }

// The jump course code both date members share.
std::string JumpCourse(const Runs& run) {
  const std::string_view distance = run[ex::kDistance];
  const std::string course(run[ex::kRacecourseCode]);
  // These three distances share one fixed distance and track part. At racecourse "06", "4100"
  // gives "3062880052", while "3350" on track "54" keeps its own parts and gives "3063350054".
  if (distance == "4100" || distance == "4250" || distance == "4260") return "3" + course + "28800" + "52";
  return "3" + course + std::string(First(distance, 3)) + "00" + std::string(run[ex::kTrackCode]);
}

// Compares the track as text, so a track that is not a number does not fail by itself, unlike in
// Factor02CourseRevision.
Code Factor02CoursePeriod(FactorContext& context) {
  Runs run(context);
  const std::string_view track = run[ex::kTrackCode];
  const std::string course(run[ex::kRacecourseCode]);
  std::string distance(First(run[ex::kDistance], 2));
  const std::string horse(run[ex::kHorseNumber]);
  if (track == "10" || Between(track, "11", "22")) {
    const auto digit = PeriodDigit(track == "10" ? std::span<const PeriodRule>(kPeriodFlatTrack) : kPeriodTurf, run);
    if (!digit) return "";
    if (!*digit) return std::nullopt;
    // Two digits of the distance normally go into the code, so "1800" and "1870" both give "18".
    // This case replaces the "10" of 1000 m at racecourse "01", but not on track "10".
    if (track != "10" && course == "01" && run[ex::kDistance] == "1000") distance = "33";
    return **digit + course + distance + std::string(track) + horse + std::string(run[ex::kCourseKind]);
  }
  if (Between(track, "23", "29")) {
    const auto digit = PeriodDigit(kPeriodDirt, run);
    // The catch-all of kPeriodDirt guarantees a rule, so the date is the one thing that can fail
    // here.
    if (!*digit) return std::nullopt;
    return **digit + course + distance + std::string(track) + horse + "1";
  }
  return JumpCourse(run);
}

// Dirt courses of the revision member: by racecourse and distance, the
// first row that fits, with the racecourse and track parts the value takes;
// an empty digit is G, the layout's period at "07", an empty track the run's own.
struct DirtCourse {
  std::string_view course;
  std::string_view distance;  // empty: any
  std::string_view digit;
  std::string_view coursePart;
  std::string_view track;
};
// Row order matters at "07": the 1400 row forces track "25", and the row after it takes the other
// distances with the run's own track. Swapped, the 1400 row would never be reached. A run at "03"
// over 1150 is coded with racecourse "06" and track "25".
constexpr std::array kRevisionDirt = {
    DirtCourse{"03", "1150", "1", "06", "25"}, DirtCourse{"04", "1200", "1", "04", "25"},
    DirtCourse{"05", "1600", "2", "07", "25"}, DirtCourse{"06", "1200", "1", "06", "25"},
    DirtCourse{"07", "1400", "", "07", "25"},  DirtCourse{"07", "", "", "07", ""},
    DirtCourse{"08", "1400", "1", "08", "25"}, DirtCourse{"09", "1400", "1", "09", "25"},
    DirtCourse{"09", "2000", "1", "09", "25"},
};

// Converts the track to a number first, so a track that does not convert fails before a branch is
// chosen. Unlike Factor02CoursePeriod, the turf and dirt codes hold no distance; it serves to pick
// special cases.
Code Factor02CourseRevision(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  const std::string course(run[ex::kRacecourseCode]);
  std::string track(run[ex::kTrackCode]);
  const std::string horse(run[ex::kHorseNumber]);
  const std::string kind(run[ex::kCourseKind]);
  if (*n == 10 || (*n >= 11 && *n <= 22)) {
    const auto digit = PeriodDigit(*n == 10 ? std::span<const PeriodRule>(kRevisionFlatTrack) : kRevisionTurf, run);
    if (!digit) return "";
    if (!*digit) return std::nullopt;
    // At "06" the 3600 m runs are coded as track "17", whichever of the tracks 11 to 22 they were
    // run on.
    if (*n != 10 && course == "06" && run[ex::kDistance] == "3600") track = "17";
    return **digit + course + track + horse + kind;
  }
  if (*n >= 23 && *n <= 29) {
    for (const DirtCourse& row : kRevisionDirt) {
      if (row.course != course || (!row.distance.empty() && row.distance != run[ex::kDistance])) continue;
      Code digit(std::string(row.digit));
      // An empty digit in the row asks for the dated rule. The test for failure comes after this,
      // since an empty text in `digit` still counts as a value.
      if (row.digit.empty()) digit = *PeriodDigit(kRevisionDirtG, run);
      if (!digit) return std::nullopt;
      return *digit + std::string(row.coursePart) + (row.track.empty() ? track : std::string(row.track)) + horse;
    }
    // Dirt runs that fit no row get a fixed "1" and their own racecourse and track, without
    // needing the race date.
    return "1" + course + track + horse;
  }
  return JumpCourse(run);
}

constexpr std::array<IntStep, 1> kFrameGroup = {IntStep{1, 4, "1"}};
// Brackets 1 to 3 and 4 to 6 form two groups; the "3" passed at the call takes the rest.
constexpr std::array<IntStep, 2> kGateGroup = {IntStep{1, 3, "1"}, IntStep{4, 6, "2"}};

Code Factor02FrameCode(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  const std::string letter = CourseLetter(run);
  const std::string track(run[ex::kTrackCode]);
  const auto weekday = platform::ToInt16(run[ex::kWeekdayCode]);
  if (!weekday) return std::nullopt;
  // Weekdays 1 and 2 keep their own text and the others merge into "3". The weekday is converted
  // on every track, so a bad one fails the code even where no bracket is used.
  const std::string w = (*weekday == 1 || *weekday == 2) ? std::string(run[ex::kWeekdayCode]) : "3";
  const bool flatTrack = *n == 10 || *n == 11 || *n == 12 || *n == 17 || *n == 18;
  // The remaining tracks, jumps among them, return before the bracket is read, so a bad bracket
  // cannot fail them.
  if (!flatTrack && *n != 21 && *n != 22 && !(*n >= 23 && *n <= 29)) return letter + track + w;
  const auto bracket = platform::ToInt16(run[ex::kBracketNumber]);
  if (!bracket) return std::nullopt;
  const std::string head = letter + w + std::string(IntLadder(kFrameGroup, *bracket, "2"));
  if (flatTrack) return head + track;
  // Tracks 21 and 22 are written as 17 and 18 and so share the codes of those tracks. At
  // racecourse "05", weekday "1", bracket 3 and track 21 give "51117". Tracks 23 to 29 return the
  // head without a track and are not told apart.
  if (*n == 21) return head + "17";
  if (*n == 22) return head + "18";
  return head;
}

Code Factor02CourseCode(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  const std::string letter = CourseLetter(run);
  const std::string weekday(run[ex::kWeekdayCode]);
  const std::string bracket(run[ex::kBracketNumber]);
  const std::string kind(run[ex::kCourseKind]);
  const std::string meeting(Last(run[ex::kMeetingNumber], 1));
  const std::string e(First(run[ex::kDistance], 2));
  // Track 10 and the dirt tracks use the bracket as plain text. It is converted further down, for
  // the tracks that group it, so a bad bracket fails those alone.
  if (*n == 10) return letter + weekday + bracket + kind + meeting;
  if (*n >= 23 && *n <= 29)
    return letter + bracket + std::string(run[ex::kDistance]) + std::string(run[ex::kMeetingNumber]) + weekday;
  if (*n != 11 && *n != 12 && *n != 17 && *n != 18 && *n != 21)
    return letter + std::string(First(run[ex::kDistance], 3)) + std::string(run[ex::kTrackCode]);
  const auto gate = platform::ToInt16(run[ex::kBracketNumber]);
  if (!gate) return std::nullopt;
  const std::string r(IntLadder(kGateGroup, *gate, "3"));
  // Here the gate group stands before the weekday and a fixed "1" follows; track 18 puts the "1"
  // first, then weekday and group. Both are one character longer than the general form below, so
  // the order of the parts is part of the code.
  if (*n == 11 && run[ex::kRacecourseCode] == "04") return letter + r + weekday + "1" + e + kind + meeting;
  if (*n == 18) return letter + "1" + weekday + r + e + kind + meeting;
  return letter + weekday + r + e + kind + meeting;
}

constexpr std::array kMembers = {
    MemberOf("Factor02CoursePeriod", 2, Factor02CoursePeriod),
    MemberOf("Factor02CourseRevision", 2, Factor02CourseRevision),
    MemberOf("Factor02FrameCode", 2, Factor02FrameCode),
    MemberOf("Factor02CourseCode", 2, Factor02CourseCode),
};

}  // namespace

std::span<const Member> CourseCodeMembers() { return kMembers; }

}  // namespace kvl::alternatives
