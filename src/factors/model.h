// The category model's look-up: the model category of each factor field of
// ItemRec, and the sums of the model's weights of those categories, on the
// surface the track code in ExRec chooses (turf 0 .. 22, dirt 23 and 24, the
// jump tables for any other code).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "factors/factor_context.h"
#include "formats/category_model.h"

namespace kvl::factors {

// Each category value of every factor of a model with its lowest category
// number, hashed once when the model is loaded. Keeps views into `tables`,
// which must stay unchanged while the index lives.
class ModelIndex {
 public:
  explicit ModelIndex(const formats::ModelTables& tables);

  const formats::ModelTables& tables() const { return *tables_; }
  // The first category k of factor p whose value is `value`, 0 when none.
  std::int32_t Find(formats::Surface surface, int p, std::string_view value) const;

 private:
  // Open addressing on a power-of-two table: a look-up is made thirty
  // times for every model-residual factor, on the set-up's ordered part.
  class Categories {
   public:
    void Reserve(std::size_t n);
    // Keeps the first k of a value.
    void Add(std::string_view value, std::int32_t k);
    std::int32_t Find(std::string_view value) const;

   private:
    struct Slot {
      std::string_view value;
      std::int32_t k = 0;    // 0: empty
      std::uint32_t tag = 0;  // the hash's low bits: most other values pass without a compare
    };
    std::size_t SlotOf(std::string_view value) const;
    std::vector<Slot> slots_;
    int bits_ = 0;
  };
  const formats::ModelTables* tables_;
  std::array<std::array<Categories, formats::item::kFactorCount + 1>, formats::kSurfaceCount> categories_;
};

// The model's surface of a track code.
formats::Surface ModelSurface(std::int16_t trackCode);

// The category number of `value` among factor p's categories of the surface
// of ExRec's track code, 0 when the model does not know it; the first of equal
// values wins. No value when the track code is not a number.
std::optional<std::int32_t> FindModelCategory(const FactorContext& context, int p, std::string_view value);

// The same on `surface`, whatever ExRec holds.
std::int32_t FindModelCategoryOn(const FactorContext& context, formats::Surface surface, int p, std::string_view value);

// ModelCatIdx(1 .. 30) from the thirty factor fields of ItemRec, compared as
// they stand (full width). False when a look-up fails.
[[nodiscard]] bool IndexModelCategories(FactorContext& context);

// Set the kind's three sums to 0, then add the surface's weights of the
// categories in ModelCatIdx, factor 1 to 30, each partial sum in single
// precision. False when the track code is not a number or a sum overflows.
[[nodiscard]] bool PredictAgari(FactorContext& context);
[[nodiscard]] bool PredictPace(FactorContext& context);
[[nodiscard]] bool PredictSoha(FactorContext& context);

// The model's weights of the agari or pace speed.
enum class SpeedKind { kAgari, kPace };
// PredictAgari or PredictPace on `surface`, the one ExRec's track code chose.
[[nodiscard]] bool PredictOn(FactorContext& context, SpeedKind kind, formats::Surface surface);

}  // namespace kvl::factors
