// The category model of one surface, prepared outside the system in
// "OPTION1N\": categories per factor with their counts and the weights of the
// three speed models. Loaded by the category form, read by the model look-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/files.h"
#include "formats/item_record.h"

namespace kvl::formats {

// The three surfaces of the category form and its model. Every table kept
// per surface (the model's, the form's rows, the files) holds them in this
// order.
enum class Surface : std::uint8_t { kTurf, kDirt, kJumps };
inline constexpr int kSurfaceCount = 3;
inline constexpr std::array<Surface, kSurfaceCount> kSurfaces = {Surface::kTurf, Surface::kDirt, Surface::kJumps};

// The surface's place in those tables.
constexpr std::size_t SurfaceIndex(Surface surface) { return static_cast<std::size_t>(surface); }

// Its horse lists, factor file, model files and categorisation files.
constexpr const files::SurfaceFiles& FilesOf(Surface surface) { return files::kSurfaceFiles[SurfaceIndex(surface)]; }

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
