/*
 * Codes how far the previous run's speed lies from the sum of the model's weights for the factor
 * record. Ahead gathers what the horse's runs give and the categories already known; AtTurn looks
 * up the rest from ItemRec, predicts and makes the code. Factor17 and Factor29 run both halves at
 * once, while EvaluateAhead and EvaluateAtTurn let a caller separate them.
 */
#include "factors/model_factors.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "factors/model.h"
#include "factors/rules.h"
#include "factors/speeds.h"
#include "platform/convert.h"

namespace kvl::factors {

namespace ex = formats::ex;
namespace item = formats::item;

namespace {

struct Residual {
  SpeedKind kind;
  Code (*speed)(const FactorContext&);
};

constexpr Residual kPace{SpeedKind::kPace, PaceSpeed};
constexpr Residual kAgari{SpeedKind::kAgari, AgariSpeed};

// The factor reads the sum by its own split of the previous run's track code
// (dirt 23 .. 49), which is wider than the model's (dirt 23 and 24): for
// 25 .. 49 it reads a dirt sum the prediction has just set to 0.
int SumRead(std::int16_t trackCode) {
  if (trackCode >= 0 && trackCode <= 22) return 0;
  if (trackCode >= 23 && trackCode <= 49) return 1;
  return 2;
}

ResidualAhead Ahead(FactorContext& context, const Residual& residual, const item::Buffer& values,
                    std::uint64_t known) {
  ResidualAhead ahead;
  if (!ReadPreviousRun(context)) {
    // The first run settles on "10" with zeroes still false, so ModelCatIdx keeps its old numbers.
    ahead.code = "10";
    return ahead;
  }
  ahead.zeroes = true;
  const auto track = platform::ToInt16(context.Ex(ex::kTrackCode));
  if (!track) return ahead;
  ahead.lookUp = true;
  ahead.read = SumRead(*track);
  ahead.surface = ModelSurface(*track);
  // Must be taken while ExRec holds the previous run. A failed speed is reported only in AtTurn,
  // after the sums are set.
  ahead.speed = residual.speed(context);
  // Bit 0 is unused: known = 6 settles fields 1 and 2 and leaves the others at -1.
  for (int p = 1; p <= item::kFactorCount; ++p)
    ahead.known[p] = known >> p & 1 ? FindModelCategoryOn(context, ahead.surface, p, item::View(values, item::ItemField(p)))
                                    : -1;
  return ahead;
}

Code AtTurn(FactorContext& context, const Residual& residual, const ResidualAhead& ahead) {
  if (ahead.zeroes)
    for (int p = 1; p <= item::kFactorCount; ++p) context.ModelCatIdx[p] = 0;
  if (!ahead.lookUp) return ahead.code;
  for (int p = 1; p <= item::kFactorCount; ++p) {
    // 0 is a settled answer, a value the model does not know, so only a negative number calls for
    // a look-up here.
    const std::int32_t k = ahead.known[p] >= 0
                               ? ahead.known[p]
                               : FindModelCategoryOn(context, ahead.surface, p, item::View(context.ItemRec, item::ItemField(p)));
    // The category numbers are kept as 16-bit numbers.
    if (k > INT16_MAX) return std::nullopt;
    context.ModelCatIdx[p] = static_cast<std::int16_t>(k);
  }
  if (!PredictOn(context, residual.kind, ahead.surface)) return std::nullopt;
  const float prediction = (residual.kind == SpeedKind::kAgari ? context.PredAgari : context.PredPace)[ahead.read];
  if (!std::isfinite(prediction)) return std::nullopt;
  // A sum of 62.8 gives 62; the speed text "6543210" stands for 65.4321 km/h and gives 65, so the
  // code is 65 - 62 + 10 = 13.
  const auto k = platform::RoundToInt16(std::floor(prediction));
  if (!k) return std::nullopt;
  if (!ahead.speed) return std::nullopt;
  const auto s = platform::ToInt16(ahead.speed->substr(0, 2));
  if (!s) return std::nullopt;
  // 16-bit arithmetic: each step must stay in range.
  const std::int32_t difference = *s - *k;
  if (difference < INT16_MIN || difference > INT16_MAX) return std::nullopt;
  const std::int32_t v = difference + 10;
  if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
  // Puts the current run back into ExRec, which Ahead left at the previous one; the returns above
  // do not.
  context.ReadExRec(context.ExRecNo);
  if (v < 0 || v > 15) return "10";
  return platform::DecimalText(v);
}

}  // namespace

Code Factor17(FactorContext& context) { return AtTurn(context, kPace, Ahead(context, kPace, context.ItemRec, 0)); }

Code Factor29(FactorContext& context) { return AtTurn(context, kAgari, Ahead(context, kAgari, context.ItemRec, 0)); }

// Any function but Factor29 is taken as Factor17, and both halves must be given the same one.
ResidualAhead EvaluateAhead(FactorContext& context, FactorFunction function, const item::Buffer& values,
                            std::uint64_t known) {
  return Ahead(context, function == Factor29 ? kAgari : kPace, values, known);
}

Code EvaluateAtTurn(FactorContext& context, FactorFunction function, const ResidualAhead& ahead) {
  return AtTurn(context, function == Factor29 ? kAgari : kPace, ahead);
}

bool ReadsFactorRecord(FactorFunction function) { return function == Factor17 || function == Factor29; }

}  // namespace kvl::factors
