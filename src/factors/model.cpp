/*
 * Turns the factor texts of ItemRec into category numbers and adds up the weights those numbers
 * select. ModelCatIdx carries the numbers from IndexModelCategories to the predictions, so it must
 * be filled first, for the surface the prediction uses. A look-up goes through the hashed
 * ModelIndex when that was built from the context's own tables and scans the tables otherwise;
 * both give the lowest matching number, or 0.
 */
#include "factors/model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/convert.h"

namespace kvl::factors {

namespace ex = formats::ex;
namespace item = formats::item;

namespace {

// Categories k = 1 .. total that the tables hold a value for.
std::int32_t CategoryBound(const formats::SurfaceModel& model, int p) {
  // Element 0 is not a category, hence the minus 1; the signed type lets an empty list give -1,
  // which is then clamped to 0. With CatTotal 5 and four elements held, the bound is 3.
  const auto held = static_cast<std::int64_t>(model.CatValue[p].size()) - 1;
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(model.CatTotal[p], held)));
}

const formats::ModelTables& Tables(const FactorContext& context) {
  static const formats::ModelTables kNone{};
  return context.models ? *context.models : kNone;
}

std::optional<formats::Surface> SurfaceOfExRec(const FactorContext& context) {
  const auto track = platform::ToInt16(context.Ex(ex::kTrackCode));
  if (!track) return std::nullopt;
  return ModelSurface(*track);
}

using WeightRows = std::array<std::vector<float>, item::kFactorCount + 1>;

bool PredictOn(FactorContext& context, std::array<float, formats::kSurfaceCount>& sums,
               WeightRows formats::SurfaceModel::*weights, formats::Surface surface) {
  const std::size_t s = formats::SurfaceIndex(surface);
  const WeightRows& rows = Tables(context)[s].*weights;
  for (int p = 1; p <= item::kFactorCount; ++p) {
    // A weight the tables do not hold is 0, as weight 0 of a value not known.
    const std::int32_t k = context.ModelCatIdx[p];
    // Category 0, an unknown value, reads element 0 of the row if there is one. The sign is tested
    // before the cast, which would turn a negative number into a huge index.
    const float weight = k >= 0 && static_cast<std::size_t>(k) < rows[p].size() ? rows[p][k] : 0.0f;
    sums[s] = weight + sums[s];
    // On failure sums[s] keeps the overflowed value and the later factors are not added.
    if (!std::isfinite(sums[s])) return false;
  }
  return true;
}

bool Predict(FactorContext& context, std::array<float, formats::kSurfaceCount>& sums,
             WeightRows formats::SurfaceModel::*weights) {
  // Cleared before the track code is tested, so a failure there leaves zeros and not an earlier
  // run's sums.
  sums.fill(0.0f);
  const auto surface = SurfaceOfExRec(context);
  if (!surface) return false;
  return PredictOn(context, sums, weights, *surface);
}

std::uint64_t HashOf(std::string_view value) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char ch : value) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  // The top bits choose the slot: they depend on every byte.
  return h * 0x9E3779B97F4A7C15ull;
}

}  // namespace

void ModelIndex::Categories::Reserve(std::size_t n) {
  // At least 8 slots, and at most half of them filled: n = 5 gives 16. The free slots are what
  // ends the probing in SlotOf, and bits_ above 0 keeps its shift below 64.
  bits_ = 3;
  while ((std::size_t{1} << bits_) < 2 * n) ++bits_;
  slots_.assign(std::size_t{1} << bits_, Slot{});
}

// Gives the slot that holds the value or, when it is absent, the free slot where it belongs,
// wrapping at the end of the table. Reserve must have run before.
std::size_t ModelIndex::Categories::SlotOf(std::string_view value) const {
  const std::uint64_t h = HashOf(value);
  const auto tag = static_cast<std::uint32_t>(h);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(h >> (64 - bits_));
  while (slots_[at].k != 0 && (slots_[at].tag != tag || slots_[at].value != value)) at = (at + 1) & mask;
  return at;
}

