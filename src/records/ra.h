// RaRecord, the race record: 1272 bytes, stored as delivered.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::ra {

// Lays out the race record as compile-time row tables, so byte offsets follow from the order and
// widths of the rows instead of being typed in. The element tables nest into kRows, and kRows
// yields the lengths, the field count, the flattened leaves and the layout that cutting and
// building share. The named fields and indexed helpers look up the same kRows, so they shift with
// it when a row changes. The static_asserts then pin the results to fixed numbers, and a table
// that drifts from them stops the build.
inline constexpr auto kRaceInfoElement = std::to_array<Row>({
    Leaf("WeekdayCode", 1),
    Leaf("SpecialRaceNumber", 4),
    Leaf("RaceName", 60),
    Leaf("RaceSubtitle", 60),
    Leaf("RaceNameParenthetical", 60),
    Leaf("RaceNameLatin", 120),
    Leaf("RaceSubtitleLatin", 120),
    Leaf("RaceNameParentheticalLatin", 120),
    Leaf("RaceShortNameLong", 20),
    Leaf("RaceShortNameMedium", 12),
    Leaf("RaceShortNameShort", 6),
    Leaf("RaceNameKind", 1),
    Leaf("EditionNumber", 3),
});

// The row order is also the index order of AgeConditionCode, which picks a row's name by position,
// so moving a row changes what k means there.
inline constexpr auto kAgeConditionCodesElement = std::to_array<Row>({
    Leaf("AgeCondition2yo", 3),
    Leaf("AgeCondition3yo", 3),
    Leaf("AgeCondition4yo", 3),
    Leaf("AgeCondition5yoUp", 3),
    Leaf("AgeConditionYoungest", 3),
});

// Takes 21 bytes: 2 + 3 + 1 for the leaves and 15 for the nested age codes. The nesting is why an
// age code needs a path of three names.
inline constexpr auto kRaceConditionsElement = std::to_array<Row>({
    Leaf("RaceTypeCode", 2),
    Leaf("RaceSymbolCode", 3),
    Leaf("WeightRuleCode", 1),
    Group("AgeConditionCodes", 1, kAgeConditionCodesElement),
});

// With a single row, element k of a money group is the amount itself, so the lookups stop at the
// index and name no leaf. Amounts sit 8 bytes apart.
inline constexpr std::array<Row, 1> kAmountElement = {Leaf("Amount", 8)};

inline constexpr auto kWeatherAndGoingElement = std::to_array<Row>({
    Leaf("WeatherCode", 1),
    Leaf("TurfGoingCode", 1),
    Leaf("DirtGoingCode", 1),
});

inline constexpr std::array<Row, 1> kLapTimeElement = {Leaf("LapTime", 3)};

// One element is 1 + 1 + 70 = 72 bytes, the step between corners in the helpers below.
inline constexpr auto kCornerPassingElement = std::to_array<Row>({
    Leaf("CornerNumber", 1),
    Leaf("LapCount", 1),
    Leaf("PassingOrder", 70),
});

// The rows the expanded record shares with the race: the grade and
// conditions, and the course through the corner passings.
inline constexpr auto kGradeAndConditionsRows = std::to_array<Row>({
    Leaf("GradeCode", 1),
    Leaf("GradeCodeBefore", 1),
    Group("RaceConditions", 1, kRaceConditionsElement),
});

// Row order is byte order. The groups holding earlier money are shorter than the current ones, 5
// against 7 for prizes and 3 against 5 for added money, so an index valid for one may be out of
// range for the other.
inline constexpr auto kCourseAndRunningRows = std::to_array<Row>({
    Leaf("Distance", 4),
    Leaf("DistanceBefore", 4),
    Leaf("TrackCode", 2),
    Leaf("TrackCodeBefore", 2),
    Leaf("CourseKind", 2),
    Leaf("CourseKindBefore", 2),
    Group("PrizeMoney", 7, kAmountElement),
    Group("PrizeMoneyBefore", 5, kAmountElement),
    Group("AddedMoney", 5, kAmountElement),
    Group("AddedMoneyBefore", 3, kAmountElement),
    Leaf("PostTime", 4),
    Leaf("PostTimeBefore", 4),
    Leaf("RegisteredCount", 2),
    Leaf("StarterCount", 2),
    Leaf("FinisherCount", 2),
    Group("WeatherAndGoing", 1, kWeatherAndGoingElement),
    Group("LapTimes", 25, kLapTimeElement),
    Leaf("JumpMileTime", 4),
    Leaf("RaceFirst3FurlongTime", 3),
    Leaf("RaceFirst4FurlongTime", 3),
    Leaf("RaceLast3FurlongTime", 3),
    Leaf("RaceLast4FurlongTime", 3),
    Group("CornerPassing", 4, kCornerPassingElement),
});

