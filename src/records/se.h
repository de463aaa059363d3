// SeRecord, the race-entry record: 555 bytes, stored as delivered.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::se {

// Lays out one horse's entry in a race, from its keys through the ride and result to the rivals
// and the predicted time. The rows come in several tables because the expanded record reuses some
// runs of them, and Concat joins these with the rows that belong to the entry alone. Lengths,
// leaves, layout and named fields are then all derived from the joined kRows. Besides single
// fields there are spans worked out from their neighbours, which hold only while the rows between
// them stay together.
inline constexpr auto kRivalHorseElement = std::to_array<Row>({
    Leaf("HorseId", 10),
    Leaf("HorseName", 36),
});

// The rows the expanded record shares with the entry: its opening run,
// the horse's codes, the weight and jockey, the ride and its result.
inline constexpr auto kEntryKeyRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Group("RaceId", 1, kRaceId),
    Leaf("BracketNumber", 1),
    Leaf("HorseNumber", 2),
    Leaf("HorseId", 10),
});

// These 6 bytes, 76 to 81, end just before HorseAge, which is not part of the shared run.
inline constexpr auto kHorseCodeRows = std::to_array<Row>({
    Leaf("HorseSymbolCode", 2),
    Leaf("SexCode", 1),
    Leaf("BreedCode", 1),
    Leaf("CoatColorCode", 2),
});

// Must be followed directly by kRideAndResultRows in kRows: JockeyCode at 296 then ends at 301,
// where JockeyCodeBefore starts.
inline constexpr auto kWeightAndJockeyRows = std::to_array<Row>({
    Leaf("WeightCarried", 3),
    Leaf("WeightCarriedBefore", 3),
    Leaf("BlinkerCode", 1),
    Leaf("Reserved", 1),
    Leaf("JockeyCode", 5),
});

// The first and last rows here bound the kRideAndResult span, so a row added outside them would
// fall out of that copy. The two reserved rows hold 6 bytes in place; without them the closing
// times would move forward from 387 and 390.
inline constexpr auto kRideAndResultRows = std::to_array<Row>({
    Leaf("JockeyCodeBefore", 5),
    Leaf("JockeyShortName", 8),
    Leaf("JockeyShortNameBefore", 8),
    Leaf("ApprenticeCode", 1),
    Leaf("ApprenticeCodeBefore", 1),
    Leaf("BodyWeight", 3),
    Leaf("BodyWeightChangeSign", 1),
    Leaf("BodyWeightChange", 3),
    Leaf("AbnormalityCode", 1),
    Leaf("ArrivalOrder", 2),
    Leaf("FinalOrder", 2),
    Leaf("DeadHeatCode", 1),
    Leaf("DeadHeatCount", 1),
    Leaf("FinishTime", 4),
    Leaf("MarginCode", 3),
    Leaf("MarginCodePlus", 3),
    Leaf("MarginCodePlusPlus", 3),
    Leaf("Corner1Order", 2),
    Leaf("Corner2Order", 2),
    Leaf("Corner3Order", 2),
    Leaf("Corner4Order", 2),
    Leaf("WinOdds", 4),
    Leaf("WinPopularity", 2),
    Leaf("WonPrizeMoney", 8),
    Leaf("WonAddedMoney", 8),
    Leaf("Reserved", 3),
    Leaf("Reserved", 3),
    Leaf("HorseLast4FurlongTime", 3),
    Leaf("HorseLast3FurlongTime", 3),
});

