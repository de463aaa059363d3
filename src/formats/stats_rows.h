// Rows that several statistics records share.
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::formats::stats_rows {

using records::Group;
using records::Leaf;
using records::Row;

// One six-digit rate of a group of rates.
inline constexpr std::array<Row, 1> kRateElement = {Leaf("Rate", 6)};

// The top-three rates over all runs and over the central ones, after the key
// of the horse summary and of the offspring statistics.
inline constexpr auto kTop3RateTotals = std::to_array<Row>({
    Leaf("Top3RateAll", 6),
    Leaf("Top3RateCentral", 6),
});

// The starts, prize totals and top-three rates by condition that both
// records go on with.
inline constexpr auto kStartsPrizesAndTop3Rates = std::to_array<Row>({
    Leaf("CentralStarts", 6),
    Leaf("JumpStarts", 6),
    Leaf("FlatMainPrizeTotal", 9),
    Leaf("JumpMainPrizeTotal", 9),
    Leaf("FlatEarnedPrizeTotal", 9),
    Leaf("JumpEarnedPrizeTotal", 9),
    Group("Top3Rates", 25, kRateElement),  // track kinds 0-6, goings 7-18, distance bands 19-24
});

// What ends both.
inline constexpr auto kRunningStyleAndEnd = std::to_array<Row>({
    Leaf("RunningStyleCode", 6),
    Leaf("RecordEnd", 2),
});

}  // namespace kvl::formats::stats_rows
