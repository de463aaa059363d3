// The category model of one surface, prepared outside the system in
// "OPTION1N\": categories per factor with their counts and the weights of the
// three speed models. Loaded by the category form, read by the model look-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/item_record.h"

namespace kvl::formats {

enum class Surface : int { kTurf = 0, kDirt = 1, kJumps = 2 };
inline constexpr int kSurfaceCount = 3;

struct SurfaceModel {
  // Per factor p (1 .. 30; index 0 unused): the number of categories, and for
  // k = 1 .. total the category value (full field width), weights and count.
  // Element 0 of each weight row is the weight of a value the model does not
  // know, and stays 0.
  std::array<std::int32_t, item::kFactorCount + 1> CatTotal{};
  std::array<std::vector<std::string>, item::kFactorCount + 1> CatValue;
  std::array<std::vector<float>, item::kFactorCount + 1> AgariWeight;
  std::array<std::vector<float>, item::kFactorCount + 1> PaceWeight;
  std::array<std::vector<float>, item::kFactorCount + 1> SohaWeight;
  std::array<std::vector<std::int32_t>, item::kFactorCount + 1> CatCount;
};

// The three surfaces' models, turf, dirt, jumps in that order.
using ModelTables = std::array<SurfaceModel, kSurfaceCount>;

}  // namespace kvl::formats
