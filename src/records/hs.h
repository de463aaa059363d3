// HsRecord, the market-transaction record: one 200-byte line, CR LF
// included, never stored as a fixed-length record. The breeding numbers keep
// their delivered ten characters. A line read back without its CR LF cuts
// into an empty RecordEnd.
#pragma once

#include <array>
#include <cstddef>

#include "records/common.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::hs {

inline constexpr auto kRows = std::to_array<Row>({
    Group("RecordId", 1, kRecordId),
    Leaf("HorseId", 10),
    Leaf("SireBreedingNumber", 10),
    Leaf("DamBreedingNumber", 10),
    Leaf("BirthYear", 4),
    Leaf("SaleCode", 6),
    Leaf("SaleOrganiser", 40),
    Leaf("SaleName", 80),
    Group("SaleStartDate", 1, kYmdDate),
    Group("SaleEndDate", 1, kYmdDate),
    Leaf("SaleAge", 1),
    Leaf("SalePrice", 10),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = StoredLength(kRows);
inline constexpr int kFieldCount = FieldCount(kRows);
static_assert(kLength == 200 && DeliveredLength(kRows) == kLength && kFieldCount == 21);

inline constexpr auto kLeaves = Flatten<kFieldCount>(kRows);
inline constexpr Layout kLayout{"HS", kLength, kLength, kLeaves};

// Fields of the line.
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kSireBreedingNumber = Find(kRows, "SireBreedingNumber");
inline constexpr Field kDamBreedingNumber = Find(kRows, "DamBreedingNumber");
inline constexpr Field kBirthYear = Find(kRows, "BirthYear");
inline constexpr Field kSaleCode = Find(kRows, "SaleCode");
inline constexpr Field kSaleOrganiser = Find(kRows, "SaleOrganiser");
inline constexpr Field kSaleName = Find(kRows, "SaleName");
inline constexpr Field kSaleStartDate = Find(kRows, "SaleStartDate");
inline constexpr Field kSaleEndDate = Find(kRows, "SaleEndDate");
inline constexpr Field kSaleAge = Find(kRows, "SaleAge");
inline constexpr Field kSalePrice = Find(kRows, "SalePrice");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kHorseId == Field{11, 10} && kSireBreedingNumber.offset == 21 && kDamBreedingNumber.offset == 31);
static_assert(kBirthYear == Field{41, 4} && kSaleCode == Field{45, 6} && kSaleOrganiser == Field{51, 40});
static_assert(kSaleName == Field{91, 80} && kSaleStartDate == Field{171, 8} && kSaleEndDate == Field{179, 8});
static_assert(Find(kRows, "SaleEndDate", "Day").offset == 185);
static_assert(kSaleAge == Field{187, 1} && kSalePrice == Field{188, 10} && kRecordEnd == Field{198, 2});

// The position in HsFields of the field that starts at `field`; the market
// tables read the cut line, not a record.
constexpr std::size_t FieldNumber(Field field) {
  int offset = 0;
  for (std::size_t i = 0; i < kLeaves.size(); ++i) {
    if (offset == field.offset) return i;
    offset += kLeaves[i].stored;
  }
  throw detail::NoSuchField{};
}

inline constexpr std::size_t kHorseIdField = FieldNumber(kHorseId);
inline constexpr std::size_t kSaleCodeField = FieldNumber(kSaleCode);
inline constexpr std::size_t kSaleOrganiserField = FieldNumber(kSaleOrganiser);
inline constexpr std::size_t kSaleNameField = FieldNumber(kSaleName);
inline constexpr std::size_t kSaleStartDateField = FieldNumber(kSaleStartDate);  // year, month, day
inline constexpr std::size_t kSaleEndDateField = FieldNumber(kSaleEndDate);      // year, month, day
inline constexpr std::size_t kSaleAgeField = FieldNumber(kSaleAge);
inline constexpr std::size_t kSalePriceField = FieldNumber(kSalePrice);
inline constexpr std::size_t kRecordEndField = FieldNumber(kRecordEnd);

static_assert(kHorseIdField == 5 && kSaleCodeField == 9 && kSaleOrganiserField == 10 && kSaleNameField == 11);
static_assert(kSaleStartDateField == 12 && kSaleEndDateField == 15 && kSaleAgeField == 18);
static_assert(kSalePriceField == 19 && kRecordEndField == 20);

}  // namespace kvl::records::hs

namespace kvl::records {
inline void CutHsRecord(std::string_view record, FieldList& HsFields) { Cut(hs::kLayout, record, HsFields); }
}  // namespace kvl::records
