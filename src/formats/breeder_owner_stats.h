// BreederOwnerStatsRecord, 35 bytes, one per breeder ("BREEDERSEISEI.dat")
// or owner ("BANUSISEISEI.dat").
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::formats::breeder_owner_stats {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

// The order of the rows is the layout: a field starts where the widths before it add up to, so
// MainPrizeTotal starts at 6 + 6 + 6 = 18.
inline constexpr auto kRows = std::to_array<Row>({
    Leaf("BreederOwnerCode", 6),
    Leaf("Top3RateAll", 6),
    Leaf("Top2RateAll", 6),
    Leaf("MainPrizeTotal", 9),
    Leaf("TotalStarts", 6),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 35);

inline constexpr Field kBreederOwnerCode = Find(kRows, "BreederOwnerCode");
inline constexpr Field kTop3RateAll = Find(kRows, "Top3RateAll");
inline constexpr Field kTop2RateAll = Find(kRows, "Top2RateAll");
inline constexpr Field kMainPrizeTotal = Find(kRows, "MainPrizeTotal");
inline constexpr Field kTotalStarts = Find(kRows, "TotalStarts");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// These offsets are written out by hand, so a row that is moved or resized above stops the build
// instead of shifting the fields silently.
static_assert(kTop2RateAll.offset == 12 && kMainPrizeTotal == Field{18, 9} && kTotalStarts.offset == 27);
// The end mark closes the record: 33 + 2 = 35.
static_assert(kRecordEnd == Field{33, 2});

}  // namespace kvl::formats::breeder_owner_stats
