/*
 * Builds the offspring statistics record as one string, starting from blanks and putting each
 * value in its field. Rates, starts and the running style are worked out from the whole value set,
 * while earner counts and prizes format one value each.
 */
#include "conversion/offspring_stats.h"

#include "conversion/encodings.h"
#include "conversion/fields.h"

namespace kvl::conversion {

namespace os = offspring_stats;

std::string OffspringStats(std::string_view breedingNumber, const PerformanceValues& v) {
  std::string r(static_cast<std::size_t>(os::kLength), ' ');
  PutField(r, os::kBreedingNumber, breedingNumber);
  PutField(r, os::kTop3RateAll, Top3Rate(v, kAllRacesGroup));
  PutField(r, os::kTop3RateCentral, Top3Rate(v, kCentralGroup));
  PutField(r, os::kFlatEarnerCount, Count6(v(kFlatEarnerValue)));
  PutField(r, os::kJumpEarnerCount, Count6(v(kJumpEarnerValue)));
  PutField(r, os::kCentralStarts, Starts(v, kCentralGroup));
  PutField(r, os::kJumpStarts, Starts(v, kJumpGroup));
  PutField(r, os::kFlatMainPrizeTotal, Amount9(v(kFlatMainPrizeValue)));
  PutField(r, os::kJumpMainPrizeTotal, Amount9(v(kJumpMainPrizeValue)));
  PutField(r, os::kFlatEarnedPrizeTotal, Amount9(v(kFlatEarnedPrizeValue)));
  PutField(r, os::kJumpEarnedPrizeTotal, Amount9(v(kJumpEarnedPrizeValue)));
  // The same g picks the field and, through GroupStart, the values, so both must number the groups
  // alike; the top-2 loop below relies on this too.
  for (int g = 0; g < kGroupCount; ++g) PutField(r, os::Top3Rate(g), Top3Rate(v, GroupStart(g)));
  PutField(r, os::kTop2RateAll, Top2Rate(v, kAllRacesGroup));
  PutField(r, os::kTop2RateCentral, Top2Rate(v, kCentralGroup));
  for (int g = 0; g < kGroupCount; ++g) PutField(r, os::Top2Rate(g), Top2Rate(v, GroupStart(g)));
  PutField(r, os::kRunningStyleCode, RunningStyleOf(v));
  PutField(r, os::kRecordEnd, "\r\n");
  return r;
}

}  // namespace kvl::conversion