// The name Reserved occurs four times in the joined table, with widths 60, 1, 3 and 3, so it does
// not single out one field. That is why the byte after the blinker code is located through its
// neighbours instead.
inline constexpr auto kRows = Concat(
    kEntryKeyRows,
    std::to_array<Row>({
        Leaf("HorseName", 36),
    }),
    kHorseCodeRows,
    std::to_array<Row>({
        Leaf("HorseAge", 2),
        Leaf("EastWestCode", 1),
        Leaf("TrainerCode", 5),
        Leaf("TrainerShortName", 8),
        Leaf("OwnerCode", 6),
        Leaf("OwnerName", 64),
        Leaf("RacingColours", 60),
        Leaf("Reserved", 60),
    }),
    kWeightAndJockeyRows, kRideAndResultRows,
    std::to_array<Row>({
        Group("RivalHorses", 3, kRivalHorseElement),
        Leaf("TimeDifference", 4),
        Leaf("CourseRecordFlag", 1),
        Leaf("PredictionKind", 1),
        Leaf("PredictedTime", 5),
        Leaf("PredictedErrorPlus", 4),
        Leaf("PredictedErrorMinus", 4),
        Leaf("PredictedOrder", 2),
        Leaf("RunningStyleJudgement", 1),
        Leaf("RecordEnd", 2),
    }));

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// The count of 76 includes repeats, such as 3 x 2 = 6 leaves for the rivals. The equal lengths
// show that nothing is narrowed on storing.
static_assert(kLength == 555 && kDeliveredLength == 555 && kFieldCount == 76);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
// Takes the delivered length first, then the stored one, as the other records do.
inline constexpr Layout kLayout{"SE", kDeliveredLength, kLength, kLeaves};

// Fields the steps read.
inline constexpr Field kRecordId = Find(kRows, "RecordId");
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
// Hides the shared row table of the same name from here on, as kRecordId above does with its own,
// so kRows must be defined before both.
inline constexpr Field kRaceId = Find(kRows, "RaceId");
inline constexpr Field kRaceYear = Find(kRows, "RaceId", "RaceYear");
inline constexpr Field kRaceMonthDay = Find(kRows, "RaceId", "RaceMonthDay");
inline constexpr Field kRacecourseCode = Find(kRows, "RaceId", "RacecourseCode");
inline constexpr Field kMeetingNumber = Find(kRows, "RaceId", "MeetingNumber");
inline constexpr Field kDayNumber = Find(kRows, "RaceId", "DayNumber");
inline constexpr Field kRaceNumber = Find(kRows, "RaceId", "RaceNumber");
inline constexpr Field kBracketNumber = Find(kRows, "BracketNumber");
inline constexpr Field kHorseNumber = Find(kRows, "HorseNumber");
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kHorseName = Find(kRows, "HorseName");
inline constexpr Field kHorseSymbolCode = Find(kRows, "HorseSymbolCode");
inline constexpr Field kSexCode = Find(kRows, "SexCode");
inline constexpr Field kBreedCode = Find(kRows, "BreedCode");
inline constexpr Field kCoatColorCode = Find(kRows, "CoatColorCode");
inline constexpr Field kEastWestCode = Find(kRows, "EastWestCode");
inline constexpr Field kTrainerCode = Find(kRows, "TrainerCode");
inline constexpr Field kOwnerCode = Find(kRows, "OwnerCode");
inline constexpr Field kRacingColours = Find(kRows, "RacingColours");
inline constexpr Field kWeightCarried = Find(kRows, "WeightCarried");
inline constexpr Field kWeightCarriedBefore = Find(kRows, "WeightCarriedBefore");
inline constexpr Field kBlinkerCode = Find(kRows, "BlinkerCode");
inline constexpr Field kJockeyCode = Find(kRows, "JockeyCode");
// The reserved byte between them is copied along with its neighbours.
inline constexpr Field kReservedAfterBlinker{kBlinkerCode.end(), kJockeyCode.offset - kBlinkerCode.end()};
inline constexpr Field kJockeyCodeBefore = Find(kRows, "JockeyCodeBefore");
inline constexpr Field kAbnormalityCode = Find(kRows, "AbnormalityCode");
inline constexpr Field kArrivalOrder = Find(kRows, "ArrivalOrder");
inline constexpr Field kFinalOrder = Find(kRows, "FinalOrder");
inline constexpr Field kFinishTime = Find(kRows, "FinishTime");
// Only the first of three margin codes in a row; the other two follow at 345 and 348.
inline constexpr Field kMarginCode = Find(kRows, "MarginCode");
// Here the 4-furlong time comes before the 3-furlong one, the reverse of the closing times in the
// race record, so the two pairs cannot be copied across as one block.
inline constexpr Field kHorseLast4FurlongTime = Find(kRows, "HorseLast4FurlongTime");
inline constexpr Field kHorseLast3FurlongTime = Find(kRows, "HorseLast3FurlongTime");
// JockeyCodeBefore through HorseLast3FurlongTime, which the expanded record
// copies as one run.
inline constexpr Field kRideAndResult{kJockeyCodeBefore.offset,
                                      kHorseLast3FurlongTime.end() - kJockeyCodeBefore.offset};
