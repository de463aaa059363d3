// ChRecord, the trainer record: 3862 bytes delivered, 3850 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"
#include "records/person_groups.h"

namespace kvl::records::ch {

// Derives the trainer record's delivered and stored shapes from one table of rows. The rows
// flatten into 585 leaves that Cut and Build follow by index, while the named Field constants
// address bytes of the stored record only. The two numberings are separate: a leaf index selects
// an entry of the field list, and a Field gives a byte offset.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("TrainerCode", 5),
    Leaf("TrainerDeregisteredFlag", 1),
    Group("TrainerLicenceIssueDate", 1, kYmdDate),
    Group("TrainerLicenceEndDate", 1, kYmdDate),
    Group("TrainerBirthDate", 1, kYmdDate),
    Leaf("TrainerName", 34),
    Leaf("TrainerNameKana", 30),
    Leaf("TrainerShortName", 8),
    Leaf("TrainerNameLatin", 80),
    Leaf("TrainerSexCode", 1),
    Leaf("TrainerEastWestCode", 1),
    Leaf("TrainerInvitedRegion", 20),
    Group("RecentGradedWins", 3, kRecentGradedWinElement),
    Group("YearlyResults", 3, kYearlyResultsBlock),  // this year, last year, career
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// The 12 bytes saved are one from each of four money fields in each of the three yearly blocks.
static_assert(kLength == 3850 && kDeliveredLength == 3862 && kFieldCount == 585);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
inline constexpr Layout kLayout{"CH", kDeliveredLength, kLength, kLeaves};

// The money fields of block k are fields 66 + 173k to 69 + 173k.
static_assert(kLeaves[65].rule == Narrowing::kNone && kLeaves[66].rule == Narrowing::kYearlyMoney);
// Indices are 0-based. Block 0 starts at leaf 65 and has 173 leaves, so its money fields are 66 to
// 69 and those of block 2 are 412 to 415.
static_assert(kLeaves[69].rule == Narrowing::kYearlyMoney && kLeaves[70].rule == Narrowing::kNone);
static_assert(kLeaves[66 + 2 * 173].rule == Narrowing::kYearlyMoney && kLeaves[69 + 2 * 173].stored == 9);

// Fields the steps read; block members by the offsets of results::.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kTrainerCode = Find(kRows, "TrainerCode");
inline constexpr Field kTrainerName = Find(kRows, "TrainerName");
// Offset 215 + 163k for k from 0 to 2; other indices throw.
constexpr Field RecentGradedWin(int k) { return Find(kRows, "RecentGradedWins", k); }
// Offset 704 + 1048k, where 1048 is the stored block width; a delivered block has 1052 bytes.
constexpr Field YearlyResults(int k) { return Find(kRows, "YearlyResults", k); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kDataKind == Field{2, 1} && kMadeDate == Field{3, 8} && kTrainerCode == Field{11, 5});
static_assert(Find(kRows, "TrainerInvitedRegion").offset == 195 && RecentGradedWin(0).offset == 215);
static_assert(YearlyResults(0) == Field{704, 1048} && YearlyResults(2).offset == 2800);
static_assert(kRecordEnd == Field{3848, 2});
// Two earlier blocks, each 4 bytes longer as delivered, put this one at 2808 instead of the stored
// 2800.
static_assert(FindDelivered(kRows, "YearlyResults", 2) == Field{2808, 1052});
static_assert(FindDelivered(kRows, "RecordEnd").offset == 3860);

}  // namespace kvl::records::ch

namespace kvl::records {
inline void CutChRecord(std::string_view record, FieldList& ChFields) { Cut(ch::kLayout, record, ChFields); }
// ChFields must come from CutChRecord, because Build matches texts to leaves purely by index.
inline void BuildChRecord(const FieldList& ChFields, std::string& ChRec) { Build(ch::kLayout, ChFields, ChRec); }
}  // namespace kvl::records
