// BrRecord, the breeder record: 545 bytes delivered, 537 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"
#include "records/person_groups.h"

namespace kvl::records::br {

// Lists the breeder record's rows in delivery order, and the offsets, lengths and field count
// below are computed from that list at compile time. Flatten turns the rows into leaves, kLayout
// points at those leaves, and Cut and Build walk them in the same order. Moving or resizing a row
// shifts the fields after it, and the assertions stop the build until their numbers agree again.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Narrowed("BreederCode", Narrowing::kBreederCode),
    Narrowed("BreederNameFull", Narrowing::kLongName),
    Narrowed("BreederName", Narrowing::kLongName),
    Narrowed("BreederNameKana", Narrowing::kLongName),
    Leaf("BreederNameLatin", 168),
    Leaf("BreederAddress", 20),
    Group("YearlyTotals", 2, kYearlyTotalsBlock),  // this year, career
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// Storing saves 8 bytes: 2 on the breeder code and 2 on each of the three 72-byte names.
static_assert(kLength == 537 && kDeliveredLength == 545 && kFieldCount == 30);

// The array size must equal the leaf count exactly; a smaller or larger one fails constant
// evaluation.
inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
inline constexpr Layout kLayout{"BR", kDeliveredLength, kLength, kLeaves};

// Fields the steps read; block members by the offsets of totals::.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kBreederCode = Find(kRows, "BreederCode");
inline constexpr Field kBreederNameFull = Find(kRows, "BreederNameFull");
inline constexpr Field kBreederName = Find(kRows, "BreederName");
inline constexpr Field kBreederNameLatin = Find(kRows, "BreederNameLatin");
// k is 0 or 1 and gives offset 415 + 60k; another index throws NoSuchField, which in a constant
// expression fails the build.
constexpr Field YearlyTotals(int k) { return Find(kRows, "YearlyTotals", k); }
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kMadeDate == Field{3, 8} && kBreederCode == Field{11, 6} && kBreederNameFull == Field{17, 70});
static_assert(kBreederName.offset == 87 && Find(kRows, "BreederNameKana").offset == 157);
static_assert(kBreederNameLatin == Field{227, 168} && Find(kRows, "BreederAddress").offset == 395);
static_assert(YearlyTotals(0) == Field{415, 60} && kRecordEnd == Field{535, 2});
// The second block starts at 415 + 60 = 475, and PlacingsAll lies 24 bytes into it.
static_assert(Find(kRows, "YearlyTotals", 1, "PlacingsAll", 0) == Field{499, 36});
static_assert(FindDelivered(kRows, "BreederNameFull") == Field{19, 72});
static_assert(FindDelivered(kRows, "BreederNameLatin").offset == 235);
static_assert(FindDelivered(kRows, "YearlyTotals", 0).offset == 423);
static_assert(FindDelivered(kRows, "RecordEnd").offset == 543);

}  // namespace kvl::records::br

namespace kvl::records {
// BrFields receives views, so the delivered bytes must stay alive and unchanged until
// BuildBrRecord has copied them.
inline void CutBrRecord(std::string_view record, FieldList& BrFields) { Cut(br::kLayout, record, BrFields); }
inline void BuildBrRecord(const FieldList& BrFields, std::string& BrRec) { Build(br::kLayout, BrFields, BrRec); }
}  // namespace kvl::records
