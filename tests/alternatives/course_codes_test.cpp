/*
 * Checks four members that code a race's racecourse, track, date, distance and gate, by evaluating
 * them on one-record horses and comparing the whole text. Cases start from a shared list of fields
 * and add what they vary; a later field overwrites an earlier one, so a case can replace a
 * default. The fixture writes the list into a blank record, so a field left out stays blank, and
 * the tests use that to show which conversions a member reaches. An empty expected text is a code
 * in its own right, distinct from Fails().
 */
#include "alternatives/course_codes.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace kvl::alternatives::testing {
namespace {

class CourseCodes : public AlternativesTest {};

// Holds neither a track code nor a race date. A default date added here would break the cases
// below that expect a failure on a blank date.
const Fields kFlat = {{ex::kRacecourseCode, "05"}, {ex::kDistance, "1800"}, {ex::kHorseNumber, "07"},
                      {ex::kCourseKind, "A1"}};

// Splits a yyyymmdd text over the two record fields, 20100601 into 2010 and 0601. The date is
// appended last, so it wins over one already in more. The result holds views into date, so that
// text must outlive it, as the literals used here do.
Fields Dated(std::string_view date, const Fields& more) {
  return With(more, {{ex::kRaceYear, date.substr(0, 4)}, {ex::kRaceMonthDay, date.substr(4, 4)}});
}

// On the flat the period code reads as digit, racecourse, distance, track, horse number and course
// kind: 1 05 18 10 07 A1 for 1800 on track 10. Distance 1000 at racecourse 01 codes as 33. The two
// cases of 2 and 3 March 2012 pin both sides of one window's edge. The revision code has no
// distance, but distance can change its track: at racecourse 07, track 24 codes as 25 for 1400 and
// stays 24 for 1800.
TEST_F(CourseCodes, PeriodDigitFollowsTheDateWindowsOfEachRacecourse) {
  ExpectCodes({
      {"Factor02CoursePeriod", Dated("20100601", With(kFlat, {{ex::kTrackCode, "10"}})), "105181007A1"},
      {"Factor02CoursePeriod", Dated("20070601", With(kFlat, {{ex::kTrackCode, "10"}})), "205181007A1"},
      {"Factor02CoursePeriod", Dated("20070601", With(kFlat, {{ex::kRacecourseCode, "01"}, {ex::kTrackCode, "11"},
                                                               {ex::kDistance, "1000"}})), "101331107A1"},
      {"Factor02CoursePeriod", Dated("20070601", With(kFlat, {{ex::kRacecourseCode, "11"}, {ex::kTrackCode, "15"}})), ""},
      {"Factor02CoursePeriod", Dated("20050601", With(kFlat, {{ex::kRacecourseCode, "09"}, {ex::kTrackCode, "15"}})), "109181507A1"},
      {"Factor02CoursePeriod", Dated("20061202", With(kFlat, {{ex::kRacecourseCode, "09"}, {ex::kTrackCode, "15"}})), "209181507A1"},
      {"Factor02CoursePeriod", Dated("20090601", With(kFlat, {{ex::kRacecourseCode, "09"}, {ex::kTrackCode, "15"}})), "309181507A1"},
      // Dirt takes "1" for the course kind; "07" has its own windows.
      {"Factor02CoursePeriod", Dated("20120302", With(kFlat, {{ex::kRacecourseCode, "07"}, {ex::kTrackCode, "24"}})), "1071824071"},
      {"Factor02CoursePeriod", Dated("20120303", With(kFlat, {{ex::kRacecourseCode, "07"}, {ex::kTrackCode, "24"}})), "2071824071"},
      // A shorter text sorts lower: "1 " is below "11" and codes as jumps.
      {"Factor02CoursePeriod", With(kFlat, {{ex::kTrackCode, "1 "}}), "305180001 "},
      {"Factor02CourseRevision", With(kFlat, {{ex::kRacecourseCode, "03"}, {ex::kTrackCode, "25"},
                                              {ex::kDistance, "1150"}}), "1062507"},
      {"Factor02CourseRevision", Dated("20110531", With(kFlat, {{ex::kRacecourseCode, "07"}, {ex::kTrackCode, "24"},
                                                                 {ex::kDistance, "1400"}})), "1072507"},
      {"Factor02CourseRevision", Dated("20090101", With(kFlat, {{ex::kRacecourseCode, "07"}, {ex::kTrackCode, "24"}})), "2072407"},
      {"Factor02CourseRevision", Dated("20100101", With(kFlat, {{ex::kTrackCode, "11"}})), "1051107A1"},
      {"Factor02CourseRevision", Dated("20100102", With(kFlat, {{ex::kTrackCode, "11"}})), "2051107A1"},
      {"Factor02CourseRevision", With(kFlat, {{ex::kRacecourseCode, "06"}, {ex::kTrackCode, "18"},
                                              {ex::kDistance, "3600"}}), "2061707A1"},
      {"Factor02CourseRevision", With(kFlat, {{ex::kRacecourseCode, "11"}, {ex::kTrackCode, "18"}}), ""},
  });
}

// The jump code reads as 3, racecourse, distance in four digits, 0 and track. Distance 4250 codes
// as 2880, giving 3 05 2880 0 52, while 3110 stays as it is. The race date is blank in these
// cases, so they also show that neither member needs it over jumps.
TEST_F(CourseCodes, BothDateMembersCodeJumpsByDistance) {
  for (const char* member : {"Factor02CoursePeriod", "Factor02CourseRevision"})
    ExpectCodes({
        {member, With(kFlat, {{ex::kTrackCode, "51"}, {ex::kDistance, "4250"}}), "3052880052"},
        {member, With(kFlat, {{ex::kTrackCode, "54"}, {ex::kDistance, "3110"}}), "3053110054"},
    });
}

// In the frame code for track 10 the third digit groups the bracket: 3 gives 1, while 8 and 0 both
// give 2. Weekday 6 codes as 3 and track 21 as 17, so the dirt case reads 5 3 1 17.
TEST_F(CourseCodes, FrameAndCourseCodesGroupTheGate) {
  const Fields frame = {{ex::kRacecourseCode, "05"}, {ex::kWeekdayCode, "1"}, {ex::kBracketNumber, "3"}};
  const Fields course = {{ex::kRacecourseCode, "04"}, {ex::kWeekdayCode, "5"}, {ex::kBracketNumber, "5"},
                         {ex::kDistance, "2400"}, {ex::kCourseKind, "B2"}, {ex::kMeetingNumber, "12"}};
  ExpectCodes({
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "10"}}), "51110"},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "10"}, {ex::kBracketNumber, "8"}}), "51210"},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "10"}, {ex::kBracketNumber, "0"}}), "51210"},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "13"}}), "5131"},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "21"}, {ex::kWeekdayCode, "6"}}), "53117"},
      {"Factor02CourseCode", With(course, {{ex::kTrackCode, "11"}}), "425124B22"},
      {"Factor02CourseCode", With(course, {{ex::kTrackCode, "22"}}), "424022"},
      {"Factor02CourseCode", With(course, {{ex::kTrackCode, "12"}}), "45224B22"},
      {"Factor02CourseCode", With(course, {{ex::kTrackCode, "25"}}), "4524001" "25"},
  });
}

