// ExRecord, the expanded run record: 1325 bytes, one per entry of a listed
// horse, joining the entry with its race, jockey, horse, pedigree, foal-order
// and market data. Written by "計算", read by the viewer, the standard-time
// sample, the category form and the margin scan of the main form. The file
// of a horse is files::kExFolder + files::ExFileName(horse id).
#pragma once

#include <array>

#include "records/common.h"
#include "records/layout.h"
#include "records/ra.h"
#include "records/se.h"

namespace kvl::formats::ex {

using records::Field;
using records::Find;
using records::Group;
using records::Leaf;
using records::Row;

// One block is 8 + 4 + 20 = 32 bytes; the seven blocks of the record take 224.
inline constexpr auto kPedigreeBlockElement = std::to_array<Row>({
    Leaf("BreedingNumber", 8),
    Leaf("BirthYear", 4),
    Leaf("Birthplace", 20),
});

// The rows in this order are the record. The stretches shared with the entry and the race come
// from the row lists of those layouts, so a change there changes this record too. A row added,
// dropped or resized moves every field behind it, and files already written with the old layout
// would then be read at the wrong places.
inline constexpr auto kRows = records::Concat(
    records::se::kEntryKeyRows,
    std::to_array<Row>({
        Leaf("FoalOrder", 2),
        Leaf("WeekdayCode", 1),
        Leaf("SaleCode", 6),
        Leaf("SaleOrganiser", 40),
        Leaf("SaleName", 80),
        Leaf("SaleStartDate", 8),
        Leaf("SaleEndDate", 8),
        Leaf("SaleAge", 1),
        Leaf("SalePrice", 10),
        Group("BirthDate", 1, records::kYmdDate),
        Leaf("InvitedRegion", 20),
        Leaf("BreederCode", 6),
        Leaf("Birthplace", 20),
        Group("PedigreeBlocks", 7, kPedigreeBlockElement),
        Leaf("HorseName", 36),
        Leaf("Spare", 1),
    }),
    records::se::kHorseCodeRows,
    std::to_array<Row>({
        Leaf("EastWestCode", 1),
        Leaf("TrainerCode", 5),
        Leaf("OwnerCode", 6),
        Leaf("RacingColours", 60),
    }),
    records::se::kWeightAndJockeyRows,
    std::to_array<Row>({
        Group("JockeyBirthDate", 1, records::kYmdDate),
        Leaf("JockeySexCode", 1),
        Leaf("JockeyInvitedRegion", 20),
        Leaf("RidingQualificationCode", 1),
    }),
    records::se::kRideAndResultRows,
    std::to_array<Row>({
        Leaf("TimeDifference", 4),
    }),
    records::ra::kGradeAndConditionsRows,
    records::ra::kCourseAndRunningRows,
    std::to_array<Row>({
        Leaf("RecordEnd", 2),
    }));

// The length counts the two-byte end mark, which starts at 1323.
inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 1325);