void ModelIndex::Categories::Add(std::string_view value, std::int32_t k) {
  Slot& slot = slots_[SlotOf(value)];
  if (slot.k == 0) slot = {value, k, static_cast<std::uint32_t>(HashOf(value))};
}

std::int32_t ModelIndex::Categories::Find(std::string_view value) const {
  if (slots_.empty()) return 0;
  return slots_[SlotOf(value)].k;
}

// The numbers are added in ascending order, so an equal value later in the list does not replace
// the lower number. Entry 0 of each surface gets no slots, and Find answers 0 there.
ModelIndex::ModelIndex(const formats::ModelTables& tables) : tables_(&tables) {
  for (formats::Surface surface : formats::kSurfaces) {
    const std::size_t s = formats::SurfaceIndex(surface);
    for (int p = 1; p <= item::kFactorCount; ++p) {
      const std::int32_t n = CategoryBound(tables[s], p);
      Categories& categories = categories_[s][p];
      categories.Reserve(static_cast<std::size_t>(n));
      for (std::int32_t k = 1; k <= n; ++k) categories.Add(tables[s].CatValue[p][k], k);
    }
  }
}

std::int32_t ModelIndex::Find(formats::Surface surface, int p, std::string_view value) const {
  return categories_[formats::SurfaceIndex(surface)][p].Find(value);
}

formats::Surface ModelSurface(std::int16_t trackCode) {
  if (trackCode >= 0 && trackCode <= 22) return formats::Surface::kTurf;
  if (trackCode == 23 || trackCode == 24) return formats::Surface::kDirt;
  return formats::Surface::kJumps;
}

std::int32_t FindModelCategoryOn(const FactorContext& context, formats::Surface surface, int p, std::string_view value) {
  // The address is compared, so an index of other tables, even equal ones, is passed over for the
  // scan.
  if (context.modelIndex && context.models && &context.modelIndex->tables() == context.models)
    return context.modelIndex->Find(surface, p, value);
  const formats::SurfaceModel& model = Tables(context)[formats::SurfaceIndex(surface)];
  const std::int32_t n = CategoryBound(model, p);
  for (std::int32_t k = 1; k <= n; ++k)
    if (model.CatValue[p][k] == value) return k;
  return 0;
}

std::optional<std::int32_t> FindModelCategory(const FactorContext& context, int p, std::string_view value) {
  const auto surface = SurfaceOfExRec(context);
  if (!surface) return std::nullopt;
  return FindModelCategoryOn(context, *surface, p, value);
}

// An unknown value stores 0 and is no failure. When a number does not fit, the factors before it
// have their new numbers and the rest keep the old ones.
bool IndexModelCategories(FactorContext& context) {
  // ExRec, and so the surface, stays as it is for the thirty.
  const auto surface = SurfaceOfExRec(context);
  if (!surface) return false;
  for (int p = 1; p <= item::kFactorCount; ++p) {
    const std::int32_t k = FindModelCategoryOn(context, *surface, p, item::View(context.ItemRec, item::ItemField(p)));
    // The category numbers are kept as 16-bit numbers.
    if (k > INT16_MAX) return false;
    context.ModelCatIdx[p] = static_cast<std::int16_t>(k);
  }
  return true;
}

bool PredictAgari(FactorContext& context) {
  return Predict(context, context.PredAgari, &formats::SurfaceModel::AgariWeight);
}
bool PredictPace(FactorContext& context) {
  return Predict(context, context.PredPace, &formats::SurfaceModel::PaceWeight);
}
bool PredictSoha(FactorContext& context) {
  return Predict(context, context.PredSoha, &formats::SurfaceModel::SohaWeight);
}

// Does not read ExRec, so the run there may have changed since the surface was chosen. All three
// sums are cleared first, so a caller that reads another surface's sum gets 0.
bool PredictOn(FactorContext& context, SpeedKind kind, formats::Surface surface) {
  auto& sums = kind == SpeedKind::kAgari ? context.PredAgari : context.PredPace;
  sums.fill(0.0f);
  return PredictOn(context, sums,
                   kind == SpeedKind::kAgari ? &formats::SurfaceModel::AgariWeight : &formats::SurfaceModel::PaceWeight,
                   surface);
}

}  // namespace kvl::factors
