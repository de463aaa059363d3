/*
 * Turns a stored race-horse record into the 174 texts of its performance block, and block or
 * totals files back into numbers. TextsOf fixes the order of the texts once; writing, measuring
 * and direct evaluation all start from it, so they agree on positions. Block texts go through
 * BlockValue whether they come from a record or from a file, which keeps both routes equal. Totals
 * have a reader of their own, as their sums can exceed 32 bits.
 */
#include "formats/performance_block.h"

#include <charconv>
#include <cmath>

#include "platform/convert.h"
#include "records/common.h"
#include "records/fields.h"
#include "records/um.h"

namespace kvl::formats {

namespace {

namespace um = records::um;
using records::Field;

// Offsets inside one placing set, in the order in which its six values are written.
constexpr Field kMembers[6] = {
    records::Find(records::kPlacingCounts3, "Firsts"), records::Find(records::kPlacingCounts3, "Seconds"),
    records::Find(records::kPlacingCounts3, "Thirds"), records::Find(records::kPlacingCounts3, "Fourths"),
    records::Find(records::kPlacingCounts3, "Fifths"), records::Find(records::kPlacingCounts3, "Unplaced"),
};

// Moves a member from its place inside a set to its place in the record.
constexpr Field Member(Field element, int i) { return Field{element.offset + kMembers[i].offset, kMembers[i].width}; }

// The placing sets of lines 1 to 25, in line order; fixed when compiled.
constexpr std::array<Field, kGroupCount> kGroupSets = [] {
  std::array<Field, kGroupCount> sets{};
  // g runs on through the three loops, so 7 + 12 + 6 sets fill the 25 places. The first going set
  // gets g = 7 and its values start at GroupStart(7) = 43.
  int g = 0;
  for (int k = 0; k < kTrackGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByTrack(k);
  for (int k = 0; k < kGoingGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByGoing(k);
  for (int k = 0; k < kDistanceGroupCount; ++k) sets[static_cast<std::size_t>(g++)] = um::PlacingsByDistance(k);
  return sets;
}();
constexpr std::array<Field, 4> kRunningStyles = {um::RunningStyleCount(0), um::RunningStyleCount(1),
                                                 um::RunningStyleCount(2), um::RunningStyleCount(3)};

// A block value: the rounded value of the text's leading number. The field
// texts are nearly always plain digits, which need no floating point.
std::optional<std::int32_t> BlockValue(std::string_view text) {
  // Nine digits reach at most 999,999,999, which fits in 32 bits; a tenth could overflow v.
  if (!text.empty() && text.size() <= 9) {
    std::int32_t v = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
    // Anything but a digit, such as a blank or a sign, drops the partial v and leaves the text to
    // the general conversion.
    if (i == text.size()) return v;
  }
  return platform::RoundToInt32(platform::ValueOf(text));
}

std::string_view Flag(std::string_view total) { return platform::ValueOf(total) > 0 ? "001" : "000"; }

}  // namespace

namespace {

// The 174 texts of a block in writing order.
using BlockTexts = std::array<std::string_view, kPerformanceValueCount>;

BlockTexts TextsOf(std::string_view r) {
  // The texts are views, so the record must outlive them. The steps below fill 150 + 4 + 2 + 12 +
  // 6 = 174 places, and their order is what the value numbers in the header refer to.
  BlockTexts t;
  std::size_t at = 0;
  auto placings = [&](Field element) {
    for (int i = 0; i < 6; ++i) t[at++] = records::FieldText(r, Member(element, i));
  };
  for (const Field& set : kGroupSets) placings(set);
  for (const Field& style : kRunningStyles) t[at++] = records::FieldText(r, style);
  t[at++] = records::FieldText(r, um::kFlatMainPrizeTotal);
  t[at++] = records::FieldText(r, um::kJumpMainPrizeTotal);
  placings(um::kPlacingsAll);
  placings(um::kPlacingsCentral);
  const std::string_view flat = records::FieldText(r, um::kFlatEarnedPrizeTotal);
  const std::string_view jump = records::FieldText(r, um::kJumpEarnedPrizeTotal);
  // Values 169 and 170 are constant; they complete the line so that the flags fall on 171 and 172.
  t[at++] = "000";
  t[at++] = "000";
  t[at++] = Flag(flat);
  t[at++] = Flag(jump);
  t[at++] = flat;
  t[at++] = jump;
  return t;
}

}  // namespace

namespace {

// A text as a reader of the file gets it back: a quote was written as a blank.
std::optional<std::int32_t> ReadBackValue(std::string_view text, bool mayHoldQuotes) {
  if (mayHoldQuotes && text.find('"') != std::string_view::npos) {
    std::string unquoted(text);
    for (char& c : unquoted)
      if (c == '"') c = ' ';
    return BlockValue(unquoted);
  }
  return BlockValue(text);
}

void AppendTexts(const BlockTexts& t, bool mayHoldQuotes, std::string& out) {
  // Indexes 5, 11, 17 and so on end a line, which gives 174 / 6 = 29 lines.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!mayHoldQuotes) {
      out.push_back('"');
      out.append(t[i]);
      out.push_back('"');
    } else {
      platform::AppendQuoted(out, t[i]);
    }
    out.append(i % 6 == 5 ? "\r\n" : ",");
  }
}

// A text without a 32-bit value leaves its number as the caller had it, just as
// ReadPerformanceBlock does.
void ValuesOfTexts(const BlockTexts& t, bool mayHoldQuotes, PerformanceValues& values) {
  for (int m = 1; m <= kPerformanceValueCount; ++m)
    if (const auto v = ReadBackValue(t[static_cast<std::size_t>(m - 1)], mayHoldQuotes)) values(m) = *v;
}

}  // namespace

void AppendPerformanceBlock(std::string_view r, std::string& out) {
  AppendTexts(TextsOf(r), r.find('"') != std::string_view::npos, out);
}

void AppendPerformanceBlock(std::string_view r, std::string& out, PerformanceValues& values) {
  const BlockTexts t = TextsOf(r);
  const bool mayHoldQuotes = r.find('"') != std::string_view::npos;
  AppendTexts(t, mayHoldQuotes, out);
  ValuesOfTexts(t, mayHoldQuotes, values);
}

std::size_t PerformanceBlockBytes(std::string_view r) {
  const BlockTexts t = TextsOf(r);
  std::size_t bytes = 0;
  // Two quotes and a comma make 3, two quotes and CR LF make 4. A quote replaced by a blank does
  // not change the length.
  for (std::size_t i = 0; i < t.size(); ++i) bytes += t[i].size() + (i % 6 == 5 ? 4 : 3);  // quotes, end
  return bytes;
}

PerformanceValues PerformanceValuesOf(std::string_view r) {
  PerformanceValues values;
  ValuesOfTexts(TextsOf(r), r.find('"') != std::string_view::npos, values);
  return values;
}

bool ReadPerformanceBlock(platform::ValueReader& in, PerformanceValues& values) {
  for (int m = 1; m <= kPerformanceValueCount; ++m) {
    const auto text = in.NextView();
    if (!text) return false;
    if (const auto v = BlockValue(*text)) values(m) = *v;
  }
  return true;
}

void AppendPerformanceTotals(const PerformanceValues& values, std::string& out) {
  for (int m = 1; m <= kPerformanceValueCount; ++m) platform::ListLine().Num(values(m)).AppendTo(out);
}

int ReadPerformanceTotals(platform::ValueReader& in, PerformanceValues& values) {
  int count = 0;
  while (const auto text = in.Next()) {
    ++count;
    // Keeps reading past the last place so that the returned count covers the whole file.
    if (count > kPerformanceValueCount) continue;
    std::int64_t v = 0;
    const char* end = text->data() + text->size();
    // Whole numbers are parsed as integers, because a double loses digits above 2^53. Only a text
    // that is not entirely one number in range goes through floating point.
    if (const auto [at, ec] = std::from_chars(text->data(), end, v); ec == std::errc() && at == end) {
      values(count) = v;
    } else if (const double d = platform::ValueOf(*text); d > -9.2e18 && d < 9.2e18) {
      // The bounds above keep this cast inside 64 bits and also shut out NaN. A number refused
      // there keeps its old value but is still counted.
      values(count) = static_cast<std::int64_t>(std::nearbyint(d));
    }
  }
  return count;
}

std::int64_t ValueSum(const PerformanceValues& values, int a, int count) {
  std::int64_t sum = 0;
  // Numbers start at 1: ValueSum(values, 157, 6) adds 157 to 162. The range must stay within 1 to
  // 174.
  for (int m = a; m < a + count; ++m) sum += values(m);
  return sum;
}

}  // namespace kvl::formats
