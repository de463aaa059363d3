// The fields the generator fills, per kind, found in the record layouts by
// name: their delivered and stored places and their narrowing.
#pragma once

#include "kvlgen/record.h"
#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"
#include "records/hn.h"
#include "records/hs.h"
#include "records/ks.h"
#include "records/person_groups.h"
#include "records/ra.h"
#include "records/se.h"
#include "records/sk.h"
#include "records/um.h"

namespace kvlgen {

namespace rec = kvl::records;

namespace ra_at {
// A reference, so the names below search the layout's own table and not a copy. Each of the _at
// namespaces has its own R. Constants of the same name, such as kHorseId in se_at and um_at, are
// therefore different slots, and go only with a RecordPair built with the lengths of their own
// layout, because Text adds the offset to the buffer as it stands.
inline constexpr auto& R = rec::ra::kRows;
// Being constexpr, the slot is worked out by the compiler. When the two widths are a pair
// NarrowFor does not know, its throw cannot be part of a constant expression, so such a change in
// the layout stops the build here instead of giving a wrong record.
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
// The race id is addressed through six members here, so each can be written with its own Num or
// Text. GradedWinAt, kFirstRide and kFirstWin take a RaceId group as one slot, and there the
// caller has to hand over the joined text in one call.
inline constexpr Slot kRaceYear = At(R, "RaceId", "RaceYear");
inline constexpr Slot kRaceMonthDay = At(R, "RaceId", "RaceMonthDay");
inline constexpr Slot kRacecourseCode = At(R, "RaceId", "RacecourseCode");
inline constexpr Slot kMeetingNumber = At(R, "RaceId", "MeetingNumber");
inline constexpr Slot kDayNumber = At(R, "RaceId", "DayNumber");
inline constexpr Slot kRaceNumber = At(R, "RaceId", "RaceNumber");
inline constexpr Slot kWeekdayCode = At(R, "RaceInfo", "WeekdayCode");
inline constexpr Slot kSpecialRaceNumber = At(R, "RaceInfo", "SpecialRaceNumber");
// Text cuts at the width in bytes, not in characters, and kAsIs copies the cut bytes unchanged.
// The lead-byte check in NarrowText runs for kLongName alone, so a name for a slot with another
// narrowing has to fit before it is written.
inline constexpr Slot kRaceName = At(R, "RaceInfo", "RaceName");
inline constexpr Slot kRaceSubtitle = At(R, "RaceInfo", "RaceSubtitle");
inline constexpr Slot kRaceNameLatin = At(R, "RaceInfo", "RaceNameLatin");
inline constexpr Slot kRaceShortNameLong = At(R, "RaceInfo", "RaceShortNameLong");
inline constexpr Slot kRaceShortNameMedium = At(R, "RaceInfo", "RaceShortNameMedium");
inline constexpr Slot kRaceShortNameShort = At(R, "RaceInfo", "RaceShortNameShort");
inline constexpr Slot kRaceNameKind = At(R, "RaceInfo", "RaceNameKind");
inline constexpr Slot kEditionNumber = At(R, "RaceInfo", "EditionNumber");
inline constexpr Slot kGradeCode = At(R, "GradeCode");
// A slot that is not written keeps the blanks from Start, while Num with 0 fills it with zeros.
// For this and the other Before slots, leaving one out and writing 0 therefore give different
// bytes.
inline constexpr Slot kGradeCodeBefore = At(R, "GradeCodeBefore");
inline constexpr Slot kRaceTypeCode = At(R, "RaceConditions", "RaceTypeCode");
inline constexpr Slot kRaceSymbolCode = At(R, "RaceConditions", "RaceSymbolCode");
inline constexpr Slot kWeightRuleCode = At(R, "RaceConditions", "WeightRuleCode");
// The elements of this group have names of their own in the layout, so the path ends in a name
// taken from kAgeConditionCodesElement and not in the number k. Slot k follows the order of that
// table: a new order there changes which code kAgeCondition[k] writes.
inline constexpr auto kAgeCondition = Each<5>([](int k) {
  return At(R, "RaceConditions", "AgeConditionCodes", rec::ra::kAgeConditionCodesElement[static_cast<std::size_t>(k)].name);
});
inline constexpr Slot kConditionName = At(R, "ConditionName");
inline constexpr Slot kDistance = At(R, "Distance");
inline constexpr Slot kDistanceBefore = At(R, "DistanceBefore");
inline constexpr Slot kTrackCode = At(R, "TrackCode");
inline constexpr Slot kTrackCodeBefore = At(R, "TrackCodeBefore");
inline constexpr Slot kCourseKind = At(R, "CourseKind");
inline constexpr Slot kCourseKindBefore = At(R, "CourseKindBefore");
// k starts at 0, so kPrizeMoney[0] is the first element and kPrizeMoney[6] the last one reached.
// The four money arrays have 7, 5, 5 and 3 slots, so a loop that fills a group together with its
// Before group needs a bound for each.
inline constexpr auto kPrizeMoney = Each<7>([](int k) { return At(R, "PrizeMoney", k); });
inline constexpr auto kPrizeMoneyBefore = Each<5>([](int k) { return At(R, "PrizeMoneyBefore", k); });
inline constexpr auto kAddedMoney = Each<5>([](int k) { return At(R, "AddedMoney", k); });
inline constexpr auto kAddedMoneyBefore = Each<3>([](int k) { return At(R, "AddedMoneyBefore", k); });
inline constexpr Slot kPostTime = At(R, "PostTime");
inline constexpr Slot kPostTimeBefore = At(R, "PostTimeBefore");
inline constexpr Slot kRegisteredCount = At(R, "RegisteredCount");
inline constexpr Slot kStarterCount = At(R, "StarterCount");
inline constexpr Slot kFinisherCount = At(R, "FinisherCount");
inline constexpr Slot kWeatherCode = At(R, "WeatherAndGoing", "WeatherCode");
inline constexpr Slot kTurfGoingCode = At(R, "WeatherAndGoing", "TurfGoingCode");
inline constexpr Slot kDirtGoingCode = At(R, "WeatherAndGoing", "DirtGoingCode");
inline constexpr auto kLapTime = Each<25>([](int k) { return At(R, "LapTimes", k); });
inline constexpr Slot kJumpMileTime = At(R, "JumpMileTime");
inline constexpr Slot kFirst3F = At(R, "RaceFirst3FurlongTime");
inline constexpr Slot kFirst4F = At(R, "RaceFirst4FurlongTime");
// kLast3F and kLast4F exist in se_at too, where they find HorseLast3FurlongTime and
// HorseLast4FurlongTime. The namespace in front decides which row is meant.
inline constexpr Slot kLast3F = At(R, "RaceLast3FurlongTime");
inline constexpr Slot kLast4F = At(R, "RaceLast4FurlongTime");
// The path goes group, block, member. These three arrays cut across the same four CornerPassing
// blocks, so k must mean the same corner in all three when a block is written.
inline constexpr auto kCornerNumber = Each<4>([](int k) { return At(R, "CornerPassing", k, "CornerNumber"); });
inline constexpr auto kCornerLapCount = Each<4>([](int k) { return At(R, "CornerPassing", k, "LapCount"); });
inline constexpr auto kPassingOrder = Each<4>([](int k) { return At(R, "CornerPassing", k, "PassingOrder"); });
inline constexpr Slot kCourseRecordFlag = At(R, "CourseRecordFlag");
}  // namespace ra_at

namespace se_at {
inline constexpr auto& R = rec::se::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
// These names match ra_at, but the places are looked up again in this table, so nothing here
// relies on the race id standing at the same offset in both layouts.
inline constexpr Slot kRaceYear = At(R, "RaceId", "RaceYear");
inline constexpr Slot kRaceMonthDay = At(R, "RaceId", "RaceMonthDay");
inline constexpr Slot kRacecourseCode = At(R, "RaceId", "RacecourseCode");
inline constexpr Slot kMeetingNumber = At(R, "RaceId", "MeetingNumber");
inline constexpr Slot kDayNumber = At(R, "RaceId", "DayNumber");
inline constexpr Slot kRaceNumber = At(R, "RaceId", "RaceNumber");
inline constexpr Slot kBracketNumber = At(R, "BracketNumber");
inline constexpr Slot kHorseNumber = At(R, "HorseNumber");
inline constexpr Slot kHorseId = At(R, "HorseId");
inline constexpr Slot kHorseName = At(R, "HorseName");
inline constexpr Slot kHorseSymbolCode = At(R, "HorseSymbolCode");
inline constexpr Slot kSexCode = At(R, "SexCode");
inline constexpr Slot kBreedCode = At(R, "BreedCode");
inline constexpr Slot kCoatColorCode = At(R, "CoatColorCode");
inline constexpr Slot kHorseAge = At(R, "HorseAge");
inline constexpr Slot kEastWestCode = At(R, "EastWestCode");
inline constexpr Slot kTrainerCode = At(R, "TrainerCode");
inline constexpr Slot kTrainerShortName = At(R, "TrainerShortName");
inline constexpr Slot kOwnerCode = At(R, "OwnerCode");
inline constexpr Slot kOwnerName = At(R, "OwnerName");
inline constexpr Slot kRacingColours = At(R, "RacingColours");
inline constexpr Slot kWeightCarried = At(R, "WeightCarried");
inline constexpr Slot kWeightCarriedBefore = At(R, "WeightCarriedBefore");
inline constexpr Slot kBlinkerCode = At(R, "BlinkerCode");
inline constexpr Slot kJockeyCode = At(R, "JockeyCode");
inline constexpr Slot kJockeyCodeBefore = At(R, "JockeyCodeBefore");
inline constexpr Slot kJockeyShortName = At(R, "JockeyShortName");
inline constexpr Slot kJockeyShortNameBefore = At(R, "JockeyShortNameBefore");
inline constexpr Slot kApprenticeCode = At(R, "ApprenticeCode");
inline constexpr Slot kApprenticeCodeBefore = At(R, "ApprenticeCodeBefore");
inline constexpr Slot kBodyWeight = At(R, "BodyWeight");
// Digits drops a minus sign, so a change of -4 reaches kBodyWeightChange as the digits of 4. The
// direction is kept only by writing this slot as well, with Char or Text.
inline constexpr Slot kBodyWeightChangeSign = At(R, "BodyWeightChangeSign");
inline constexpr Slot kBodyWeightChange = At(R, "BodyWeightChange");
inline constexpr Slot kAbnormalityCode = At(R, "AbnormalityCode");
// Arrival and final order differ when Decide moves horses. With three or more finishers and no
// dead heat, a first horse with abnormality '7' keeps arrival 1 and gets final 3, while the next
// two go from 2 to 1 and from 3 to 2. In a dead heat the second horse has arrival 2 and final 1.
inline constexpr Slot kArrivalOrder = At(R, "ArrivalOrder");
inline constexpr Slot kFinalOrder = At(R, "FinalOrder");
inline constexpr Slot kDeadHeatCode = At(R, "DeadHeatCode");
inline constexpr Slot kDeadHeatCount = At(R, "DeadHeatCount");
inline constexpr Slot kFinishTime = At(R, "FinishTime");
// Decide gives the first finisher a margin of 255 instead of an index into kMarginCodes, so that
// value has to be sorted out before a code is looked up for this slot.
inline constexpr Slot kMarginCode = At(R, "MarginCode");
inline constexpr Slot kMarginCodePlus = At(R, "MarginCodePlus");
inline constexpr Slot kMarginCodePlusPlus = At(R, "MarginCodePlusPlus");
// The corners are four separate rows in the layout, not a repeated group, so they have four names
// and no array. Decide fills Entry::corners from the back: a flat race of 1600 on a track with
// bends has two corners, and only indexes 2 and 3 are set, which by position belong to corners 3
// and 4.
inline constexpr Slot kCorner1Order = At(R, "Corner1Order");
inline constexpr Slot kCorner2Order = At(R, "Corner2Order");
inline constexpr Slot kCorner3Order = At(R, "Corner3Order");
inline constexpr Slot kCorner4Order = At(R, "Corner4Order");
// Num writes digits alone, with no decimal point. Decide works in whole numbers: the favourite's
// odds lie between 25 * 80 / 100 = 20 and 25 * 119 / 100 = 29, and larger odds stop at 9999.
inline constexpr Slot kWinOdds = At(R, "WinOdds");
inline constexpr Slot kWinPopularity = At(R, "WinPopularity");
inline constexpr Slot kWonPrizeMoney = At(R, "WonPrizeMoney");
inline constexpr Slot kWonAddedMoney = At(R, "WonAddedMoney");
inline constexpr Slot kLast4F = At(R, "HorseLast4FurlongTime");
inline constexpr Slot kLast3F = At(R, "HorseLast3FurlongTime");
// Rival k has its id and its name in one RivalHorses block, so this array and the next are written
// with the same k.
inline constexpr auto kRivalHorseId = Each<3>([](int k) { return At(R, "RivalHorses", k, "HorseId"); });
inline constexpr auto kRivalHorseName = Each<3>([](int k) { return At(R, "RivalHorses", k, "HorseName"); });
// Entry::behind is signed: Decide gives the winner minus its lead, so -3 when the second horse is
// 3 behind, and 0 in a dead heat. Num would write the digits of 3 without the sign, so a signed
// value has to be made into text first and go through Text.
inline constexpr Slot kTimeDifference = At(R, "TimeDifference");
inline constexpr Slot kCourseRecordFlag = At(R, "CourseRecordFlag");
inline constexpr Slot kPredictionKind = At(R, "PredictionKind");
inline constexpr Slot kPredictedTime = At(R, "PredictedTime");
inline constexpr Slot kPredictedErrorPlus = At(R, "PredictedErrorPlus");
inline constexpr Slot kPredictedErrorMinus = At(R, "PredictedErrorMinus");
inline constexpr Slot kPredictedOrder = At(R, "PredictedOrder");
inline constexpr Slot kRunningStyle = At(R, "RunningStyleJudgement");
}  // namespace se_at

namespace um_at {
inline constexpr auto& R = rec::um::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kHorseId = At(R, "HorseId");
inline constexpr Slot kDeregisteredFlag = At(R, "DeregisteredFlag");
inline constexpr Slot kRegisteredDate = At(R, "RegisteredDate");
inline constexpr Slot kDeregisteredDate = At(R, "DeregisteredDate");
inline constexpr Slot kBirthDate = At(R, "BirthDate");
inline constexpr Slot kHorseName = At(R, "HorseName");
inline constexpr Slot kHorseNameKana = At(R, "HorseNameKana");
inline constexpr Slot kHorseNameLatin = At(R, "HorseNameLatin");
inline constexpr Slot kInTrainingFlag = At(R, "InTrainingFlag");
inline constexpr Slot kHorseSymbolCode = At(R, "HorseSymbolCode");
inline constexpr Slot kSexCode = At(R, "SexCode");
inline constexpr Slot kBreedCode = At(R, "BreedCode");
inline constexpr Slot kCoatColorCode = At(R, "CoatColorCode");
// Number and name of ancestor k share a Pedigree block. Where the widths are 10 and 8, At picks
// the breeding-number narrowing by itself, so the caller passes the full delivered number and
// leaves the shortening to NarrowText.
inline constexpr auto kPedigreeNumber = Each<14>([](int k) { return At(R, "Pedigree", k, "BreedingNumber"); });
inline constexpr auto kAncestorName = Each<14>([](int k) { return At(R, "Pedigree", k, "AncestorName"); });
inline constexpr Slot kEastWestCode = At(R, "EastWestCode");
inline constexpr Slot kTrainerCode = At(R, "TrainerCode");
inline constexpr Slot kTrainerShortName = At(R, "TrainerShortName");
inline constexpr Slot kInvitedRegion = At(R, "InvitedRegion");
// With widths 8 and 6, the code 12345678 is stored as 123456. A code shortened by the caller would
// put blanks at the end of the delivered field.
inline constexpr Slot kBreederCode = At(R, "BreederCode");
inline constexpr Slot kBreederName = At(R, "BreederName");
inline constexpr Slot kBirthplace = At(R, "Birthplace");
inline constexpr Slot kOwnerCode = At(R, "OwnerCode");
inline constexpr Slot kOwnerName = At(R, "OwnerName");
// Digits fills from the right and stops at the width, so an amount with too many digits loses its
// leading ones: 12345 in a width of 4 becomes 2345. The totals have to fit the delivered width
// before Num is called.
inline constexpr Slot kFlatMainPrize = At(R, "FlatMainPrizeTotal");
inline constexpr Slot kJumpMainPrize = At(R, "JumpMainPrizeTotal");
inline constexpr Slot kFlatAddedPrize = At(R, "FlatAddedPrizeTotal");
inline constexpr Slot kJumpAddedPrize = At(R, "JumpAddedPrizeTotal");
inline constexpr Slot kFlatEarnedPrize = At(R, "FlatEarnedPrizeTotal");
inline constexpr Slot kJumpEarnedPrize = At(R, "JumpEarnedPrizeTotal");
// The row is a repeated group, so the path needs an index even though only element 0 is used.
inline constexpr Slot kPlacingsAll = At(R, "PlacingsAll", 0);
inline constexpr Slot kPlacingsCentral = At(R, "PlacingsCentral", 0);
// The count given to Each is fixed here and not read from the table. A group that grows in the
// layout still gets this many slots until the number is changed too.
inline constexpr auto kPlacingsByTrack = Each<7>([](int k) { return At(R, "PlacingsByTrack", k); });
inline constexpr auto kPlacingsByGoing = Each<12>([](int k) { return At(R, "PlacingsByGoing", k); });
inline constexpr auto kPlacingsByDistance = Each<6>([](int k) { return At(R, "PlacingsByDistance", k); });
inline constexpr auto kRunningStyleCount = Each<4>([](int k) { return At(R, "RunningStyleCounts", k); });
inline constexpr Slot kRegisteredRaceCount = At(R, "RegisteredRaceCount");
}  // namespace um_at

namespace hn_at {
inline constexpr auto& R = rec::hn::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kBreedingNumber = At(R, "BreedingNumber");
inline constexpr Slot kHorseId = At(R, "HorseId");
inline constexpr Slot kDeletionFlag = At(R, "DeletionFlag");
inline constexpr Slot kHorseName = At(R, "HorseName");
inline constexpr Slot kHorseNameKana = At(R, "HorseNameKana");
inline constexpr Slot kHorseNameLatin = At(R, "HorseNameLatin");
inline constexpr Slot kBirthYear = At(R, "BirthYear");
inline constexpr Slot kSexCode = At(R, "SexCode");
inline constexpr Slot kBreedCode = At(R, "BreedCode");
inline constexpr Slot kCoatColorCode = At(R, "CoatColorCode");
inline constexpr Slot kImportKind = At(R, "ImportKind");
inline constexpr Slot kImportYear = At(R, "ImportYear");
inline constexpr Slot kBirthplace = At(R, "Birthplace");
// Looked up apart from kBreedingNumber, with a narrowing chosen from its own widths. As long as
// those widths agree, one full number written to both slots also comes out the same in the stored
// form.
inline constexpr Slot kSireNumber = At(R, "SireBreedingNumber");
inline constexpr Slot kDamNumber = At(R, "DamBreedingNumber");
}  // namespace hn_at

namespace sk_at {
inline constexpr auto& R = rec::sk::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kHorseId = At(R, "HorseId");
inline constexpr Slot kBirthDate = At(R, "BirthDate");
inline constexpr Slot kSexCode = At(R, "SexCode");
inline constexpr Slot kBreedCode = At(R, "BreedCode");
inline constexpr Slot kCoatColorCode = At(R, "CoatColorCode");
inline constexpr Slot kImportKind = At(R, "ImportKind");
inline constexpr Slot kImportYear = At(R, "ImportYear");
inline constexpr Slot kBreederCode = At(R, "BreederCode");
inline constexpr Slot kBirthplace = At(R, "Birthplace");
// Here the group holds the numbers themselves, so the path ends with k. In um_at a Pedigree block
// has a name as well, and the path goes on to BreedingNumber.
inline constexpr auto kPedigreeNumber = Each<14>([](int k) { return At(R, "PedigreeNumbers", k); });
}  // namespace sk_at

// The result blocks of jockeys and trainers, by block base.
struct ResultsSlots {
  Slot year;
  // With widths 10 and 9 the last digit is dropped: 1234567 is delivered as 0001234567 and stored
  // as 000123456, a tenth of the amount rounded down.
  std::array<Slot, 4> money;  // flat main, jump main, flat added, jump added
  Slot flat;
  Slot jump;
  // The loops in ResultsAt repeat the sizes 20 and 6. If an array grows and its loop does not, the
  // extra elements stay default slots that were not looked up.
  std::array<Slot, 20> byRacecourse;
  std::array<Slot, 6> byDistance;
};

// One function serves ks_at and ch_at, which works only while both tables use the same group and
// member names. The block number picks the element of YearlyResults, and the slots hold places
// from the table passed in.
template <typename Rows>
constexpr ResultsSlots ResultsAt(const Rows& rows, int block) {
  ResultsSlots r{};
  r.year = At(rows, "YearlyResults", block, "ResultsYear");
  r.money[0] = At(rows, "YearlyResults", block, "FlatMainPrizeTotal");
  r.money[1] = At(rows, "YearlyResults", block, "JumpMainPrizeTotal");
  r.money[2] = At(rows, "YearlyResults", block, "FlatAddedPrizeTotal");
  r.money[3] = At(rows, "YearlyResults", block, "JumpAddedPrizeTotal");
  r.flat = At(rows, "YearlyResults", block, "PlacingsFlat", 0);
  r.jump = At(rows, "YearlyResults", block, "PlacingsJump", 0);
  // Two indexes are in the path: the block first, then the element within it. Racecourse 3 of
  // block 1 is found by "YearlyResults", 1, "PlacingsByRacecourse", 3.
  for (int j = 0; j < 20; ++j) r.byRacecourse[static_cast<std::size_t>(j)] = At(rows, "YearlyResults", block, "PlacingsByRacecourse", j);
  for (int j = 0; j < 6; ++j) r.byDistance[static_cast<std::size_t>(j)] = At(rows, "YearlyResults", block, "PlacingsByDistance", j);
  return r;
}

struct GradedWinSlots {
  // raceId covers the whole group, so its text must hold the members joined in layout order, each
  // already at its full width.
  Slot raceId, raceName, shortLong, shortMedium, shortShort, grade, starters, horseId, horseName;
};

template <typename Rows>
constexpr GradedWinSlots GradedWinAt(const Rows& rows, int k) {
  // The values go in by position, in the order GradedWinSlots declares its members. They all have
  // the type Slot, so the compiler would not notice two of them swapped.
  return GradedWinSlots{At(rows, "RecentGradedWins", k, "RaceId"),
                        At(rows, "RecentGradedWins", k, "RaceName"),
                        At(rows, "RecentGradedWins", k, "RaceShortNameLong"),
                        At(rows, "RecentGradedWins", k, "RaceShortNameMedium"),
                        At(rows, "RecentGradedWins", k, "RaceShortNameShort"),
                        At(rows, "RecentGradedWins", k, "GradeCode"),
                        At(rows, "RecentGradedWins", k, "StarterCount"),
                        At(rows, "RecentGradedWins", k, "HorseId"),
                        At(rows, "RecentGradedWins", k, "HorseName")};
}

namespace ks_at {
inline constexpr auto& R = rec::ks::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kJockeyCode = At(R, "JockeyCode");
inline constexpr Slot kDeregisteredFlag = At(R, "JockeyDeregisteredFlag");
inline constexpr Slot kLicenceIssueDate = At(R, "JockeyLicenceIssueDate");
inline constexpr Slot kLicenceEndDate = At(R, "JockeyLicenceEndDate");
inline constexpr Slot kBirthDate = At(R, "JockeyBirthDate");
inline constexpr Slot kName = At(R, "JockeyName");
inline constexpr Slot kNameKana = At(R, "JockeyNameKana");
inline constexpr Slot kShortName = At(R, "JockeyShortName");
inline constexpr Slot kNameLatin = At(R, "JockeyNameLatin");
inline constexpr Slot kSexCode = At(R, "JockeySexCode");
inline constexpr Slot kQualification = At(R, "RidingQualificationCode");
inline constexpr Slot kApprenticeCode = At(R, "ApprenticeCode");
inline constexpr Slot kEastWestCode = At(R, "JockeyEastWestCode");
inline constexpr Slot kInvitedRegion = At(R, "JockeyInvitedRegion");
inline constexpr Slot kTrainerCode = At(R, "TrainerCode");
inline constexpr Slot kTrainerShortName = At(R, "TrainerShortName");
struct FirstRideSlots {
  Slot raceId, starters, horseId, horseName, finalOrder, abnormality;
};
// Each returns arrays of plain slots, so this array of structs is filled by a lambda that is
// called on the spot. The variable is constexpr, so the look-ups still run in the compiler, with
// the same stop on unknown widths.
inline constexpr auto kFirstRide = [] {
  std::array<FirstRideSlots, 2> a{};
  for (int k = 0; k < 2; ++k)
    a[static_cast<std::size_t>(k)] = FirstRideSlots{At(R, "FirstRides", k, "RaceId"),   At(R, "FirstRides", k, "StarterCount"),
                                                   At(R, "FirstRides", k, "HorseId"),  At(R, "FirstRides", k, "HorseName"),
                                                   At(R, "FirstRides", k, "FinalOrder"), At(R, "FirstRides", k, "AbnormalityCode")};
  return a;
}();
struct FirstWinSlots {
  Slot raceId, starters, horseId, horseName;
};
// Built like kFirstRide, but from FirstWins and without slots for final order and abnormality, so
// a writer for one struct does not fit the other.
inline constexpr auto kFirstWin = [] {
  std::array<FirstWinSlots, 2> a{};
  for (int k = 0; k < 2; ++k)
    a[static_cast<std::size_t>(k)] = FirstWinSlots{At(R, "FirstWins", k, "RaceId"), At(R, "FirstWins", k, "StarterCount"),
                                                  At(R, "FirstWins", k, "HorseId"), At(R, "FirstWins", k, "HorseName")};
  return a;
}();
// The index of the array and the number passed to GradedWinAt have to stay equal, or a writer
// looping over k would fill another block than it means.
inline constexpr std::array<GradedWinSlots, 3> kGradedWin = {GradedWinAt(R, 0), GradedWinAt(R, 1), GradedWinAt(R, 2)};
inline constexpr std::array<ResultsSlots, 3> kResults = {ResultsAt(R, 0), ResultsAt(R, 1), ResultsAt(R, 2)};
}  // namespace ks_at

namespace ch_at {
inline constexpr auto& R = rec::ch::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kTrainerCode = At(R, "TrainerCode");
inline constexpr Slot kDeregisteredFlag = At(R, "TrainerDeregisteredFlag");
inline constexpr Slot kLicenceIssueDate = At(R, "TrainerLicenceIssueDate");
inline constexpr Slot kLicenceEndDate = At(R, "TrainerLicenceEndDate");
inline constexpr Slot kBirthDate = At(R, "TrainerBirthDate");
inline constexpr Slot kName = At(R, "TrainerName");
inline constexpr Slot kNameKana = At(R, "TrainerNameKana");
inline constexpr Slot kShortName = At(R, "TrainerShortName");
inline constexpr Slot kNameLatin = At(R, "TrainerNameLatin");
inline constexpr Slot kSexCode = At(R, "TrainerSexCode");
inline constexpr Slot kEastWestCode = At(R, "TrainerEastWestCode");
inline constexpr Slot kInvitedRegion = At(R, "TrainerInvitedRegion");
inline constexpr std::array<GradedWinSlots, 3> kGradedWin = {GradedWinAt(R, 0), GradedWinAt(R, 1), GradedWinAt(R, 2)};
// Same type as ks_at::kResults, so code taking a ResultsSlots can fill either record. The places
// come from this table, so the slots themselves cannot be exchanged.
inline constexpr std::array<ResultsSlots, 3> kResults = {ResultsAt(R, 0), ResultsAt(R, 1), ResultsAt(R, 2)};
}  // namespace ch_at

// The totals blocks of breeders and owners.
struct TotalsSlots {
  // TotalsAt fills these by position, so a change of order here has to be made there too.
  Slot year, mainPrize, addedPrize, placings;
};

// Shared by br_at and bn_at, so both tables need the same YearlyTotals member names. A member
// renamed in one layout needs a function of its own or the same change in the other.
template <typename Rows>
constexpr TotalsSlots TotalsAt(const Rows& rows, int block) {
  return TotalsSlots{At(rows, "YearlyTotals", block, "ResultsYear"), At(rows, "YearlyTotals", block, "MainPrizeTotal"),
                     At(rows, "YearlyTotals", block, "AddedPrizeTotal"), At(rows, "YearlyTotals", block, "PlacingsAll", 0)};
}

namespace br_at {
inline constexpr auto& R = rec::br::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kBreederCode = At(R, "BreederCode");
inline constexpr Slot kNameFull = At(R, "BreederNameFull");
inline constexpr Slot kName = At(R, "BreederName");
inline constexpr Slot kNameKana = At(R, "BreederNameKana");
inline constexpr Slot kNameLatin = At(R, "BreederNameLatin");
inline constexpr Slot kAddress = At(R, "BreederAddress");
// Two blocks here and in bn_at, against three in kResults, so the loops over years cannot share a
// bound.
inline constexpr std::array<TotalsSlots, 2> kTotals = {TotalsAt(R, 0), TotalsAt(R, 1)};
}  // namespace br_at

namespace bn_at {
inline constexpr auto& R = rec::bn::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kOwnerCode = At(R, "OwnerCode");
inline constexpr Slot kNameFull = At(R, "OwnerNameFull");
inline constexpr Slot kName = At(R, "OwnerName");
inline constexpr Slot kNameKana = At(R, "OwnerNameKana");
inline constexpr Slot kNameLatin = At(R, "OwnerNameLatin");
inline constexpr Slot kRacingColours = At(R, "RacingColours");
inline constexpr std::array<TotalsSlots, 2> kTotals = {TotalsAt(R, 0), TotalsAt(R, 1)};
}  // namespace bn_at

namespace hs_at {
inline constexpr auto& R = rec::hs::kRows;
inline constexpr Slot kDataKind = At(R, "RecordId", "DataKind");
inline constexpr Slot kMadeDate = At(R, "RecordId", "MadeDate");
inline constexpr Slot kHorseId = At(R, "HorseId");
// Both parent numbers are to be passed in the full delivered form, as in hn_at; Text derives the
// stored form from it.
inline constexpr Slot kSireNumber = At(R, "SireBreedingNumber");
inline constexpr Slot kDamNumber = At(R, "DamBreedingNumber");
inline constexpr Slot kBirthYear = At(R, "BirthYear");
inline constexpr Slot kSaleCode = At(R, "SaleCode");
inline constexpr Slot kSaleOrganiser = At(R, "SaleOrganiser");
inline constexpr Slot kSaleName = At(R, "SaleName");
inline constexpr Slot kSaleStartDate = At(R, "SaleStartDate");
inline constexpr Slot kSaleEndDate = At(R, "SaleEndDate");
inline constexpr Slot kSaleAge = At(R, "SaleAge");
// Written with Num, a price of 0 gives zeros across the field, while a slot left alone stays
// blank.
inline constexpr Slot kSalePrice = At(R, "SalePrice");
}  // namespace hs_at

}  // namespace kvlgen
