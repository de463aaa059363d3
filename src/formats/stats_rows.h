// Rows that several statistics records share.
#pragma once

#include <array>

#include "records/layout.h"

namespace kvl::formats::stats_rows {

using records::Leaf;
using records::Row;

// One six-digit rate of a group of rates.
inline constexpr std::array<Row, 1> kRateElement = {Leaf("Rate", 6)};

// The prize totals of the horse summary and the offspring statistics.
inline constexpr auto kPrizeTotals = std::to_array<Row>({
    Leaf("FlatMainPrizeTotal", 9),
    Leaf("JumpMainPrizeTotal", 9),
    Leaf("FlatEarnedPrizeTotal", 9),
    Leaf("JumpEarnedPrizeTotal", 9),
});

}  // namespace kvl::formats::stats_rows
