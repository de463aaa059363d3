/*
 * Fills the offspring statistics record of one ancestor, taking the fields of the numbered groups
 * from two tables built at compile time. The helpers for rates, starts and running style read the
 * whole value set, and the other figures format a single sum.
 */
#include "conversion/offspring_stats_fill.h"

#include "conversion/summary_texts.h"
#include "prep/encodings.h"
#include "records/fields.h"

namespace kvl::conversion {

using formats::GroupStart;
using formats::kAllRacesGroup;
using formats::kCentralGroup;
using formats::kGroupCount;
using prep::Amount9;
using prep::Count6;
using records::PutField;

namespace os = formats::offspring_stats;

namespace {
// Entry g of the result is field(g). The tables below are constexpr, so a function passed in must
// be usable in a constant expression as well.
constexpr std::array<records::Field, kGroupCount> GroupFields(records::Field (*field)(int)) {
  std::array<records::Field, kGroupCount> fields{};
  for (int g = 0; g < kGroupCount; ++g) fields[static_cast<std::size_t>(g)] = field(g);
  return fields;
}
// Fixed when compiled, not looked up for every ancestor.
constexpr auto kTop3Rates = GroupFields(os::Top3Rate);
constexpr auto kTop2Rates = GroupFields(os::Top2Rate);
}  // namespace

std::string OffspringStats(std::string_view breedingNumber, const formats::PerformanceValues& v) {
  // A byte that no field below covers stays a space.
  std::string r(static_cast<std::size_t>(os::kLength), ' ');
  PutField(r, os::kBreedingNumber, breedingNumber);
  PutField(r, os::kTop3RateAll, Top3Rate(v, kAllRacesGroup));
  PutField(r, os::kTop3RateCentral, Top3Rate(v, kCentralGroup));
  PutField(r, os::kFlatEarnerCount, Count6(v(formats::kFlatEarnerValue)));
  PutField(r, os::kJumpEarnerCount, Count6(v(formats::kJumpEarnerValue)));
  PutField(r, os::kCentralStarts, Starts(v, kCentralGroup));
  PutField(r, os::kJumpStarts, Starts(v, formats::kJumpGroup));
  PutField(r, os::kFlatMainPrizeTotal, Amount9(v(formats::kFlatMainPrizeValue)));
  PutField(r, os::kJumpMainPrizeTotal, Amount9(v(formats::kJumpMainPrizeValue)));
  PutField(r, os::kFlatEarnedPrizeTotal, Amount9(v(formats::kFlatEarnedPrizeValue)));
  PutField(r, os::kJumpEarnedPrizeTotal, Amount9(v(formats::kJumpEarnedPrizeValue)));
  // Field and values must go by the same group number: for g = 0, the rate from GroupStart(0)
  // lands in kTop3Rates[0], which is os::Top3Rate(0).
  for (int g = 0; g < kGroupCount; ++g)
    PutField(r, kTop3Rates[static_cast<std::size_t>(g)], Top3Rate(v, GroupStart(g)));
  PutField(r, os::kTop2RateAll, Top2Rate(v, kAllRacesGroup));
  PutField(r, os::kTop2RateCentral, Top2Rate(v, kCentralGroup));
  for (int g = 0; g < kGroupCount; ++g)
    PutField(r, kTop2Rates[static_cast<std::size_t>(g)], Top2Rate(v, GroupStart(g)));
  PutField(r, os::kRunningStyleCode, RunningStyleOf(v));
  PutField(r, os::kRecordEnd, "\r\n");
  return r;
}

}  // namespace kvl::conversion
