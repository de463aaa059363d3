// OffspringStatsRecord, 400 bytes: the statistics of one ancestor's
// offspring, one per sire ("OPTION1N\STALLION.dat") and per dam's dam
// ("OPTION1N\HAHAUMA.dat"), which the sire and dam's-dam steps compute from
// the column sums of the blocks of the race horses descending from it. The
// factor set-up finds a sire's record by its breeding number.
#pragma once

#include <array>

#include "formats/stats_rows.h"
#include "records/layout.h"

namespace kvl::formats::offspring_stats {

using records::Field;
using records::Find;
using records::Group;
using records::Leaf;
using records::Row;

// The order of the parts fixes every offset, so a row added to a shared part moves all that
// follows it here. The parts take 8, 12, 12, 198, 162 and 8 bytes, 400 together.
inline constexpr auto kRows = records::Concat(
    std::to_array<Row>({Leaf("BreedingNumber", 8)}), stats_rows::kTop3RateTotals,
    std::to_array<Row>({
        Leaf("FlatEarnerCount", 6),
        Leaf("JumpEarnerCount", 6),
    }),
    stats_rows::kStartsPrizesAndTop3Rates,
    std::to_array<Row>({
        Leaf("Top2RateAll", 6),
        Leaf("Top2RateCentral", 6),
        Group("Top2Rates", 25, stats_rows::kRateElement),
    }),
    stats_rows::kRunningStyleAndEnd);

inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 400);
// Each repetition of a group counts as a field: 1 + 2 + 2 + (6 + 25) + (2 + 25) + 2 = 65.
static_assert(records::FieldCount(kRows) == 65);

inline constexpr Field kBreedingNumber = Find(kRows, "BreedingNumber");
inline constexpr Field kTop3RateAll = Find(kRows, "Top3RateAll");
inline constexpr Field kTop3RateCentral = Find(kRows, "Top3RateCentral");
inline constexpr Field kFlatEarnerCount = Find(kRows, "FlatEarnerCount");
inline constexpr Field kJumpEarnerCount = Find(kRows, "JumpEarnerCount");
inline constexpr Field kCentralStarts = Find(kRows, "CentralStarts");
inline constexpr Field kJumpStarts = Find(kRows, "JumpStarts");
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatEarnedPrizeTotal = Find(kRows, "FlatEarnedPrizeTotal");
inline constexpr Field kJumpEarnedPrizeTotal = Find(kRows, "JumpEarnedPrizeTotal");
// Group g runs from 0 to 24 and lies at 80 + 6g, so the last one starts at 80 + 144 = 224.
constexpr Field Top3Rate(int g) { return Find(kRows, "Top3Rates", g); }
inline constexpr Field kTop2RateAll = Find(kRows, "Top2RateAll");
inline constexpr Field kTop2RateCentral = Find(kRows, "Top2RateCentral");
// Takes the same group numbers as Top3Rate and lies 162 bytes further on: group 0 is at 242,
// against 80 there.
constexpr Field Top2Rate(int g) { return Find(kRows, "Top2Rates", g); }
inline constexpr Field kRunningStyleCode = Find(kRows, "RunningStyleCode");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// These checks pin the positions by number, because the names alone would still resolve after a
// width changed. A shared row one byte wider, for example, stops the build here instead of
// shifting the later fields of the stored record.
static_assert(kBreedingNumber == Field{0, 8} && kTop3RateAll == Field{8, 6} && kTop3RateCentral.offset == 14);
static_assert(kFlatEarnerCount.offset == 20 && kJumpEarnerCount.offset == 26 && kCentralStarts.offset == 32);
static_assert(kJumpStarts.offset == 38 && kFlatMainPrizeTotal == Field{44, 9} && kJumpMainPrizeTotal.offset == 53);
static_assert(kFlatEarnedPrizeTotal.offset == 62 && kJumpEarnedPrizeTotal == Field{71, 9});
static_assert(Top3Rate(0) == Field{80, 6} && Top3Rate(24).offset == 224);
static_assert(kTop2RateAll == Field{230, 6} && kTop2RateCentral.offset == 236);
static_assert(Top2Rate(0) == Field{242, 6} && Top2Rate(24).offset == 386);
static_assert(kRunningStyleCode == Field{392, 6} && kRecordEnd == Field{398, 2});

}  // namespace kvl::formats::offspring_stats