// Every field by name. The reserved fields are reached from their neighbours.
inline constexpr Field kRecordId = Find(kRows, "RecordId");
// A path of names leads into a group, and the resulting offset counts from the start of the
// record, not of the group: DataKind is at 2 and MadeDate at 3.
inline constexpr Field kRecordKind = Find(kRows, "RecordId", "RecordKind");
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
// The whole race key, 16 bytes from offset 11. The six parts below cover it without a gap: 4 + 4 +
// 2 + 2 + 2 + 2.
inline constexpr Field kRaceId = Find(kRows, "RaceId");
inline constexpr Field kRaceYear = Find(kRows, "RaceId", "RaceYear");
inline constexpr Field kRaceMonthDay = Find(kRows, "RaceId", "RaceMonthDay");
inline constexpr Field kRacecourseCode = Find(kRows, "RaceId", "RacecourseCode");
inline constexpr Field kMeetingNumber = Find(kRows, "RaceId", "MeetingNumber");
inline constexpr Field kDayNumber = Find(kRows, "RaceId", "DayNumber");
inline constexpr Field kRaceNumber = Find(kRows, "RaceId", "RaceNumber");
inline constexpr Field kBracketNumber = Find(kRows, "BracketNumber");
inline constexpr Field kHorseNumber = Find(kRows, "HorseNumber");
// The last field of the stretch that has the same offsets as in the entry; it ends at 40, and from
// there on the two layouts differ.
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kFoalOrder = Find(kRows, "FoalOrder");
inline constexpr Field kWeekdayCode = Find(kRows, "WeekdayCode");
// The sale fields run without a gap from 43 to 196: 6 + 40 + 80 + 8 + 8 + 1 + 10 = 153 bytes.
inline constexpr Field kSaleCode = Find(kRows, "SaleCode");
inline constexpr Field kSaleOrganiser = Find(kRows, "SaleOrganiser");
inline constexpr Field kSaleName = Find(kRows, "SaleName");
inline constexpr Field kSaleStartDate = Find(kRows, "SaleStartDate");
inline constexpr Field kSaleEndDate = Find(kRows, "SaleEndDate");
inline constexpr Field kSaleAge = Find(kRows, "SaleAge");
inline constexpr Field kSalePrice = Find(kRows, "SalePrice");
inline constexpr Field kBirthDate = Find(kRows, "BirthDate");
// Shares its offset, 196, with the whole birth date and takes only the first four of its eight
// bytes.
inline constexpr Field kBirthYear = Find(kRows, "BirthDate", "Year");
inline constexpr Field kInvitedRegion = Find(kRows, "InvitedRegion");
inline constexpr Field kBreederCode = Find(kRows, "BreederCode");
// The name Birthplace also occurs inside the pedigree blocks. This path without a group finds the
// one at 230; BlockBirthplace reaches the others.
inline constexpr Field kBirthplace = Find(kRows, "Birthplace");
// All seven blocks as one field, from 250 up to the horse's name at 474.
inline constexpr Field kPedigreeBlocks = Find(kRows, "PedigreeBlocks");
// k runs from 0 to 6, and block k starts at 250 + 32 x k, so block 2 is at 314.
constexpr Field PedigreeBlock(int k) { return Find(kRows, "PedigreeBlocks", k); }
// The number opens its block: for k = 3 it lies at 250 + 96 = 346. Block 0 supplies the key of the
// sire look-up in the statistics files.
constexpr Field BlockBreedingNumber(int k) { return Find(kRows, "PedigreeBlocks", k, "BreedingNumber"); }
// Eight bytes into the block: for k = 5 at 250 + 160 + 8 = 418.
constexpr Field BlockBirthYear(int k) { return Find(kRows, "PedigreeBlocks", k, "BirthYear"); }
// Twelve bytes into the block: for k = 6 at 250 + 192 + 12 = 454.
constexpr Field BlockBirthplace(int k) { return Find(kRows, "PedigreeBlocks", k, "Birthplace"); }
// A block's members, from the start of the block.
inline constexpr Field kInBlockBreedingNumber = Find(kPedigreeBlockElement, "BreedingNumber");
// Offset 8 is valid only within a block that has been cut out. Applied to a whole record it would
// take bytes 8 to 11, which belong to MadeDate and RaceId.
inline constexpr Field kInBlockBirthYear = Find(kPedigreeBlockElement, "BirthYear");
inline constexpr Field kInBlockBirthplace = Find(kPedigreeBlockElement, "Birthplace");
inline constexpr Field kHorseName = Find(kRows, "HorseName");
inline constexpr Field kSpare = Find(kRows, "Spare");
// From here to the coat colour the rows are again those of the entry, but at other offsets, so an
// entry's fields cannot be used on this record.
inline constexpr Field kHorseSymbolCode = Find(kRows, "HorseSymbolCode");
inline constexpr Field kSexCode = Find(kRows, "SexCode");
inline constexpr Field kBreedCode = Find(kRows, "BreedCode");
inline constexpr Field kCoatColorCode = Find(kRows, "CoatColorCode");
inline constexpr Field kEastWestCode = Find(kRows, "EastWestCode");
// Key of the trainer look-up; its width has to stay equal to that of the person code in the
// statistics record, which stats_lookup.cpp asserts.
inline constexpr Field kTrainerCode = Find(kRows, "TrainerCode");
inline constexpr Field kOwnerCode = Find(kRows, "OwnerCode");
inline constexpr Field kRacingColours = Find(kRows, "RacingColours");
inline constexpr Field kWeightCarried = Find(kRows, "WeightCarried");
inline constexpr Field kWeightCarriedBefore = Find(kRows, "WeightCarriedBefore");
inline constexpr Field kBlinkerCode = Find(kRows, "BlinkerCode");
// Key of the jockey look-up, under the same width rule as the trainer's code. It does not follow
// the blinker code directly: one reserved byte lies between them.
inline constexpr Field kJockeyCode = Find(kRows, "JockeyCode");
// Worked out from its two neighbours, 597 - 596 = 1 byte, so it must be declared after both of
// them.
inline constexpr Field kReservedAfterBlinker{kBlinkerCode.end(), kJockeyCode.offset - kBlinkerCode.end()};
inline constexpr Field kJockeyBirthDate = Find(kRows, "JockeyBirthDate");
inline constexpr Field kJockeySexCode = Find(kRows, "JockeySexCode");
inline constexpr Field kJockeyInvitedRegion = Find(kRows, "JockeyInvitedRegion");
inline constexpr Field kRidingQualificationCode = Find(kRows, "RidingQualificationCode");
// The first field of the run kRideAndResult, which takes its offset from here; a field put in
// front of it would stay outside the run.
inline constexpr Field kJockeyCodeBefore = Find(kRows, "JockeyCodeBefore");
inline constexpr Field kJockeyShortName = Find(kRows, "JockeyShortName");
inline constexpr Field kJockeyShortNameBefore = Find(kRows, "JockeyShortNameBefore");
inline constexpr Field kApprenticeCode = Find(kRows, "ApprenticeCode");
inline constexpr Field kApprenticeCodeBefore = Find(kRows, "ApprenticeCodeBefore");
// Three bytes at 655; the sign and the amount of the change are separate fields in the four bytes
// that follow, up to the abnormality code at 662.
inline constexpr Field kBodyWeight = Find(kRows, "BodyWeight");
inline constexpr Field kBodyWeightChangeSign = Find(kRows, "BodyWeightChangeSign");
inline constexpr Field kBodyWeightChange = Find(kRows, "BodyWeightChange");
inline constexpr Field kAbnormalityCode = Find(kRows, "AbnormalityCode");
inline constexpr Field kArrivalOrder = Find(kRows, "ArrivalOrder");
inline constexpr Field kFinalOrder = Find(kRows, "FinalOrder");
inline constexpr Field kDeadHeatCode = Find(kRows, "DeadHeatCode");
inline constexpr Field kDeadHeatCount = Find(kRows, "DeadHeatCount");
inline constexpr Field kFinishTime = Find(kRows, "FinishTime");
// The three margin codes fill the nine bytes from 673 up to the first corner order at 682.
inline constexpr Field kMarginCode = Find(kRows, "MarginCode");
inline constexpr Field kMarginCodePlus = Find(kRows, "MarginCodePlus");
inline constexpr Field kMarginCodePlusPlus = Find(kRows, "MarginCodePlusPlus");
// The four corner orders fill the eight bytes from 682 to 690, two for each corner.
inline constexpr Field kCorner1Order = Find(kRows, "Corner1Order");
inline constexpr Field kCorner2Order = Find(kRows, "Corner2Order");
inline constexpr Field kCorner3Order = Find(kRows, "Corner3Order");
inline constexpr Field kCorner4Order = Find(kRows, "Corner4Order");
inline constexpr Field kWinOdds = Find(kRows, "WinOdds");
inline constexpr Field kWinPopularity = Find(kRows, "WinPopularity");
inline constexpr Field kWonPrizeMoney = Find(kRows, "WonPrizeMoney");
inline constexpr Field kWonAddedMoney = Find(kRows, "WonAddedMoney");
inline constexpr Field kHorseLast4FurlongTime = Find(kRows, "HorseLast4FurlongTime");
inline constexpr Field kHorseLast3FurlongTime = Find(kRows, "HorseLast3FurlongTime");
// The two reserved fields between the added money and the last-4F time.
inline constexpr Field kReservedAfterAddedMoney1{kWonAddedMoney.end(), 3};
// The offset repeats the width of the first reserved field: 712 + 3 = 715. Both widths are written
// by hand, and together they must end at 718, where the last-4F time starts.
inline constexpr Field kReservedAfterAddedMoney2{kWonAddedMoney.end() + 3, 3};
// JockeyCodeBefore through HorseLast3FurlongTime, copied from the entry as one run.
inline constexpr Field kRideAndResult{kJockeyCodeBefore.offset, kHorseLast3FurlongTime.end() - kJockeyCodeBefore.offset};
// Starts at 724, exactly where kRideAndResult ends (632 + 92), and so is not part of what that run
// covers.
inline constexpr Field kTimeDifference = Find(kRows, "TimeDifference");
inline constexpr Field kGradeCode = Find(kRows, "GradeCode");
inline constexpr Field kGradeCodeBefore = Find(kRows, "GradeCodeBefore");
// The 21 bytes hold 6 bytes of type, symbol and weight rule codes, then five age codes of 3 bytes
// each: 730 + 6 + 15 = 751, the start of the distance.
inline constexpr Field kRaceConditions = Find(kRows, "RaceConditions");
inline constexpr Field kRaceTypeCode = Find(kRows, "RaceConditions", "RaceTypeCode");
inline constexpr Field kRaceSymbolCode = Find(kRows, "RaceConditions", "RaceSymbolCode");
inline constexpr Field kWeightRuleCode = Find(kRows, "RaceConditions", "WeightRuleCode");
// Code k in the order 2-year-olds, 3, 4, 5 and up, youngest admitted.
constexpr Field AgeConditionCode(int k) {
  const auto at = static_cast<std::size_t>(k);
  // The age codes are separate named members, not a repeated group, so k picks the name from the
  // element table and the name gives the field: k = 0 is at 736, k = 4 at 748. There are five
  // codes, so k must lie in 0 to 4.
  return Find(kRows, "RaceConditions", "AgeConditionCodes", records::ra::kAgeConditionCodesElement[at].name);
}
inline constexpr Field kAgeConditionYoungest = AgeConditionCode(4);
// From here to the end mark the record follows the race layout, shifted as a whole; the last
// assertion of the file checks the length of that stretch.
inline constexpr Field kDistance = Find(kRows, "Distance");
inline constexpr Field kDistanceBefore = Find(kRows, "DistanceBefore");
inline constexpr Field kTrackCode = Find(kRows, "TrackCode");
inline constexpr Field kTrackCodeBefore = Find(kRows, "TrackCodeBefore");
inline constexpr Field kCourseKind = Find(kRows, "CourseKind");
inline constexpr Field kCourseKindBefore = Find(kRows, "CourseKindBefore");
// k counts from 0, and value k starts at 767 + 8 x k. The four money runs are 56, 40, 40 and 24
// bytes long, so a k that fits this one may be out of range for the others.
constexpr Field PrizeMoney(int k) { return Find(kRows, "PrizeMoney", k); }
constexpr Field PrizeMoneyBefore(int k) { return Find(kRows, "PrizeMoneyBefore", k); }
constexpr Field AddedMoney(int k) { return Find(kRows, "AddedMoney", k); }
constexpr Field AddedMoneyBefore(int k) { return Find(kRows, "AddedMoneyBefore", k); }
inline constexpr Field kPostTime = Find(kRows, "PostTime");
inline constexpr Field kPostTimeBefore = Find(kRows, "PostTimeBefore");
// The registered, starter and finisher counts share the six bytes from 935 to 941, two bytes each.
inline constexpr Field kRegisteredCount = Find(kRows, "RegisteredCount");
inline constexpr Field kStarterCount = Find(kRows, "StarterCount");
inline constexpr Field kFinisherCount = Find(kRows, "FinisherCount");
// Weather, turf going and dirt going are one byte each, at 941, 942 and 943. The two goings are
// separate fields, so a reader has to choose the one for the race's surface.
inline constexpr Field kWeatherCode = Find(kRows, "WeatherAndGoing", "WeatherCode");
inline constexpr Field kTurfGoingCode = Find(kRows, "WeatherAndGoing", "TurfGoingCode");
inline constexpr Field kDirtGoingCode = Find(kRows, "WeatherAndGoing", "DirtGoingCode");
// k runs from 0 to 24: lap k is at 944 + 3 x k, so the last one starts at 1016 and ends at 1019,
// where the jump mile time begins.
constexpr Field LapTime(int k) { return Find(kRows, "LapTimes", k); }
inline constexpr Field kJumpMileTime = Find(kRows, "JumpMileTime");
inline constexpr Field kRaceFirst3FurlongTime = Find(kRows, "RaceFirst3FurlongTime");
inline constexpr Field kRaceFirst4FurlongTime = Find(kRows, "RaceFirst4FurlongTime");
inline constexpr Field kRaceLast3FurlongTime = Find(kRows, "RaceLast3FurlongTime");
// The 4-furlong time comes after the 3-furlong time here, while the horse's own last times stand
// the other way round, so the two pairs cannot be cut with the same offsets.
inline constexpr Field kRaceLast4FurlongTime = Find(kRows, "RaceLast4FurlongTime");
// All four corner entries as one field: 4 x 72 = 288 bytes.
inline constexpr Field kCornerPassing = Find(kRows, "CornerPassing");
// k runs from 0 to 3 and is the position in the record: entry 3 starts at 1035 + 3 x 72 = 1251.
// The corner an entry describes is in its CornerNumber field.
constexpr Field CornerPassing(int k) { return Find(kRows, "CornerPassing", k); }
constexpr Field CornerNumber(int k) { return Find(kRows, "CornerPassing", k, "CornerNumber"); }
constexpr Field CornerLapCount(int k) { return Find(kRows, "CornerPassing", k, "LapCount"); }
// Takes the last 70 of an entry's 72 bytes, after one byte each for the corner number and the lap
// count; for k = 0 it starts at 1037.
constexpr Field PassingOrder(int k) { return Find(kRows, "CornerPassing", k, "PassingOrder"); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// The assertions from here on give offsets and widths as plain numbers, independent of the row
// lists, so a change in the shared entry or race rows is also caught at compile time.
static_assert(kRecordKind == Field{0, 2} && kDataKind == Field{2, 1} && kMadeDate == Field{3, 8});
static_assert(kRaceId == Field{11, 16} && kRaceYear == Field{11, 4} && kRaceMonthDay == Field{15, 4});
static_assert(kRacecourseCode == Field{19, 2} && kMeetingNumber == Field{21, 2} && kDayNumber == Field{23, 2});
static_assert(kRaceNumber == Field{25, 2} && kBracketNumber == Field{27, 1} && kHorseNumber == Field{28, 2});
static_assert(kHorseId == Field{30, 10} && kFoalOrder == Field{40, 2} && kWeekdayCode == Field{42, 1});
static_assert(kSaleCode == Field{43, 6} && kSaleOrganiser == Field{49, 40} && kSaleName == Field{89, 80});
static_assert(kSaleStartDate == Field{169, 8} && kSaleEndDate == Field{177, 8} && kSaleAge == Field{185, 1});
static_assert(kSalePrice == Field{186, 10} && kBirthDate == Field{196, 8} && kBirthYear == Field{196, 4});
// Month and day have no constants of their own; their paths are checked directly, so that the
// order year, month, day is fixed.
static_assert(Find(kRows, "BirthDate", "Month").offset == 200 && Find(kRows, "BirthDate", "Day").offset == 202);
static_assert(kInvitedRegion == Field{204, 20} && kBreederCode == Field{224, 6} && kBirthplace == Field{230, 20});
static_assert(kPedigreeBlocks == Field{250, 224} && PedigreeBlock(2) == Field{314, 32});
static_assert(BlockBreedingNumber(3) == Field{346, 8} && BlockBirthYear(5) == Field{418, 4});
static_assert(BlockBirthplace(6) == Field{454, 20});
static_assert(kHorseName == Field{474, 36} && kSpare == Field{510, 1} && kHorseSymbolCode == Field{511, 2});
static_assert(kSexCode.offset == 513 && kBreedCode.offset == 514 && kCoatColorCode == Field{515, 2});
static_assert(kEastWestCode.offset == 517 && kTrainerCode == Field{518, 5} && kOwnerCode == Field{523, 6});
static_assert(kRacingColours == Field{529, 60} && kWeightCarried == Field{589, 3} && kBlinkerCode.offset == 595);
// The reserved byte and the jockey code are tied together: 596 + 1 = 597.
static_assert(kReservedAfterBlinker == Field{596, 1} && kJockeyCode == Field{597, 5});
static_assert(kJockeyBirthDate == Field{602, 8} && kJockeySexCode == Field{610, 1});
static_assert(kJockeyInvitedRegion == Field{611, 20} && kRidingQualificationCode == Field{631, 1});
static_assert(kJockeyCodeBefore == Field{632, 5} && kJockeyShortName == Field{637, 8});
static_assert(kBodyWeight == Field{655, 3} && kAbnormalityCode.offset == 662 && kArrivalOrder == Field{663, 2});
static_assert(kFinishTime == Field{669, 4} && kMarginCode == Field{673, 3} && kCorner1Order == Field{682, 2});
static_assert(kWinOdds == Field{690, 4} && kWonPrizeMoney == Field{696, 8} && kWonAddedMoney == Field{704, 8});
// Checks that the hand-written reserved fields leave no gap after the added money, which ends at
// 712.
static_assert(kReservedAfterAddedMoney1 == Field{712, 3} && kReservedAfterAddedMoney2 == Field{715, 3});
static_assert(kHorseLast4FurlongTime == Field{718, 3} && kHorseLast3FurlongTime == Field{721, 3});
static_assert(kRideAndResult == Field{632, 92} && kTimeDifference == Field{724, 4});
static_assert(kGradeCode.offset == 728 && kRaceConditions == Field{730, 21} && AgeConditionCode(0) == Field{736, 3});
static_assert(kAgeConditionYoungest == Field{748, 3} && kDistance == Field{751, 4} && kTrackCode == Field{759, 2});
// 823 - 767 = 56 shows that seven prizes of 8 bytes come before the earlier values.
static_assert(kCourseKindBefore == Field{765, 2} && PrizeMoney(0) == Field{767, 8} && PrizeMoneyBefore(0).offset == 823);
static_assert(AddedMoney(0).offset == 863 && AddedMoneyBefore(0).offset == 903 && kPostTime == Field{927, 4});
static_assert(kRegisteredCount.offset == 935 && kFinisherCount.offset == 939 && kWeatherCode.offset == 941);
// Checking the first and the last lap fixes both the width of 3 and the count of 25.
static_assert(kDirtGoingCode.offset == 943 && LapTime(0) == Field{944, 3} && LapTime(24).offset == 1016);
static_assert(kJumpMileTime == Field{1019, 4} && kRaceFirst3FurlongTime.offset == 1023);
static_assert(kRaceLast4FurlongTime == Field{1032, 3} && kCornerPassing == Field{1035, 288});
// The last entry ends at 1251 + 72 = 1323, where the end mark starts.
static_assert(CornerPassing(3) == Field{1251, 72} && PassingOrder(0) == Field{1037, 70});
static_assert(kRecordEnd == Field{1323, 2});

// The runs that equal a stretch of the entry or of the race record.
static_assert(Field{0, kHorseId.end()} == Field{0, records::se::kHorseId.end()});
// The offsets differ between the two records, so only the widths are compared here; equal widths
// let the field be taken over without padding or cutting.
static_assert(kHorseName.width == records::se::kHorseName.width);
static_assert(kRideAndResult.width == records::se::kRideAndResult.width);
static_assert(kRaceConditions.width == records::ra::kRaceConditions.width);
// Both sides measure from the distance to the field behind the shared stretch, here 1323 - 751 =
// 572 bytes, so the stretch can be taken from the race record in one piece.
static_assert(kRecordEnd.offset - kDistance.offset == records::ra::kCourseRecordFlag.offset - records::ra::kDistance.offset);

}  // namespace kvl::formats::ex
