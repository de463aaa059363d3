// UmRecord, the race-horse record: 1609 bytes delivered, 1577 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::um {

// Lays out the race horse's master record: its dates and names, a pedigree of 14 ancestors, the
// people tied to it, its prize totals and its placing counts. kRows is the one source for the
// lengths, leaves, layout and named fields. Some rows are narrowed on storing, so delivered and
// stored offsets agree only up to the first pedigree number and then drift apart. The named fields
// give stored offsets, and the checks at the end cover both forms.
inline constexpr std::array<Row, 2> kPedigreeElement = {
    Narrowed("BreedingNumber", Narrowing::kBreedingNumber),
    Leaf("AncestorName", 36),
};

inline constexpr std::array<Row, 1> kRunningStyleElement = {Leaf("Count", 3)};

// The placing groups repeat 1, 1, 7, 12 and 6 times, with six counts of 3 bytes in an element, so
// they alone fill 27 x 18 = 486 bytes. The prize totals are plain leaves, 9 wide in both forms,
// unlike the yearly money of the people records.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("HorseId", 10),
    Leaf("DeregisteredFlag", 1),
    Group("RegisteredDate", 1, kYmdDate),
    Group("DeregisteredDate", 1, kYmdDate),
    Group("BirthDate", 1, kYmdDate),
    Leaf("HorseName", 36),
    Leaf("HorseNameKana", 36),
    Leaf("HorseNameLatin", 60),
    Leaf("InTrainingFlag", 1),
    Leaf("Reserved", 19),
    Leaf("HorseSymbolCode", 2),
    Leaf("SexCode", 1),
    Leaf("BreedCode", 1),
    Leaf("CoatColorCode", 2),
    Group("Pedigree", 14, kPedigreeElement),
    Leaf("EastWestCode", 1),
    Leaf("TrainerCode", 5),
    Leaf("TrainerShortName", 8),
    Leaf("InvitedRegion", 20),
    Narrowed("BreederCode", Narrowing::kBreederCode),
    Narrowed("BreederName", Narrowing::kLongName),
    Leaf("Birthplace", 20),
    Leaf("OwnerCode", 6),
    Leaf("OwnerName", 64),
    Leaf("FlatMainPrizeTotal", 9),
    Leaf("JumpMainPrizeTotal", 9),
    Leaf("FlatAddedPrizeTotal", 9),
    Leaf("JumpAddedPrizeTotal", 9),
    Leaf("FlatEarnedPrizeTotal", 9),
    Leaf("JumpEarnedPrizeTotal", 9),
    Group("PlacingsAll", 1, kPlacingCounts3),
    Group("PlacingsCentral", 1, kPlacingCounts3),
    Group("PlacingsByTrack", 7, kPlacingCounts3),
    Group("PlacingsByGoing", 12, kPlacingCounts3),
    Group("PlacingsByDistance", 6, kPlacingCounts3),
    Group("RunningStyleCounts", 4, kRunningStyleElement),
    Leaf("RegisteredRaceCount", 3),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// The 32 bytes saved are 14 x 2 for the pedigree numbers, 2 for the breeder code and 2 for the
// breeder name. Of the 236 leaves, 27 x 6 = 162 are placing counts.
static_assert(kLength == 1577 && kDeliveredLength == 1609 && kFieldCount == 236);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
// Delivered length first, then stored; here they differ, so a swap would describe the wrong
// record.
inline constexpr Layout kLayout{"UM", kDeliveredLength, kLength, kLeaves};

