// The jockey and trainer count tables of the category form, which nothing
// fills, and the two alternatives of factors 6 and 19 that read them: with
// every count 0 both give "000" on every run.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

// 2001 rows of 43 counts; column 0 holds the row's jockey or trainer code.
using CountTable = std::array<std::array<std::int16_t, 43>, 2001>;

// The code of the row whose key is `key` (the first of rows 1 .. 1500, else
// row 0) on the surface of track number `track`: the share of its numerator
// counts in its counts, 25 for all, capped at 20, as two digits and "0".
Code CountTableCode(const CountTable& table, std::int16_t key, std::int16_t track);

Code Factor06JockeyTable(FactorContext& context);
Code Factor19TrainerTable(FactorContext& context);

std::span<const Member> CountTableMembers();

}  // namespace kvl::alternatives
