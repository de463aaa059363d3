// The performance block: the 174 values that the horse, sire and dam's-dam
// statistics take from one race-horse record, written as 29 lines of six
// quoted field texts; its reading back; the column sums of a file of blocks;
// and the totals file of 174 whole numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace kvl::formats {

inline constexpr int kPerformanceValueCount = 174;
inline constexpr int kPerformanceBlockLines = 29;

// Values numbered 1 to 174 in writing order: values(m). Whole numbers of 64
// bits, so that the column sums over many offspring do not overflow.
class PerformanceValues {
 public:
  std::int64_t& operator()(int m) { return values_[static_cast<std::size_t>(m - 1)]; }
  std::int64_t operator()(int m) const { return values_[static_cast<std::size_t>(m - 1)]; }
  void Clear() { values_.fill(0); }
  // Adds every value of one block: the column sums of a block file.
  void Add(const PerformanceValues& block) {
    for (std::size_t k = 0; k < values_.size(); ++k) values_[k] += block.values_[k];
  }
  friend bool operator==(const PerformanceValues&, const PerformanceValues&) = default;

 private:
  std::array<std::int64_t, kPerformanceValueCount> values_{};
};

// Six-value groups, each one set of placing counts, named by its first
// value: group g (0 to 24) at 6g + 1 (track kinds 0-6, surfaces and goings
// 7-18, distance bands 19-24), all races at 157, the central racecourses at 163.
inline constexpr int kTrackGroupCount = 7, kGoingGroupCount = 12, kDistanceGroupCount = 6;
inline constexpr int kGroupCount = kTrackGroupCount + kGoingGroupCount + kDistanceGroupCount;
constexpr int GroupStart(int g) { return 6 * g + 1; }
inline constexpr int kJumpGroup = GroupStart(6);
inline constexpr int kAllRacesGroup = 157;
inline constexpr int kCentralGroup = 163;
// Single values.
inline constexpr int kRunningStyleValue = 151;  // 151 to 154
inline constexpr int kFlatMainPrizeValue = 155;
inline constexpr int kJumpMainPrizeValue = 156;
inline constexpr int kFlatEarnerValue = 171;
inline constexpr int kJumpEarnerValue = 172;
inline constexpr int kFlatEarnedPrizeValue = 173;
inline constexpr int kJumpEarnedPrizeValue = 174;

// Appends the 29 lines of the block of a stored race-horse record. Line 29
// flags an earned-prize total above 0 with "001"; any other total, a
// negative one included, gives "000", so every block has its 29 lines and
// the blocks of a file stay aligned.
void AppendPerformanceBlock(std::string_view umRecord, std::string& out);

// The bytes of the block of a stored race-horse record, without writing it.
std::size_t PerformanceBlockBytes(std::string_view umRecord);

// The values a reader of the block of `umRecord` gets back from the file,
// without writing and reading it.
PerformanceValues PerformanceValuesOf(std::string_view umRecord);
// Appends the block and sets `values` to PerformanceValuesOf(umRecord).
void AppendPerformanceBlock(std::string_view umRecord, std::string& out, PerformanceValues& values);

// Reads the next 174 values, each the rounded value of its text's leading
// number (0 when there is none). A value that does not round into 32 bits,
// and the values after the end of the file, keep what `values` held.
// False when the file ended before the 174th value.
bool ReadPerformanceBlock(platform::ValueReader& in, PerformanceValues& values);

// Appends the 174 values as bare whole numbers, one per line.
void AppendPerformanceTotals(const PerformanceValues& values, std::string& out);

// Reads a totals file's numbers in order into values 1, 2, ...; numbers past
// the 174th have no place. Returns how many numbers the file held.
int ReadPerformanceTotals(platform::ValueReader& in, PerformanceValues& values);

// The sum of values a to a + count - 1.
std::int64_t ValueSum(const PerformanceValues& values, int a, int count);

}  // namespace kvl::formats
