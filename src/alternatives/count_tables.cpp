/*
 * Turns a horse's table row into a three-character code for the surface it runs on. Each factor
 * function binds a table and a key field to one shared template, which reads the track number and
 * the key from the run. CountTableCode then finds the row, sums the columns of the surface and
 * scales the share. Text that does not convert, a sum beyond 16 bits or a failed rounding gives
 * std::nullopt.
 */
#include "alternatives/count_tables.h"

#include <algorithm>
#include <span>
#include <string>

#include "alternatives/shapes.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// Never filled: every count stays 0 for the life of the form.
const CountTable kJockeyCountTable{};
const CountTable kTrainerCountTable{};

constexpr int kSearchedRows = 1500;

// The columns of one surface's share: the numerator's, and those that only
// the denominator adds.
struct ShareColumns {
  std::span<const int> numerator;
  std::span<const int> further;
};
constexpr int kTurfNumerator[] = {1, 2, 3, 13, 14, 15}, kTurfFurther[] = {4, 5, 6, 16, 17, 18};
constexpr int kDirtNumerator[] = {7, 8, 9, 19, 20, 21}, kDirtFurther[] = {10, 11, 12, 22, 23, 24};
constexpr int kJumpNumerator[] = {37, 38, 39}, kJumpFurther[] = {40, 41, 42};
constexpr ShareColumns kTurfColumns{kTurfNumerator, kTurfFurther};
constexpr ShareColumns kDirtColumns{kDirtNumerator, kDirtFurther};
constexpr ShareColumns kJumpColumns{kJumpNumerator, kJumpFurther};

// Adds the columns of `row` to a 16-bit sum; passing its range fails.
bool AddColumns(std::int16_t& sum, const std::array<std::int16_t, 43>& row, std::span<const int> columns) {
  // The total is checked as an int before it is narrowed. On failure `sum` keeps the columns added
  // so far, so the caller must drop it.
  for (int c : columns) {
    const int total = sum + row[static_cast<std::size_t>(c)];
    if (total < INT16_MIN || total > INT16_MAX) return false;
    sum = static_cast<std::int16_t>(total);
  }
  return true;
}

template <const CountTable& table, const records::Field& keyField>
Code CountTableFactor(FactorContext& c) {
  const Runs runs(c);
  const auto track = TrackNumber(c);
  if (!track) return std::nullopt;
  const auto key = platform::ToInt16(runs[keyField]);
  if (!key) return std::nullopt;
  return CountTableCode(table, *key, *track);
}

}  // namespace

Code CountTableCode(const CountTable& table, std::int16_t key, std::int16_t track) {
  std::size_t r = 0;
  for (std::size_t i = 1; i <= kSearchedRows; ++i) {
    if (table[i][0] == key) {
      r = i;
      break;
    }
  }
  // Negative track numbers and those from 50 up fall through to the jump columns.
  const ShareColumns& columns = track >= 0 && track <= 22 ? kTurfColumns : track >= 23 && track <= 49 ? kDirtColumns : kJumpColumns;
  std::int16_t a = 0;
  if (!AddColumns(a, table[r], columns.numerator)) return std::nullopt;
  // The denominator starts from the numerator, so the `further` lists must not repeat numerator
  // columns.
  std::int16_t b = a;
  if (!AddColumns(b, table[r], columns.further)) return std::nullopt;
  std::int32_t share = 0;
  if (b != 0) {
    // With a = 4 and b = 10 the share is 10 and the code "100"; with a = b it is 25, cut to 20,
    // giving "200". The 1000 added below keeps the leading zero: 5 becomes 1005, then "05".
    const auto s = platform::RoundToInt16(a * 25.0 / b);
    if (!s) return std::nullopt;
    share = std::min<std::int32_t>(*s, 20);
  }
  return LastDigits(1000 + share, 2) + "0";
}

Code Factor06JockeyTable(FactorContext& c) { return CountTableFactor<kJockeyCountTable, ex::kJockeyCode>(c); }
Code Factor19TrainerTable(FactorContext& c) { return CountTableFactor<kTrainerCountTable, ex::kTrainerCode>(c); }

std::span<const Member> CountTableMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor06JockeyTable", 6, Factor06JockeyTable),
      MemberOf("Factor19TrainerTable", 19, Factor19TrainerTable),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
