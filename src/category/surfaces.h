// The three surfaces as the category form's steps divide runs: by track
// code (turf 0 .. 22, dirt 23 .. 29, jumps 51 .. 59, bounds included) and
// the central racecourses "01" .. "10" only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/ex_record.h"

namespace kvl::category {

struct SurfaceRange {
  std::int16_t low, high;
  constexpr bool Holds(std::int16_t track) const { return track >= low && track <= high; }
};

struct SurfaceSpec {
  int index;  // 0 turf, 1 dirt, 2 jumps: the files of formats/files.h
  SurfaceRange range;
};

inline constexpr std::array<SurfaceSpec, 3> kSurfaces = {{
    {.index = 0, .range = {0, 22}},
    {.index = 1, .range = {23, 29}},
    {.index = 2, .range = {51, 59}},
}};

// Exactly one of "01" .. "10".
constexpr bool IsCentralRacecourse(std::string_view code) {
  return code.size() == 2 && ((code[0] == '0' && code[1] >= '1' && code[1] <= '9') || code == "10");
}

// Record n (from 1) of an expanded file held whole: a view into it, or for a
// partial last record a blank-padded copy in `spare`.
inline std::string_view ExRecordAt(std::string_view file, std::int64_t n, std::string& spare) {
  const auto length = static_cast<std::size_t>(formats::ex::kLength);
  const std::size_t from = static_cast<std::size_t>(n - 1) * length;
  if (from + length <= file.size()) return file.substr(from, length);
  spare.assign(length, ' ');
  if (from < file.size()) file.copy(spare.data(), length, from);
  return spare;
}

}  // namespace kvl::category
