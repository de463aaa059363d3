// Element tables that the people records share: the graded wins and yearly
// results of jockeys and trainers, the yearly totals of breeders and owners.
// Offsets named here are within one element; each kind adds its group's base.
#pragma once

#include <array>

#include "records/common.h"
#include "records/layout.h"

namespace kvl::records {

inline constexpr auto kRecentGradedWinElement = std::to_array<Row>({
    Group("RaceId", 1, kRaceId),
    Leaf("RaceName", 60),
    Leaf("RaceShortNameLong", 20),
    Leaf("RaceShortNameMedium", 12),
    Leaf("RaceShortNameShort", 6),
    Leaf("GradeCode", 1),
    Leaf("StarterCount", 2),
    Leaf("HorseId", 10),
    Leaf("HorseName", 36),
});

// One block of results (this year, last year or the career). The money
// fields lose their last digit when stored, so the block is 1048 bytes
// stored against 1052 delivered.
inline constexpr auto kYearlyResultsBlock = std::to_array<Row>({
    Leaf("ResultsYear", 4),
    Narrowed("FlatMainPrizeTotal", Narrowing::kYearlyMoney),
    Narrowed("JumpMainPrizeTotal", Narrowing::kYearlyMoney),
    Narrowed("FlatAddedPrizeTotal", Narrowing::kYearlyMoney),
    Narrowed("JumpAddedPrizeTotal", Narrowing::kYearlyMoney),
    Group("PlacingsFlat", 1, kPlacingCounts6),
    Group("PlacingsJump", 1, kPlacingCounts6),
    Group("PlacingsByRacecourse", 20, kPlacingCounts6),
    Group("PlacingsByDistance", 6, kPlacingCounts6),  // 0-2 turf, 3-5 dirt
});

// One block of a breeder's or owner's totals (this year or the career).
inline constexpr auto kYearlyTotalsBlock = std::to_array<Row>({
    Leaf("ResultsYear", 4),
    Leaf("MainPrizeTotal", 10),
    Leaf("AddedPrizeTotal", 10),
    Group("PlacingsAll", 1, kPlacingCounts6),
});

static_assert(StoredLength(kRecentGradedWinElement) == 163 && FieldCount(kRecentGradedWinElement) == 14);
static_assert(StoredLength(kYearlyResultsBlock) == 1048 && DeliveredLength(kYearlyResultsBlock) == 1052);
static_assert(FieldCount(kYearlyResultsBlock) == 173);
static_assert(StoredLength(kYearlyTotalsBlock) == 60 && DeliveredLength(kYearlyTotalsBlock) == 60);
static_assert(FieldCount(kYearlyTotalsBlock) == 9);

namespace results {

// Within a stored YearlyResults block.
inline constexpr Field kResultsYear = Find(kYearlyResultsBlock, "ResultsYear");
inline constexpr Field kFlatMainPrizeTotal = Find(kYearlyResultsBlock, "FlatMainPrizeTotal");
inline constexpr Field kJumpMainPrizeTotal = Find(kYearlyResultsBlock, "JumpMainPrizeTotal");
inline constexpr Field kFlatAddedPrizeTotal = Find(kYearlyResultsBlock, "FlatAddedPrizeTotal");
inline constexpr Field kJumpAddedPrizeTotal = Find(kYearlyResultsBlock, "JumpAddedPrizeTotal");
inline constexpr Field kPlacingsFlat = Find(kYearlyResultsBlock, "PlacingsFlat", 0);
inline constexpr Field kPlacingsJump = Find(kYearlyResultsBlock, "PlacingsJump", 0);
constexpr Field PlacingsByRacecourse(int j) { return Find(kYearlyResultsBlock, "PlacingsByRacecourse", j); }
constexpr Field PlacingsByDistance(int j) { return Find(kYearlyResultsBlock, "PlacingsByDistance", j); }

static_assert(kFlatMainPrizeTotal == Field{4, 9} && kJumpMainPrizeTotal == Field{13, 9});
static_assert(kFlatAddedPrizeTotal.offset == 22 && kJumpAddedPrizeTotal.offset == 31);
static_assert(kPlacingsFlat == Field{40, 36} && kPlacingsJump.offset == 76);
static_assert(PlacingsByRacecourse(1).offset == 148 && PlacingsByDistance(0).offset == 832);
// Delivered, the placings sit 4 bytes later: the four money fields are 10 wide.
static_assert(FindDelivered(kYearlyResultsBlock, "PlacingsFlat").offset == 44);
static_assert(FindDelivered(kYearlyResultsBlock, "PlacingsByDistance", 0).offset == 836);

}  // namespace results

namespace totals {

// Within a YearlyTotals block.
inline constexpr Field kResultsYear = Find(kYearlyTotalsBlock, "ResultsYear");
inline constexpr Field kMainPrizeTotal = Find(kYearlyTotalsBlock, "MainPrizeTotal");
inline constexpr Field kAddedPrizeTotal = Find(kYearlyTotalsBlock, "AddedPrizeTotal");
inline constexpr Field kPlacingsAll = Find(kYearlyTotalsBlock, "PlacingsAll", 0);

static_assert(kMainPrizeTotal == Field{4, 10} && kAddedPrizeTotal.offset == 14 && kPlacingsAll == Field{24, 36});

}  // namespace totals

}  // namespace kvl::records