// k runs from 0 to 2. One rival takes 10 + 36 = 46 bytes, so the ids start at 393, 439 and 485.
constexpr Field RivalHorseId(int k) { return Find(kRows, "RivalHorses", k, "HorseId"); }
// Starts 10 bytes into the rival's element: for k = 2 that is 393 + 92 + 10 = 495.
constexpr Field RivalHorseName(int k) { return Find(kRows, "RivalHorses", k, "HorseName"); }
inline constexpr Field kTimeDifference = Find(kRows, "TimeDifference");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kRaceYear == Field{11, 4} && kRaceMonthDay == Field{15, 4} && kRacecourseCode == Field{19, 2});
static_assert(kMeetingNumber == Field{21, 2} && kDayNumber == Field{23, 2} && kRaceNumber == Field{25, 2});
// Bracket, horse number and horse id adjoin: 27 + 1 = 28 and 28 + 2 = 30.
static_assert(kBracketNumber == Field{27, 1} && kHorseNumber == Field{28, 2} && kHorseId == Field{30, 10});
static_assert(kHorseName == Field{40, 36} && kHorseSymbolCode.offset == 76 && kSexCode.offset == 78);
static_assert(kBreedCode.offset == 79 && kCoatColorCode.offset == 80 && kEastWestCode.offset == 84);
static_assert(kTrainerCode == Field{85, 5} && kOwnerCode == Field{98, 6} && kRacingColours == Field{168, 60});
static_assert(kWeightCarried == Field{288, 3} && kWeightCarriedBefore.offset == 291 && kBlinkerCode.offset == 294);
// The blinker code ends at 295 and the jockey code starts at 296, which leaves a width of 1. A row
// inserted between them would widen this span without any other change, and this check would catch
// it.
static_assert(kReservedAfterBlinker == Field{295, 1} && kJockeyCode == Field{296, 5});
static_assert(kJockeyCodeBefore == Field{301, 5} && kArrivalOrder == Field{332, 2} && kMarginCode == Field{342, 3});
// The span is the end of its last field less the start of its first: 390 + 3 - 301 = 92.
static_assert(kHorseLast3FurlongTime == Field{390, 3} && kRideAndResult == Field{301, 92});
// The last rival's name ends at 495 + 36 = 531, where the time difference begins.
static_assert(RivalHorseId(0).offset == 393 && RivalHorseName(2) == Field{495, 36});
static_assert(kTimeDifference == Field{531, 4} && kRecordEnd == Field{553, 2});

}  // namespace kvl::records::se

namespace kvl::records {
// Fills the list in the leaf order of se::kRows, reserved leaves included, which is the order
// BuildSeRecord works from.
inline void CutSeRecord(std::string_view record, FieldList& SeFields) { Cut(se::kLayout, record, SeFields); }
// Expects a list with this record's 76 leaves, as CutSeRecord produces it.
inline void BuildSeRecord(const FieldList& SeFields, std::string& SeRec) { Build(se::kLayout, SeFields, SeRec); }
}  // namespace kvl::records