// A text that is no number fails the member only on a branch that converts it. A blank bracket
// number fails the frame code on track 10 but not on 13, and the course code on track 11 but not
// on 10. Moving a conversion ahead of its branch would turn these codes into failures.
TEST_F(CourseCodes, ConversionsFailOnlyWhereTheyAreReached) {
  // Distance, course kind and meeting number stay blank here, which is why the course code for
  // track 10 ends in four blanks instead of failing.
  const Fields frame = {{ex::kRacecourseCode, "05"}, {ex::kWeekdayCode, "1"}, {ex::kBracketNumber, "3"}};
  ExpectCodes({
      {"Factor02CourseRevision", With(kFlat, {{ex::kTrackCode, "  "}}), Fails()},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "x1"}}), Fails()},
      {"Factor02CourseCode", With(frame, {{ex::kTrackCode, "  "}}), Fails()},
      // The period member classes by text: a blank track is a jump code.
      {"Factor02CoursePeriod", With(kFlat, {{ex::kTrackCode, "  "}}), "30518000  "},
      // The race date is formed only where a window is tested.
      {"Factor02CoursePeriod", With(kFlat, {{ex::kTrackCode, "10"}}), Fails()},
      {"Factor02CoursePeriod", With(kFlat, {{ex::kRacecourseCode, "01"}, {ex::kTrackCode, "11"}}), "101181107A1"},
      {"Factor02CourseRevision", With(kFlat, {{ex::kRacecourseCode, "07"}, {ex::kTrackCode, "24"}}), Fails()},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "10"}, {ex::kWeekdayCode, " "}}), Fails()},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "10"}, {ex::kBracketNumber, " "}}), Fails()},
      {"Factor02FrameCode", With(frame, {{ex::kTrackCode, "13"}, {ex::kBracketNumber, " "}}), "5131"},
      {"Factor02CourseCode", With(frame, {{ex::kTrackCode, "11"}, {ex::kBracketNumber, " "}}), Fails()},
      {"Factor02CourseCode", With(frame, {{ex::kTrackCode, "10"}, {ex::kBracketNumber, " "}}), "51    "},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
