// BnRecord, the owner record: 477 bytes, stored as delivered, the racing
// colours included.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"
#include "records/person_groups.h"

namespace kvl::records::bn {

// The order of the rows is the layout: each offset, counted from 0, is the sum of the lengths
// before it. OwnerName starts at 11 + 6 + 64 = 81.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("OwnerCode", 6),
    Leaf("OwnerNameFull", 64),
    Leaf("OwnerName", 64),
    Leaf("OwnerNameKana", 50),
    Leaf("OwnerNameLatin", 100),
    Leaf("RacingColours", 60),
    Group("YearlyTotals", 2, kYearlyTotalsBlock),  // this year, career
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// The last field starts at 475 and takes 2 bytes, which gives 477. Stored and delivered lengths
// agree because the record is kept as delivered.
static_assert(kLength == 477 && kDeliveredLength == 477 && kFieldCount == 30);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
inline constexpr Layout kLayout{"BN", kDeliveredLength, kLength, kLeaves};

// Fields the steps read; block members by the offsets of totals::.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kOwnerCode = Find(kRows, "OwnerCode");
inline constexpr Field kOwnerName = Find(kRows, "OwnerName");
inline constexpr Field kRacingColours = Find(kRows, "RacingColours");
// k is 0 for this year and 1 for the career; the blocks are 60 bytes each, so they start at 355
// and 415.
constexpr Field YearlyTotals(int k) { return Find(kRows, "YearlyTotals", k); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// These checks pin the offsets at compile time, so a row inserted, resized or moved by mistake
// stops the build instead of shifting every later field.
static_assert(kMadeDate == Field{3, 8} && kOwnerCode == Field{11, 6} && kOwnerName == Field{81, 64});
static_assert(Find(kRows, "OwnerNameKana").offset == 145 && Find(kRows, "OwnerNameLatin").offset == 195);
static_assert(kRacingColours == Field{295, 60} && YearlyTotals(0) == Field{355, 60});
// The second block starts at 415 and PlacingsAll lies 24 bytes into it, hence 439.
static_assert(Find(kRows, "YearlyTotals", 1, "PlacingsAll", 0) == Field{439, 36} && kRecordEnd == Field{475, 2});

}  // namespace kvl::records::bn

namespace kvl::records {
// Cutting and building share kLayout, so a changed row affects both directions alike.
inline void CutBnRecord(std::string_view record, FieldList& BnFields) { Cut(bn::kLayout, record, BnFields); }
inline void BuildBnRecord(const FieldList& BnFields, std::string& BnRec) { Build(bn::kLayout, BnFields, BnRec); }
}  // namespace kvl::records
