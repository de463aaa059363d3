// The statistics records that the main form's steps write and the factor
// set-up reads back by position: one layout table each, with the places the
// writers and readers use derived from it.
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::conversion {

// HorseSummaryRecord, 228 bytes, one per horse in "OPTION1N\KYOSOBA.dat".
namespace horse_summary {

using records::Field;
using records::Find;
using records::Group;
using records::Leaf;
using records::Row;

// One element of the repeated group below: a single rate six bytes wide, so 25 of them take 150
// bytes.
inline constexpr std::array<Row, 1> kRateElement = {Leaf("Rate", 6)};

// The order of the rows is the byte layout: a field starts where the widths before it add up to.
// Adding, widening or moving a row shifts every field after it, and records already on disk would
// then be read at the wrong places. The names are the keys passed to Find, so rename a row and its
// look-up together.
inline constexpr auto kRows = std::to_array<Row>({
    Leaf("HorseId", 10),
    Leaf("Top3RateAll", 6),
    Leaf("Top3RateCentral", 6),
    Leaf("CentralStarts", 6),
    Leaf("JumpStarts", 6),
    Leaf("FlatMainPrizeTotal", 9),
    Leaf("JumpMainPrizeTotal", 9),
    Leaf("FlatEarnedPrizeTotal", 9),
    Leaf("JumpEarnedPrizeTotal", 9),
    Group("Top3Rates", 25, kRateElement),  // track kinds 0-6, goings 7-18, distance bands 19-24
    Leaf("RunningStyleCode", 6),
    Leaf("RecordEnd", 2),
});

// Summed from the rows, with the group counted 25 times: 10 + 4 x 6 + 4 x 9 + 150 + 6 + 2 = 228.
inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 228);

inline constexpr Field kHorseId = Find(kRows, "HorseId");
inline constexpr Field kTop3RateAll = Find(kRows, "Top3RateAll");
inline constexpr Field kTop3RateCentral = Find(kRows, "Top3RateCentral");
inline constexpr Field kCentralStarts = Find(kRows, "CentralStarts");
inline constexpr Field kJumpStarts = Find(kRows, "JumpStarts");
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatEarnedPrizeTotal = Find(kRows, "FlatEarnedPrizeTotal");
inline constexpr Field kJumpEarnedPrizeTotal = Find(kRows, "JumpEarnedPrizeTotal");
// The place of rate g, for g from 0 to 24, is 70 + 6 x g: the first going, g = 7, is at 112 and
// the first distance band, g = 19, at 184. Keeping g in range is up to the caller.
constexpr Field Top3Rate(int g) { return Find(kRows, "Top3Rates", g); }
inline constexpr Field kRunningStyleCode = Find(kRows, "RunningStyleCode");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

// Offsets count from 0. The length check alone would not notice two rows of equal width changing
// places, so known places are pinned as well.
static_assert(kTop3RateAll.offset == 10 && kJumpStarts.offset == 28 && kFlatMainPrizeTotal == Field{34, 9});
// The last rate, at 70 + 24 x 6 = 214, ends at 220, where the running style begins.
static_assert(kJumpEarnedPrizeTotal.offset == 61 && Top3Rate(0) == Field{70, 6} && Top3Rate(24).offset == 214);
static_assert(kRunningStyleCode == Field{220, 6} && kRecordEnd == Field{226, 2});

}  // namespace horse_summary

// PersonStatsRecord, 121 bytes, one per jockey ("KISHUSEISEI.dat") or
// trainer ("CHOKYOSEISEI.dat").
namespace person_stats {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

// Turf and dirt alternate within each period, and the jump rate closes each set of seven. The
// top-2 set repeats the order of the top-3 set, so each of its rates lies 7 x 6 = 42 bytes after
// its counterpart.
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

// 5 + 14 x 6 + 2 x 9 + 2 x 6 + 2 = 121.
inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 121);

inline constexpr Field kPersonCode = Find(kRows, "PersonCode");
// By results block: this year, last year, the career.
inline constexpr Field kTurfTop3Rate[3] = {Find(kRows, "TurfTop3RateThisYear"), Find(kRows, "TurfTop3RateLastYear"),
                                           Find(kRows, "TurfTop3RateCareer")};
// Indexed by period like the turf array. The elements are 12 bytes apart, not 6, because a turf
// rate lies between them: 11, 23, 35.
inline constexpr Field kDirtTop3Rate[3] = {Find(kRows, "DirtTop3RateThisYear"), Find(kRows, "DirtTop3RateLastYear"),
                                           Find(kRows, "DirtTop3RateCareer")};
inline constexpr Field kTurfTop2Rate[3] = {Find(kRows, "TurfTop2RateThisYear"), Find(kRows, "TurfTop2RateLastYear"),
                                           Find(kRows, "TurfTop2RateCareer")};
inline constexpr Field kDirtTop2Rate[3] = {Find(kRows, "DirtTop2RateThisYear"), Find(kRows, "DirtTop2RateLastYear"),
                                           Find(kRows, "DirtTop2RateCareer")};
// Jump races have a career rate only, hence a single field and no array by period.
inline constexpr Field kJumpTop3RateCareer = Find(kRows, "JumpTop3RateCareer");
inline constexpr Field kJumpTop2RateCareer = Find(kRows, "JumpTop2RateCareer");
inline constexpr Field kFlatMainPrizeTotal = Find(kRows, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kRows, "JumpMainPrizeTotal");
inline constexpr Field kFlatStarts = Find(kRows, "FlatStarts");
inline constexpr Field kJumpStarts = Find(kRows, "JumpStarts");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");

static_assert(kTurfTop3Rate[0].offset == 5 && kDirtTop3Rate[0].offset == 11 && kTurfTop2Rate[0].offset == 47);
// These pin the step between periods: 5 to 17 for turf and 53 to 65 for dirt, 12 bytes each.
static_assert(kDirtTop2Rate[0].offset == 53 && kTurfTop3Rate[1].offset == 17 && kDirtTop2Rate[1].offset == 65);
static_assert(kTurfTop3Rate[2].offset == 29 && kDirtTop3Rate[2].offset == 35 && kDirtTop2Rate[2].offset == 77);
static_assert(kJumpTop3RateCareer.offset == 41 && kJumpTop2RateCareer.offset == 83);
static_assert(kFlatMainPrizeTotal == Field{89, 9} && kJumpMainPrizeTotal.offset == 98);
static_assert(kFlatStarts == Field{107, 6} && kJumpStarts.offset == 113 && kRecordEnd == Field{119, 2});

}  // namespace person_stats

// BreederOwnerStatsRecord, 35 bytes, one per breeder ("BREEDERSEISEI.dat")
// or owner ("BANUSISEISEI.dat").
namespace breeder_owner_stats {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

// The code is six bytes wide here, against five in the person record, so the first rate starts at
// 6 and the two layouts cannot stand in for each other.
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

static_assert(kTop2RateAll.offset == 12 && kMainPrizeTotal == Field{18, 9} && kTotalStarts.offset == 27);
// The end mark fills bytes 33 and 34, which closes the record at 35.
static_assert(kRecordEnd == Field{33, 2});

}  // namespace breeder_owner_stats

}  // namespace kvl::conversion
