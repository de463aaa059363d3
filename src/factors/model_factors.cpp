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

namespace {

struct Residual {
  bool (*predict)(FactorContext&);
  std::array<float, formats::kSurfaceCount> FactorContext::*sums;
  Code (*speed)(const FactorContext&);
};

// The factor reads the sum by its own split of the previous run's track code
// (dirt 23 .. 49), which is wider than the model's (dirt 23 and 24): for
// 25 .. 49 it reads a dirt sum the prediction has just set to 0.
int SumRead(std::int16_t trackCode) {
  if (trackCode >= 0 && trackCode <= 22) return 0;
  if (trackCode >= 23 && trackCode <= 49) return 1;
  return 2;
}

Code ResidualCode(FactorContext& context, const Residual& residual) {
  if (!ReadPreviousRun(context)) return "10";
  for (int p = 1; p <= formats::item::kFactorCount; ++p) context.ModelCatIdx[p] = 0;
  const auto track = platform::ToInt16(context.Ex(ex::kTrackCode));
  if (!track) return std::nullopt;
  const int read = SumRead(*track);
  if (!IndexModelCategories(context) || !residual.predict(context)) return std::nullopt;
  const float prediction = (context.*residual.sums)[read];
  if (!std::isfinite(prediction)) return std::nullopt;
  const auto k = platform::RoundToInt16(std::floor(prediction));
  if (!k) return std::nullopt;
  const Code speed = residual.speed(context);
  if (!speed) return std::nullopt;
  const auto s = platform::ToInt16(speed->substr(0, 2));
  if (!s) return std::nullopt;
  // 16-bit arithmetic: each step must stay in range.
  const std::int32_t difference = *s - *k;
  if (difference < INT16_MIN || difference > INT16_MAX) return std::nullopt;
  const std::int32_t v = difference + 10;
  if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
  context.ReadExRec(context.ExRecNo);
  if (v < 0 || v > 15) return "10";
  return platform::DecimalText(v);
}

}  // namespace

Code Factor17(FactorContext& context) {
  return ResidualCode(context, {PredictPace, &FactorContext::PredPace, PaceSpeed});
}

Code Factor29(FactorContext& context) {
  return ResidualCode(context, {PredictAgari, &FactorContext::PredAgari, AgariSpeed});
}

bool ReadsFactorRecord(FactorFunction function) { return function == Factor17 || function == Factor29; }

}  // namespace kvl::factors
