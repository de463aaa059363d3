/*
 * Moves a horse's performance figures between three forms: the fields of its record, a text block
 * of six quoted texts a line, and numbered values counted from 1. The order in which the block is
 * written is the numbering of the values, so writer, readers and the index constants used by the
 * rate helpers must change together. The totals are a second text form with one number a line,
 * held in 64 bits.
 */
#include "conversion/performance.h"

#include <charconv>
#include <cmath>

#include "conversion/encodings.h"
#include "conversion/fields.h"
#include "platform/convert.h"
#include "records/common.h"
#include "records/um.h"

namespace kvl::conversion {

namespace {

namespace um = records::um;
using records::Field;

constexpr Field kMembers[6] = {
    records::Find(records::kPlacingCounts3, "Firsts"), records::Find(records::kPlacingCounts3, "Seconds"),
    records::Find(records::kPlacingCounts3, "Thirds"), records::Find(records::kPlacingCounts3, "Fourths"),
    records::Find(records::kPlacingCounts3, "Fifths"), records::Find(records::kPlacingCounts3, "Unplaced"),
};

// Offset of count i within the record, for a placing set that starts at element.
constexpr Field Member(Field element, int i) { return Field{element.offset + kMembers[i].offset, kMembers[i].width}; }

// The placing sets of lines 1 to 25, in line order; fixed when compiled.
constexpr std::array<Field, kGroupCount> kGroupSets = [] {
  // One index runs on through all three loops, so the track, going and distance counts must
  // together not exceed kGroupCount; fewer would leave empty fields at the end.
  std::array<Field, kGroupCount> sets{};
  int g = 0;
  for (int k = 0; k < kTrackGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByTrack(k);
  for (int k = 0; k < kGoingGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByGoing(k);
  for (int k = 0; k < kDistanceGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByDistance(k);
  return sets;
}();
constexpr std::array<Field, 4> kRunningStyles = {um::RunningStyleCount(0), um::RunningStyleCount(1),
                                                 um::RunningStyleCount(2), um::RunningStyleCount(3)};

// One line of six quoted texts.
void AppendLine(std::string& out, const std::array<std::string_view, 6>& texts) {
  platform::ListLine line;
  for (std::string_view t : texts) line.Str(t);
  line.AppendTo(out);
}

void AppendPlacings(std::string& out, std::string_view record, Field element) {
  std::array<std::string_view, 6> texts;
  for (int i = 0; i < 6; ++i) texts[static_cast<std::size_t>(i)] = FieldText(record, Member(element, i));
  AppendLine(out, texts);
}

// Writes 1 or 0 as a three-digit text, so that adding this column over several horses counts those
// with earnings above zero.
std::string_view Flag(std::string_view total) { return platform::ValueOf(total) > 0 ? "001" : "000"; }

}  // namespace

// After the 25 group lines come the running styles with the main prizes, all placings, central
// placings, and the flags with the earned prizes: 29 lines, 174 texts.
void AppendPerformanceBlock(std::string_view r, std::string& out) {
  for (const Field& set : kGroupSets) AppendPlacings(out, r, set);
  AppendLine(out, {FieldText(r, kRunningStyles[0]), FieldText(r, kRunningStyles[1]), FieldText(r, kRunningStyles[2]),
                   FieldText(r, kRunningStyles[3]), FieldText(r, um::kFlatMainPrizeTotal),
                   FieldText(r, um::kJumpMainPrizeTotal)});
  AppendPlacings(out, r, um::kPlacingsAll);
  AppendPlacings(out, r, um::kPlacingsCentral);
  const std::string_view flat = FieldText(r, um::kFlatEarnedPrizeTotal);
  const std::string_view jump = FieldText(r, um::kJumpEarnedPrizeTotal);
  AppendLine(out, {"000", "000", Flag(flat), Flag(jump), flat, jump});
}

// False means the texts ran out; values read up to then stay set. A text whose number does not fit
// 32 bits leaves its value as it was.
bool ReadPerformanceBlock(platform::ValueReader& in, PerformanceValues& values) {
  for (int m = 1; m <= kPerformanceValueCount; ++m) {
    const auto text = in.Next();
    if (!text) return false;
    if (const auto v = platform::RoundToInt32(platform::ValueOf(*text))) values(m) = *v;
  }
  return true;
}

void AppendPerformanceTotals(const PerformanceValues& values, std::string& out) {
  for (int m = 1; m <= kPerformanceValueCount; ++m) platform::ListLine().Num(values(m)).AppendTo(out);
}

// Texts beyond the last value are counted but not stored, so the result tells a caller whether the
// file was short, exact or too long.
int ReadPerformanceTotals(platform::ValueReader& in, PerformanceValues& values) {
  int count = 0;
  while (const auto text = in.Next()) {
    ++count;
    if (count > kPerformanceValueCount) continue;
    std::int64_t v = 0;
    const char* end = text->data() + text->size();
    // Whole numbers are parsed exactly, since a double loses digits above 2^53. A text not
    // consumed to its end, such as 12.5, goes through the double path, whose bounds keep the cast
    // within 64 bits.
    if (const auto [at, ec] = std::from_chars(text->data(), end, v); ec == std::errc() && at == end) {
      values(count) = v;
    } else if (const double d = platform::ValueOf(*text); d > -9.2e18 && d < 9.2e18) {
      values(count) = static_cast<std::int64_t>(std::nearbyint(d));
    }
  }
  return count;
}

std::int64_t ValueSum(const PerformanceValues& values, int a, int count) {
  std::int64_t sum = 0;
  for (int m = a; m < a + count; ++m) sum += values(m);
  return sum;
}

// From index a the six values are one placing set. With 2, 1, 1, 0, 0 and 4 the rate is taken from
// 4 out of 8, and Top2Rate takes 3 out of 8.
std::string Top3Rate(const PerformanceValues& values, int a) {
  return Rate6(ValueSum(values, a, 3), ValueSum(values, a, 6));
}
std::string Top2Rate(const PerformanceValues& values, int a) {
  return Rate6(ValueSum(values, a, 2), ValueSum(values, a, 6));
}
std::string Starts(const PerformanceValues& values, int a) { return Count6(ValueSum(values, a, 6)); }

// The four style counts are neighbours, starting at kRunningStyleValue.
std::string RunningStyleOf(const PerformanceValues& values) {
  const int r = kRunningStyleValue;
  return RunningStyleCode(values(r), values(r + 1), values(r + 2), values(r + 3));
}

}  // namespace kvl::conversion
