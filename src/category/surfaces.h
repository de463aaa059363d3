// The category form's row of each surface: the option button that chooses
// it, the track codes its steps take (turf 0 .. 22, dirt 23 .. 29, jumps
// 51 .. 59, bounds included; the central racecourses "01" .. "10" only), and
// what its set-up and categorisation differ in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/category_model.h"
#include "formats/ex_record.h"

namespace kvl::category {

struct TrackRange {
  std::int16_t low, high;
  constexpr bool Holds(std::int16_t track) const { return track >= low && track <= high; }
};

struct SurfaceRow {
  formats::Surface surface;
  // The name of the form's option button that chooses it.
  std::string_view option;
  TrackRange tracks;
  // The set-up keeps a run when its time difference's three digits are below this.
  int timeDifferenceLimit;
  // The set-up's caption, which the categorisation names when the factor
  // file is not there; its status text at the end.
  std::string_view setupCaption;
  std::string_view setupEndText;
  // The categorisation sorts through working arrays of indexes 0 .. this; a
  // factor with more categories stays in the order of first appearance.
  std::int32_t workingHigh;
  // The category grid's corner text.
  std::string_view gridCorner;
};

inline constexpr std::array<SurfaceRow, formats::kSurfaceCount> kSurfaceRows = {{
    {.surface = formats::Surface::kTurf,
     .option = "Option1",
     .tracks = {0, 22},
     .timeDifferenceLimit = 60,
     .setupCaption = "芝因子設定",
     .setupEndText = "芝終わり",
     .workingHigh = 5700,
     .gridCorner = "芝IC"},
    {.surface = formats::Surface::kDirt,
     .option = "Option2",
     .tracks = {23, 29},
     .timeDifferenceLimit = 70,
     .setupCaption = "ダ因子設定",
     .setupEndText = "ダート終わり",
     .workingHigh = 6000,
     .gridCorner = "ダIC"},
    {.surface = formats::Surface::kJumps,
     .option = "Option3",
     .tracks = {51, 59},
     .timeDifferenceLimit = 100,
     .setupCaption = "障因子設定",
     .setupEndText = "障害終わり",
     .workingHigh = 6000,
     .gridCorner = "障IC"},
}};

constexpr const SurfaceRow& RowOf(formats::Surface surface) { return kSurfaceRows[formats::SurfaceIndex(surface)]; }

namespace detail {
constexpr bool RowsInSurfaceOrder() {
  for (formats::Surface s : formats::kSurfaces)
    if (RowOf(s).surface != s) return false;
  return true;
}
}  // namespace detail
static_assert(detail::RowsInSurfaceOrder());

// Exactly one of "01" .. "10".
constexpr bool IsCentralRacecourse(std::string_view code) {
  return code.size() == 2 && ((code[0] == '0' && code[1] >= '1' && code[1] <= '9') || code == "10");
}

}  // namespace kvl::category
