// PersonStatsRecord, 121 bytes, one per jockey ("KISHUSEISEI.dat") or
// trainer ("CHOKYOSEISEI.dat").
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::formats::person_stats {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

// Turf and dirt alternate within each period, and the jump rate closes the run of seven. The
// top-two rates repeat that pattern, so each lies 7 × 6 = 42 bytes after its top-three
// counterpart.
inline constexpr auto kRows = std::to_array<Row>({
    Leaf("PersonCode", 5),
    Leaf("TurfTop3RateThisYear", 6),
    Leaf("DirtTop3RateThisYear", 6),
    Leaf("TurfTop3RateLastYear", 6),
    Leaf("DirtTop3RateLastYear", 6),
    Leaf("TurfTop3RateCareer", 6),
    Leaf("DirtTop3RateCareer", 6),
    Leaf("JumpTop3RateCareer", 6),
    Leaf("TurfTop2RateThisYear", 6),
    Leaf("DirtTop2RateThisYear", 6),
    Leaf("TurfTop2RateLastYear", 6),
    Leaf("DirtTop2RateLastYear", 6),
    Leaf("TurfTop2RateCareer", 6),
    Leaf("DirtTop2RateCareer", 6),
    Leaf("JumpTop2RateCareer", 6),
    Leaf("FlatMainPrizeTotal", 9),
    Leaf("JumpMainPrizeTotal", 9),
    Leaf("FlatStarts", 6),
    Leaf("JumpStarts", 6),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = records::StoredLength(kRows);
// 5 + 14 × 6 + 2 × 9 + 2 × 6 + 2 = 121.
static_assert(kLength == 121);

inline constexpr Field kPersonCode = Find(kRows, "PersonCode");
// By results block: this year, last year, the career.
inline constexpr Field kTurfTop3Rate[3] = {Find(kRows, "TurfTop3RateThisYear"), Find(kRows, "TurfTop3RateLastYear"),
                                           Find(kRows, "TurfTop3RateCareer")};
// The index picks the same period as in kTurfTop3Rate, and each period is 12 bytes after the one
// before: 11, 23, 35.
inline constexpr Field kDirtTop3Rate[3] = {Find(kRows, "DirtTop3RateThisYear"), Find(kRows, "DirtTop3RateLastYear"),
                                           Find(kRows, "DirtTop3RateCareer")};
// Starts at 47, behind the seven top-three rates: 5 + 42.
inline constexpr Field kTurfTop2Rate[3] = {Find(kRows, "TurfTop2RateThisYear"), Find(kRows, "TurfTop2RateLastYear"),
                                           Find(kRows, "TurfTop2RateCareer")};
inline constexpr Field kDirtTop2Rate[3] = {Find(kRows, "DirtTop2RateThisYear"), Find(kRows, "DirtTop2RateLastYear"),
                                           Find(kRows, "DirtTop2RateCareer")};
// Jump rates exist for the career alone, so they are single fields and take no period index.
inline constexpr Field kJumpTop3RateCareer = Find(kRows, "JumpTop3RateCareer");
inline constexpr Field kJumpTop2RateCareer = Find(kRows, "JumpTop2RateCareer");
// The prize totals are nine wide, not six, which puts the second at 89 + 9 = 98 and the starts at
// 107.
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatStarts = Find(kRows, "FlatStarts");
inline constexpr Field kJumpStarts = Find(kRows, "JumpStarts");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// The names differ in one word only, so a swapped period or surface would still compile; the fixed
// offsets catch it. Last year's dirt top-two rate, for instance, must be at 53 + 12 = 65.
static_assert(kTurfTop3Rate[0].offset == 5 && kDirtTop3Rate[0].offset == 11 && kTurfTop2Rate[0].offset == 47);
static_assert(kDirtTop2Rate[0].offset == 53 && kTurfTop3Rate[1].offset == 17 && kDirtTop2Rate[1].offset == 65);
static_assert(kTurfTop3Rate[2].offset == 29 && kDirtTop3Rate[2].offset == 35 && kDirtTop2Rate[2].offset == 77);
static_assert(kJumpTop3RateCareer.offset == 41 && kJumpTop2RateCareer.offset == 83);
static_assert(kFlatMainPrizeTotal == Field{89, 9} && kJumpMainPrizeTotal.offset == 98);
static_assert(kFlatStarts == Field{107, 6} && kJumpStarts.offset == 113 && kRecordEnd == Field{119, 2});

}  // namespace kvl::formats::person_stats
