// HorseSummaryRecord, 228 bytes, one per horse in "OPTION1N\KYOSOBA.dat".
// Written by "UM(競走馬)", read back by position by the factor set-up.
#pragma once

#include <array>

#include "formats/stats_rows.h"
#include "records/layout.h"

namespace kvl::formats::horse_summary {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

// The order of the groups sets the offsets: the id fills bytes 0 to 9, so the first rate starts at
// 10. A row added to or widened in stats_rows lengthens this record too, and the length assertion
// then stops the build.
inline constexpr auto kRows = records::Concat(std::to_array<Row>({Leaf("HorseId", 10)}), stats_rows::kTop3RateTotals,
                                              stats_rows::kStartsPrizesAndTop3Rates, stats_rows::kRunningStyleAndEnd);

inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 228);

// Looked up by name at compile time, so the offsets follow kRows.
inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kTop3RateAll = Find(kRows, "Top3RateAll");
inline constexpr Field kTop3RateCentral = Find(kRows, "Top3RateCentral");
inline constexpr Field kCentralStarts = Find(kRows, "CentralStarts");
inline constexpr Field kJumpStarts = Find(kRows, "JumpStarts");
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatEarnedPrizeTotal = Find(kRows, "FlatEarnedPrizeTotal");
inline constexpr Field kJumpEarnedPrizeTotal = Find(kRows, "JumpEarnedPrizeTotal");
// g runs from 0 to 24 and rate g starts at 70 + 6 * g: the last starts at 214 and ends where the
// running style code begins, at 220.
constexpr Field Top3Rate(int g) { return Find(kRows, "Top3Rates", g); }
inline constexpr Field kRunningStyleCode = Find(kRows, "RunningStyleCode");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// Pinned because the length alone would not reveal two fields that changed places.
static_assert(kTop3RateAll.offset == 10 && kJumpStarts.offset == 28 && kFlatMainPrizeTotal == Field{34, 9});
static_assert(kJumpEarnedPrizeTotal.offset == 61 && Top3Rate(0) == Field{70, 6} && Top3Rate(24).offset == 214);
// The end mark closes the record: 226 + 2 = 228.
static_assert(kRunningStyleCode == Field{220, 6} && kRecordEnd == Field{226, 2});

}  // namespace kvl::formats::horse_summary
