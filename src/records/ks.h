// KsRecord, the jockey record: 4173 bytes delivered, 4161 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"
#include "records/person_groups.h"

namespace kvl::records::ks {

// Describes the jockey record by rows, with two race elements of its own beside the shared groups.
// From these come the leaves that cutting and building follow and the stored offsets the Field
// constants expose. The element tables must precede kRows, whose groups refer to them by span. A
// change inside an element counts once per repetition, so one byte more in a first ride moves the
// rows after FirstRides by two.
inline constexpr auto kFirstRideElement = std::to_array<Row>({
    Group("RaceId", 1, kRaceId),
    Leaf("StarterCount", 2),
    Leaf("HorseId", 10),
    Leaf("HorseName", 36),
    Leaf("FinalOrder", 2),
    Leaf("AbnormalityCode", 1),
});

// The first four rows match kFirstRideElement; without the last two an element is 64 bytes instead
// of 67, so the two kinds of element need separate offsets.
inline constexpr auto kFirstWinElement = std::to_array<Row>({
    Group("RaceId", 1, kRaceId),
    Leaf("StarterCount", 2),
    Leaf("HorseId", 10),
    Leaf("HorseName", 36),
});

// The yearly blocks stay near the end, and their money fields are the only narrowed leaves, so
// stored and delivered offsets agree up to the first of those fields.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("JockeyCode", 5),
    Leaf("JockeyDeregisteredFlag", 1),
    Group("JockeyLicenceIssueDate", 1, kYmdDate),
    Group("JockeyLicenceEndDate", 1, kYmdDate),
    Group("JockeyBirthDate", 1, kYmdDate),
    Leaf("JockeyName", 34),
    Leaf("Reserved", 34),
    Leaf("JockeyNameKana", 30),
    Leaf("JockeyShortName", 8),
    Leaf("JockeyNameLatin", 80),
    Leaf("JockeySexCode", 1),
    Leaf("RidingQualificationCode", 1),
    Leaf("ApprenticeCode", 1),
    Leaf("JockeyEastWestCode", 1),
    Leaf("JockeyInvitedRegion", 20),
    Leaf("TrainerCode", 5),
    Leaf("TrainerShortName", 8),
    Group("FirstRides", 2, kFirstRideElement),  // 0 flat, 1 jumps
    Group("FirstWins", 2, kFirstWinElement),    // 0 flat, 1 jumps
    Group("RecentGradedWins", 3, kRecentGradedWinElement),
    Group("YearlyResults", 3, kYearlyResultsBlock),  // this year, last year, career
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// The 12-byte difference is 3 blocks times 4 money fields times 1 byte.
static_assert(kLength == 4161 && kDeliveredLength == 4173 && kFieldCount == 630);

// Repeated groups are unrolled element by element, so block 1 of YearlyResults follows all 173
// leaves of block 0.
inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
inline constexpr Layout kLayout{"KS", kDeliveredLength, kLength, kLeaves};

// The money fields of block k are fields 111 + 173k to 114 + 173k.
static_assert(kLeaves[110].rule == Narrowing::kNone && kLeaves[111].rule == Narrowing::kYearlyMoney);
// The 110 leaves before the blocks are 28 single ones, 22 for the first rides, 18 for the first
// wins and 42 for the graded wins. Adding a row earlier changes these indices as well as the byte
// offsets.
static_assert(kLeaves[114].rule == Narrowing::kYearlyMoney && kLeaves[115].rule == Narrowing::kNone);
static_assert(kLeaves[111 + 2 * 173].rule == Narrowing::kYearlyMoney && kLeaves[114 + 2 * 173].stored == 9);

// Fields the steps read; block members by the offsets of results::.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kJockeyCode = Find(kRows, "JockeyCode");
inline constexpr Field kJockeyBirthDate = Find(kRows, "JockeyBirthDate");
inline constexpr Field kJockeyName = Find(kRows, "JockeyName");
inline constexpr Field kJockeySexCode = Find(kRows, "JockeySexCode");
inline constexpr Field kRidingQualificationCode = Find(kRows, "RidingQualificationCode");
inline constexpr Field kJockeyInvitedRegion = Find(kRows, "JockeyInvitedRegion");
// Has the width of ch::kTrainerCode but sits at 251 here, not 11, so the constants of the two
// kinds are not interchangeable.
inline constexpr Field kTrainerCode = Find(kRows, "TrainerCode");
// k is 0 for flat and 1 for jumps, as in FirstWin; the offset is 264 + 67k.
constexpr Field FirstRide(int k) { return Find(kRows, "FirstRides", k); }
constexpr Field FirstWin(int k) { return Find(kRows, "FirstWins", k); }
constexpr Field RecentGradedWin(int k) { return Find(kRows, "RecentGradedWins", k); }
// Gives the whole 1048-byte block; a member's place is this offset plus its offset within the
// block.
constexpr Field YearlyResults(int k) { return Find(kRows, "YearlyResults", k); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kDataKind == Field{2, 1} && kMadeDate == Field{3, 8} && kJockeyCode == Field{11, 5});
static_assert(kJockeyBirthDate == Field{33, 8} && kJockeyName == Field{41, 34});
static_assert(kJockeySexCode == Field{227, 1} && kRidingQualificationCode == Field{228, 1});
static_assert(kJockeyInvitedRegion == Field{231, 20} && kTrainerCode == Field{251, 5});
static_assert(FirstRide(1) == Field{331, 67} && FirstWin(0).offset == 398 && RecentGradedWin(0).offset == 526);
static_assert(YearlyResults(0) == Field{1015, 1048} && YearlyResults(2).offset == 3111);
static_assert(kRecordEnd == Field{4159, 2});
// 1015 + 2 * 1052 = 3119, against 1015 + 2 * 1048 = 3111 in the stored record.
static_assert(FindDelivered(kRows, "YearlyResults", 2) == Field{3119, 1052});
static_assert(FindDelivered(kRows, "RecordEnd").offset == 4171);
// Checks that adding a block-relative offset reaches the same byte as the full path. Block 1 is
// used because its start is not that of the first block, so a wrong base would show.
static_assert(Find(kRows, "YearlyResults", 1, "PlacingsJump", "Firsts").offset ==
              YearlyResults(1).offset + results::kPlacingsJump.offset);

}  // namespace kvl::records::ks

namespace kvl::records {
inline void CutKsRecord(std::string_view record, FieldList& KsFields) { Cut(ks::kLayout, record, KsFields); }
// The fields are still at delivered widths here; Build does the narrowing, so they must not be
// narrowed beforehand.
inline void BuildKsRecord(const FieldList& KsFields, std::string& KsRec) { Build(ks::kLayout, KsFields, KsRec); }
}  // namespace kvl::records
