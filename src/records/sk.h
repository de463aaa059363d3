// SkRecord, the offspring record: 208 bytes delivered, 178 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::sk {

// Number k in the order of the race-horse record's pedigree: 0 the sire,
// 1 the dam, 5 the dam's dam.
inline constexpr std::array<Row, 1> kPedigreeNumberElement = {
    Narrowed("BreedingNumber", Narrowing::kBreedingNumber),
};

// Two kinds of row shrink on storing: the breeder code from 8 bytes to 6, and the 14 pedigree
// numbers from 10 to 8. That saves 2 + 28 = 30 bytes, the gap between 208 and 178.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("HorseId", 10),
    Group("BirthDate", 1, kYmdDate),
    Leaf("SexCode", 1),
    Leaf("BreedCode", 1),
    Leaf("CoatColorCode", 2),
    Leaf("ImportKind", 1),
    Leaf("ImportYear", 4),
    Narrowed("BreederCode", Narrowing::kBreederCode),
    Leaf("Birthplace", 20),
    Group("PedigreeNumbers", 14, kPedigreeNumberElement),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
static_assert(kLength == 178 && kDeliveredLength == 208 && kFieldCount == 31);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
// The two lengths differ here, so their order matters: delivered first, then stored.
inline constexpr Layout kLayout{"SK", kDeliveredLength, kLength, kLeaves};

// Fields the steps read.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kBirthDate = Find(kRows, "BirthDate");
inline constexpr Field kBreederCode = Find(kRows, "BreederCode");
inline constexpr Field kBirthplace = Find(kRows, "Birthplace");
// k runs from 0 to 13, at 64 + 8k in the stored record. The same number is 10 wide as delivered,
// so these fields must not be applied to a delivered record.
constexpr Field PedigreeNumber(int k) { return Find(kRows, "PedigreeNumbers", k); }
inline constexpr Field kSireNumber = PedigreeNumber(0);
inline constexpr Field kDamNumber = PedigreeNumber(1);
inline constexpr Field kDamDamNumber = PedigreeNumber(5);
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kMadeDate == Field{3, 8} && kHorseId == Field{11, 10} && kBirthDate == Field{21, 8});
static_assert(kBreederCode == Field{38, 6} && kBirthplace == Field{44, 20});
// The dam's dam is at 64 + 5 x 8 = 104.
static_assert(kSireNumber == Field{64, 8} && kDamNumber == Field{72, 8} && kDamDamNumber == Field{104, 8});
static_assert(kRecordEnd == Field{176, 2});
// Two bytes past the stored 44, from the breeder code alone.
static_assert(FindDelivered(kRows, "Birthplace").offset == 46);
// Delivered, the group starts at 66, so number 1 is at 66 + 10 = 76.
static_assert(FindDelivered(kRows, "PedigreeNumbers", 1) == Field{76, 10});
static_assert(FindDelivered(kRows, "RecordEnd").offset == 206);

}  // namespace kvl::records::sk

namespace kvl::records {
// Takes the layout with both lengths, while the named fields above give stored offsets only.
inline void CutSkRecord(std::string_view record, FieldList& SkFields) { Cut(sk::kLayout, record, SkFields); }
inline void BuildSkRecord(const FieldList& SkFields, std::string& SkRec) { Build(sk::kLayout, SkFields, SkRec); }
}  // namespace kvl::records