// Fields the steps read.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kDeregisteredFlag = Find(kRows, "DeregisteredFlag");
inline constexpr Field kBirthDate = Find(kRows, "BirthDate");
inline constexpr Field kHorseName = Find(kRows, "HorseName");
inline constexpr Field kSexCode = Find(kRows, "SexCode");
// The whole pedigree as one stored run of 14 x 44 = 616 bytes, numbers and names interleaved.
inline constexpr Field kPedigree = Find(kRows, "Pedigree");
// k runs from 0 to 13, at 204 + 44k, since a stored element is 8 + 36 bytes. The sk record packs
// its numbers without names, so its step is 8 and the two cannot be copied as one block.
constexpr Field PedigreeNumber(int k) { return Find(kRows, "Pedigree", k, "BreedingNumber"); }
// Starts 8 bytes after the number of the same k, as that is the number's stored width.
constexpr Field AncestorName(int k) { return Find(kRows, "Pedigree", k, "AncestorName"); }
inline constexpr Field kTrainerCode = Find(kRows, "TrainerCode");
inline constexpr Field kInvitedRegion = Find(kRows, "InvitedRegion");
inline constexpr Field kBreederCode = Find(kRows, "BreederCode");
inline constexpr Field kBreederName = Find(kRows, "BreederName");
inline constexpr Field kBirthplace = Find(kRows, "Birthplace");
inline constexpr Field kOwnerCode = Find(kRows, "OwnerCode");
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatEarnedPrizeTotal = Find(kRows, "FlatEarnedPrizeTotal");
inline constexpr Field kJumpEarnedPrizeTotal = Find(kRows, "JumpEarnedPrizeTotal");
// Index 0 selects the only element, giving all six counts as one 18-byte field.
inline constexpr Field kPlacingsAll = Find(kRows, "PlacingsAll", 0);
inline constexpr Field kPlacingsCentral = Find(kRows, "PlacingsCentral", 0);
constexpr Field PlacingsByTrack(int k) { return Find(kRows, "PlacingsByTrack", k); }
// k runs from 0 to 11, the longest of the placing groups; PlacingsByTrack stops at 6 and
// PlacingsByDistance at 5.
constexpr Field PlacingsByGoing(int k) { return Find(kRows, "PlacingsByGoing", k); }
constexpr Field PlacingsByDistance(int k) { return Find(kRows, "PlacingsByDistance", k); }
// k runs from 0 to 3, with 3 bytes for a count: 1560 + 9 = 1569 for the last.
constexpr Field RunningStyleCount(int k) { return Find(kRows, "RunningStyleCounts", k); }
inline constexpr Field kRegisteredRaceCount = Find(kRows, "RegisteredRaceCount");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kTrainerCode.offset == 821 && kBreederCode.offset == 854 && kOwnerCode.offset == 950);
static_assert(PedigreeNumber(1).offset == 248 && kBirthplace.offset == 930);
static_assert(PlacingsByTrack(6).offset == 1218 && RunningStyleCount(3).offset == 1569);
static_assert(kRegisteredRaceCount.offset == 1572);
static_assert(kDataKind == Field{2, 1} && kHorseId == Field{11, 10} && kDeregisteredFlag == Field{21, 1});
static_assert(kBirthDate == Field{38, 8} && kHorseName == Field{46, 36} && kSexCode == Field{200, 1});
static_assert(kPedigree == Field{204, 616} && PedigreeNumber(0) == Field{204, 8} && AncestorName(0) == Field{212, 36});
static_assert(PedigreeNumber(2).offset == 292 && PedigreeNumber(3).offset == 336);
// The last ancestor is at 204 + 13 x 44 = 776 and ends at 820, one byte before the trainer code
// because EastWestCode lies between.
static_assert(PedigreeNumber(5).offset == 424 && PedigreeNumber(13).offset == 776);
static_assert(kInvitedRegion == Field{834, 20} && kBreederCode.width == 6 && kBreederName == Field{860, 70});
static_assert(kFlatMainPrizeTotal == Field{1020, 9} && kJumpMainPrizeTotal.offset == 1029);
static_assert(kFlatEarnedPrizeTotal.offset == 1056 && kJumpEarnedPrizeTotal.offset == 1065);
static_assert(kPlacingsAll == Field{1074, 18} && kPlacingsCentral.offset == 1092 && PlacingsByTrack(0).offset == 1110);
// The groups follow on without gaps: 1110 + 7 x 18 = 1236, then 1236 + 12 x 18 = 1452.
static_assert(PlacingsByGoing(0).offset == 1236 && PlacingsByDistance(0).offset == 1452);
static_assert(RunningStyleCount(0) == Field{1560, 3} && kRecordEnd == Field{1575, 2});
// Delivered, the pedigree numbers are 10 wide: 28 bytes more from EastWestCode
// on, 32 more from Birthplace on.
static_assert(FindDelivered(kRows, "Pedigree", 1) == Field{250, 46});
// 14 numbers, 2 bytes wider as delivered, make the 28.
static_assert(FindDelivered(kRows, "EastWestCode").offset == Find(kRows, "EastWestCode").offset + 28);
// 854 + 28 = 882, and the code itself is still 8 wide here.
static_assert(FindDelivered(kRows, "BreederCode") == Field{882, 8});
// The drift has grown to 30 bytes after the breeder code, so 860 becomes 890. The name's own 2
// extra bytes bring it to 32 for the rows below.
static_assert(FindDelivered(kRows, "BreederName") == Field{890, 72});
static_assert(FindDelivered(kRows, "Birthplace").offset == kBirthplace.offset + 32);
// 1575 + 32 = 1607, and the 2-byte end marker closes the delivered 1609.
static_assert(FindDelivered(kRows, "RecordEnd").offset == 1607);

}  // namespace kvl::records::um

namespace kvl::records {
// Uses the layout that BuildUmRecord also takes, so both follow the same 236 leaves in the same
// order.
inline void CutUmRecord(std::string_view record, FieldList& UmFields) { Cut(um::kLayout, record, UmFields); }
inline void BuildUmRecord(const FieldList& UmFields, std::string& UmRec) { Build(um::kLayout, UmFields, UmRec); }
}  // namespace kvl::records