// ConditionName lies between the two shared runs, which is why they are separate tables. The parts
// add up as 27 bytes of ids, 587 of race info, 23 of grade and conditions, 60 of condition name,
// 572 of course and running, and 3 at the end: 1272.
inline constexpr auto kRows = Concat(
    std::to_array<Row>({
        Group("RecordId", 1, kRecordId),
        Group("RaceId", 1, kRaceId),
        Group("RaceInfo", 1, kRaceInfoElement),
    }),
    kGradeAndConditionsRows,
    std::to_array<Row>({
        Leaf("ConditionName", 60),
    }),
    kCourseAndRunningRows,
    std::to_array<Row>({
        Leaf("CourseRecordFlag", 1),
        Leaf("RecordEnd", 2),
    }));

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
// Counts leaves after the groups are repeated, not rows: LapTimes alone adds 25, and CornerPassing
// adds 4 x 3 = 12.
inline constexpr int kFieldCount = FieldCount(kRows);
// Both lengths agree because no row in this table is narrowed.
static_assert(kLength == 1272 && kDeliveredLength == 1272 && kFieldCount == 113);

// The count is a template argument, so kFieldCount must be a constant known before this line.
inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
// The delivered length goes before the stored one. Swapping them would go unnoticed here, where
// both are 1272, but not in a record with narrowed rows.
inline constexpr Layout kLayout{"RA", kDeliveredLength, kLength, kLeaves};

