// HnRecord, the breeding-horse record: 251 bytes delivered, 245 stored.
#pragma once

#include <array>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::hn {

// The horse's own number and its parents' are narrowed alike, so that a
// parent is found by plain text equality of the eight characters.
inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Narrowed("BreedingNumber", Narrowing::kBreedingNumber),
    Leaf("Reserved", 8),
    Leaf("HorseId", 10),
    Leaf("DeletionFlag", 1),
    Leaf("HorseName", 36),
    Leaf("HorseNameKana", 40),
    Leaf("HorseNameLatin", 80),
    Leaf("BirthYear", 4),
    Leaf("SexCode", 1),
    Leaf("BreedCode", 1),
    Leaf("CoatColorCode", 2),
    Leaf("ImportKind", 1),
    Leaf("ImportYear", 4),
    Leaf("Birthplace", 20),
    Narrowed("SireBreedingNumber", Narrowing::kBreedingNumber),
    Narrowed("DamBreedingNumber", Narrowing::kBreedingNumber),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kDeliveredLength = DeliveredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
// Each of the three breeding numbers loses 2 bytes, which accounts for the 6 between the two
// lengths. RecordId flattens to five leaves, and the other 17 rows give one each.
static_assert(kLength == 245 && kDeliveredLength == 251 && kFieldCount == 22);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
// The layout holds a span over kLeaves, not a copy, so the leaves need static storage.
inline constexpr Layout kLayout{"HN", kDeliveredLength, kLength, kLeaves};

// Fields the steps read.
inline constexpr Field kDataKind = Find(kRows, "RecordId", "DataKind");
// The path stops at the group's name, so the field covers the whole 8-byte date and not just its
// year.
inline constexpr Field kMadeDate = Find(kRows, "RecordId", "MadeDate");
// Holds the narrowed form: a delivered "1234567890" is stored as "12367890". A ten-character
// number, such as an HS line carries, has to go through Narrow before it is compared with this
// field.
inline constexpr Field kBreedingNumber = Find(kRows, "BreedingNumber");
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kHorseName = Find(kRows, "HorseName");
inline constexpr Field kBirthYear = Find(kRows, "BirthYear");
inline constexpr Field kSexCode = Find(kRows, "SexCode");
inline constexpr Field kBirthplace = Find(kRows, "Birthplace");
inline constexpr Field kSireBreedingNumber = Find(kRows, "SireBreedingNumber");
inline constexpr Field kDamBreedingNumber = Find(kRows, "DamBreedingNumber");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// HorseId follows the 8 narrowed bytes at 11 and the 8 reserved bytes at 19, hence 27.
static_assert(kDataKind == Field{2, 1} && kBreedingNumber == Field{11, 8} && kHorseId == Field{27, 10});
static_assert(kHorseName == Field{38, 36} && kBirthYear == Field{194, 4} && kSexCode == Field{198, 1});
static_assert(kBirthplace == Field{207, 20} && kSireBreedingNumber == Field{227, 8});
static_assert(kDamBreedingNumber == Field{235, 8} && kRecordEnd == Field{243, 2});
// From the horse's own number up to the sire's, delivered offsets run 2 ahead of stored ones: 29
// against 27 and 209 against 207.
static_assert(FindDelivered(kRows, "HorseId").offset == 29 && FindDelivered(kRows, "Birthplace").offset == 209);
static_assert(FindDelivered(kRows, "SireBreedingNumber") == Field{229, 10});
// The lead grows to 4 here, after the sire's number, and to 6 at RecordEnd.
static_assert(FindDelivered(kRows, "DamBreedingNumber") == Field{239, 10});
static_assert(FindDelivered(kRows, "RecordEnd").offset == 249);

}  // namespace kvl::records::hn

namespace kvl::records {
inline void CutHnRecord(std::string_view record, FieldList& HnFields) { Cut(hn::kLayout, record, HnFields); }
// HnRec is replaced entirely and ends up 245 bytes long, even when fields are missing from the
// list.
inline void BuildHnRecord(const FieldList& HnFields, std::string& HnRec) { Build(hn::kLayout, HnFields, HnRec); }
}  // namespace kvl::records
