// The text files of the categories of a surface, in the write-list format:
// the category list (one quoted value a line, factor 1 first), the count
// list (one count a line, in the same order), the totals (a header line of
// the record count and 30, then one total a line, empty when never set),
// the weights of the model (one single-precision number a line, in the
// category list's order) and the regression input (the totals file, then a
// target speed and thirty category indexes a line). None of them carries
// its own counts: the totals split the lists into their factors.
//
// The writers append lines to a buffer, so that a step writes each file
// once; the readers take a ValueReader over the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/item_record.h"
#include "platform/status.h"
#include "platform/text_file.h"

namespace kvl::formats::category {

inline constexpr int kFactors = item::kFactorCount;
// The most categories a factor has.
inline constexpr std::int32_t kMaxCategories = 6000;

// One entry per factor p = 1 .. 30; index 0 is unused.
template <typename T>
using PerFactor = std::array<T, kFactors + 1>;

// A category total: nullopt when the categorisation never set it.
using Total = std::optional<std::int32_t>;

// --- Writers -------------------------------------------------------------

// CategoryList: the value quoted at its full width, trailing blanks kept.
void AppendCategoryValue(std::string& out, std::string_view value);
// CategoryCountList, CategoryTotals' total lines, an index: a bare whole
// number.
void AppendCount(std::string& out, std::int64_t count);
// CategoryTotals' total line: the number, or an empty line when unset.
void AppendTotal(std::string& out, Total total);
// The header line of CategoryTotals and RegressionInput: "N,30".
void AppendTotalsHeader(std::string& out, std::int64_t records);
// CategoryWeights: one single-precision number.
void AppendWeight(std::string& out, float weight);
// RegressionInput's record line: the target, then the thirty indexes
// (indexes[0] is factor 1).
void AppendRegressionLine(std::string& out, float target, std::span<const std::int16_t, kFactors> indexes);
// The same line from the target's text (TargetSpeedText) and the indexes'
// part of the line (AppendRegressionIndexes: ",i1,..,i30" and the line end),
// which the three regression files of one record share.
void AppendRegressionIndexes(std::string& out, std::span<const std::int16_t, kFactors> indexes);
void AppendRegressionLine(std::string& out, std::string_view target, std::string_view indexes);

// The target of a regression line from a factor record's target text: its
// number divided by 100000 in single precision, written with the whole part
// without leading zeros, the fraction without trailing zeros and no exponent.
// For seven digits that is the quotient's exact decimal ("0050000" gives
// ".5", "6260869" gives "62.60869", "0000000" gives "0"). nullopt when the
// text is not a number (blanks, the NUL bytes of a buffer never filled).
std::optional<std::string> TargetSpeedText(std::string_view target);

// A single-precision number as the write-list format writes it: a point as
// decimal separator, no leading blank, at most seven significant digits,
// trailing zeros and a trailing point dropped, no zero before the point
// (0.5 gives ".5", 62.608695 gives "62.6087", 0 gives "0").
std::string SingleText(float value);
// The same digits never with an exponent: 0.0000123 gives ".0000123".
std::string PlainSingleText(float value);

// --- Readers -------------------------------------------------------------
// Each fails, saying why, when the file ends early or a value is not what
// the format holds there; values after the last one needed are not read.

// The model's totals file: CategoryTotals without its header line, exactly
// the thirty totals, each a whole number of 0 .. kMaxCategories.
platform::Result<PerFactor<std::int32_t>> ReadModelTotals(platform::ValueReader& in);

// CategoryTotals with its header line.
struct CategoryTotals {
  std::int64_t records = 0;
  PerFactor<Total> totals{};
};
platform::Result<CategoryTotals> ReadCategoryTotals(platform::ValueReader& in);

// CategoryList, CategoryCountList and CategoryWeights: totals[p] values of
// each factor p in turn. A file that ends early says how many values the
// totals ask for in all and how many it holds, naming `totalsFile` (display
// text) when given: the shorter file may be the one that is wrong, or the
// totals.
platform::Result<PerFactor<std::vector<std::string>>> ReadCategoryList(platform::ValueReader& in,
                                                                       const PerFactor<std::int32_t>& totals,
                                                                       std::string_view totalsFile = {});
platform::Result<PerFactor<std::vector<std::int32_t>>> ReadCategoryCounts(platform::ValueReader& in,
                                                                          const PerFactor<std::int32_t>& totals,
                                                                          std::string_view totalsFile = {});
platform::Result<PerFactor<std::vector<float>>> ReadCategoryWeights(platform::ValueReader& in,
                                                                    const PerFactor<std::int32_t>& totals,
                                                                    std::string_view totalsFile = {});

// RegressionInput: its totals block, then every record line to the end.
struct RegressionLine {
  float target = 0;
  std::array<std::int16_t, kFactors> indexes{};
};
struct RegressionInput {
  CategoryTotals head;
  std::vector<RegressionLine> lines;
};
platform::Result<RegressionInput> ReadRegressionInput(platform::ValueReader& in);

}  // namespace kvl::formats::category