// Fields the steps read.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
// From here on the name hides the shared row table kRaceId inside this namespace. kRows uses that
// table, so it has to stay above this line.
inline constexpr Field kRaceId = Find(kRows, "RaceId");
inline constexpr Field kRaceYear = Find(kRows, "RaceId", "RaceYear");
inline constexpr Field kRaceMonthDay = Find(kRows, "RaceId", "RaceMonthDay");
inline constexpr Field kRacecourseCode = Find(kRows, "RaceId", "RacecourseCode");
inline constexpr Field kMeetingNumber = Find(kRows, "RaceId", "MeetingNumber");
inline constexpr Field kDayNumber = Find(kRows, "RaceId", "DayNumber");
inline constexpr Field kRaceNumber = Find(kRows, "RaceId", "RaceNumber");
inline constexpr Field kWeekdayCode = Find(kRows, "RaceInfo", "WeekdayCode");
inline constexpr Field kRaceName = Find(kRows, "RaceInfo", "RaceName");
inline constexpr Field kGradeCode = Find(kRows, "GradeCode");
inline constexpr Field kGradeCodeBefore = Find(kRows, "GradeCodeBefore");
// Covers the whole 21-byte group, age codes included; the fields that follow are slices of it.
inline constexpr Field kRaceConditions = Find(kRows, "RaceConditions");
inline constexpr Field kRaceTypeCode = Find(kRows, "RaceConditions", "RaceTypeCode");
inline constexpr Field kRaceSymbolCode = Find(kRows, "RaceConditions", "RaceSymbolCode");
inline constexpr Field kWeightRuleCode = Find(kRows, "RaceConditions", "WeightRuleCode");
inline constexpr Field kAgeConditionCodes = Find(kRows, "RaceConditions", "AgeConditionCodes");
// Code k in the order 2-year-olds, 3, 4, 5 and up, youngest admitted.
constexpr Field AgeConditionCode(int k) {
  // k must be 0 to 4, as it indexes the five-row table directly; a negative k would turn into a
  // huge index.
  const auto at = static_cast<std::size_t>(k);
  // The name at position k completes the path, so AgeConditionCode(4) looks up
  // AgeConditionYoungest and lands on 622 + 4 x 3 = 634.
  return Find(kRows, "RaceConditions", "AgeConditionCodes", kAgeConditionCodesElement[at].name);
}
inline constexpr Field kConditionName = Find(kRows, "ConditionName");
inline constexpr Field kDistance = Find(kRows, "Distance");
inline constexpr Field kDistanceBefore = Find(kRows, "DistanceBefore");
inline constexpr Field kTrackCode = Find(kRows, "TrackCode");
inline constexpr Field kTrackCodeBefore = Find(kRows, "TrackCodeBefore");
inline constexpr Field kCourseKind = Find(kRows, "CourseKind");
inline constexpr Field kCourseKindBefore = Find(kRows, "CourseKindBefore");
// k runs from 0 to 6, at 713 + 8k.
constexpr Field PrizeMoney(int k) { return Find(kRows, "PrizeMoney", k); }
// Only five amounts here, so k stops at 4.
constexpr Field PrizeMoneyBefore(int k) { return Find(kRows, "PrizeMoneyBefore", k); }
constexpr Field AddedMoney(int k) { return Find(kRows, "AddedMoney", k); }
// Only three amounts here, so k stops at 2.
constexpr Field AddedMoneyBefore(int k) { return Find(kRows, "AddedMoneyBefore", k); }
inline constexpr Field kPostTime = Find(kRows, "PostTime");
inline constexpr Field kPostTimeBefore = Find(kRows, "PostTimeBefore");
inline constexpr Field kRegisteredCount = Find(kRows, "RegisteredCount");
inline constexpr Field kStarterCount = Find(kRows, "StarterCount");
inline constexpr Field kFinisherCount = Find(kRows, "FinisherCount");
inline constexpr Field kWeatherCode = Find(kRows, "WeatherAndGoing", "WeatherCode");
inline constexpr Field kTurfGoingCode = Find(kRows, "WeatherAndGoing", "TurfGoingCode");
inline constexpr Field kDirtGoingCode = Find(kRows, "WeatherAndGoing", "DirtGoingCode");
// k runs from 0 to 24, at 890 + 3k; the last lap starts at 890 + 72 = 962.
constexpr Field LapTime(int k) { return Find(kRows, "LapTimes", k); }
inline constexpr Field kJumpMileTime = Find(kRows, "JumpMileTime");
inline constexpr Field kRaceFirst3FurlongTime = Find(kRows, "RaceFirst3FurlongTime");
inline constexpr Field kRaceFirst4FurlongTime = Find(kRows, "RaceFirst4FurlongTime");
inline constexpr Field kRaceLast3FurlongTime = Find(kRows, "RaceLast3FurlongTime");
inline constexpr Field kRaceLast4FurlongTime = Find(kRows, "RaceLast4FurlongTime");
// All four corners as one run of 4 x 72 = 288 bytes, for use without an index.
inline constexpr Field kCornerPassing = Find(kRows, "CornerPassing");
constexpr Field CornerNumber(int k) { return Find(kRows, "CornerPassing", k, "CornerNumber"); }
constexpr Field CornerLapCount(int k) { return Find(kRows, "CornerPassing", k, "LapCount"); }
// k runs from 0 to 3. The order text follows two one-byte leaves, so it starts at 983 + 72k, which
// gives 1199 for k = 3.
constexpr Field PassingOrder(int k) { return Find(kRows, "CornerPassing", k, "PassingOrder"); }
inline constexpr Field kCourseRecordFlag = Find(kRows, "CourseRecordFlag");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kRaceYear == Field{11, 4} && kRaceMonthDay == Field{15, 4} && kRacecourseCode == Field{19, 2});
static_assert(kRaceNumber == Field{25, 2} && kWeekdayCode == Field{27, 1});
// The edition number's 3 bytes at 611 end at 614, exactly where the grade code must begin.
static_assert(Find(kRows, "RaceInfo") == Field{27, 587} && Find(kRows, "RaceInfo", "EditionNumber").offset == 611);
static_assert(kGradeCode.offset == 614 && kGradeCodeBefore.offset == 615 && kRaceConditions == Field{616, 21});
static_assert(kRaceTypeCode == Field{616, 2} && kRaceSymbolCode == Field{618, 3} && kWeightRuleCode == Field{621, 1});
static_assert(kAgeConditionCodes == Field{622, 15} && AgeConditionCode(0) == Field{622, 3});
static_assert(AgeConditionCode(4) == Field{634, 3});
static_assert(kConditionName.offset == 637 && kDistance == Field{697, 4} && kTrackCode == Field{705, 2});
static_assert(kCourseKindBefore == Field{711, 2});
static_assert(PrizeMoney(0) == Field{713, 8} && PrizeMoneyBefore(0).offset == 769);
// The last earlier amount ends at 865 + 8 = 873, the start of the post time, which checks all four
// money groups at once.
static_assert(AddedMoney(0).offset == 809 && AddedMoneyBefore(2) == Field{865, 8});
static_assert(kPostTime == Field{873, 4} && kRegisteredCount.offset == 881 && kFinisherCount.offset == 885);
static_assert(kWeatherCode.offset == 887 && kDirtGoingCode.offset == 889);
static_assert(LapTime(0) == Field{890, 3} && LapTime(24).offset == 962 && kJumpMileTime == Field{965, 4});
static_assert(kRaceLast4FurlongTime == Field{978, 3} && kCornerPassing == Field{981, 288});
static_assert(CornerNumber(0).offset == 981 && CornerLapCount(1).offset == 1054 && PassingOrder(0).offset == 983);
static_assert(PassingOrder(3) == Field{1199, 70} && kCourseRecordFlag == Field{1269, 1});
// 1270 + 2 = 1272, so the end marker closes the record with no bytes left over.
static_assert(kRecordEnd == Field{1270, 2});

}  // namespace kvl::records::ra

namespace kvl::records {
// Cuts with the same layout that BuildRaRecord uses, so the field list follows the leaf order of
// ra::kRows. Lists of other record kinds have other leaves and do not fit.
inline void CutRaRecord(std::string_view record, FieldList& RaFields) { Cut(ra::kLayout, record, RaFields); }
inline void BuildRaRecord(const FieldList& RaFields, std::string& RaRec) { Build(ra::kLayout, RaFields, RaRec); }
}  // namespace kvl::records
