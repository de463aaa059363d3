#include "factors/speeds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/convert.h"

// Every step is a float operation stored into a float: the stored speeds'
// last digit depends on single-precision rounding after each one.

namespace kvl::factors {

namespace {

namespace ex = formats::ex;

constexpr std::string_view kBlankSpeed = "       ";
constexpr std::string_view kBlankLast3 = "   ";
constexpr std::string_view kBlankFinish = "    ";

// 100000 times the speed, rounded down, as the last seven digits of
// 10000000 plus it. A speed whose text would not be seven digits (below
// -90 km/h and above -110) is no speed: it fails rather than shift the record.
Code SpeedText(float v) {
  if (!std::isfinite(v)) return std::nullopt;
  const double scaled = std::floor(100000.0 * static_cast<double>(v));
  if (!(std::fabs(scaled) < 1e15)) return std::nullopt;
  const std::string text = platform::DecimalText(10000000 + static_cast<std::int64_t>(scaled));
  if (text.size() < 7) return std::nullopt;
  std::string last = text.substr(text.size() - 7);
  if (!std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return last;
}

bool IsFlat(std::int16_t trackCode) { return trackCode >= 0 && trackCode <= 49; }

// The finish time in tenths: minutes (character 1) times 600 plus the tenths
// of seconds (characters 2-4).
std::optional<float> FinishTenths(const FactorContext& context) {
  const std::string_view finish = context.Ex(ex::kFinishTime);
  const auto m = platform::ToSingle(finish.substr(0, 1));
  if (!m) return std::nullopt;
  const auto s = platform::ToSingle(finish.substr(1, 3));
  if (!s) return std::nullopt;
  const float minutes = *m * 600.0f;
  const float t = minutes + *s;
  return t;
}

// The last three furlongs' time and the track's kind, which both speeds of
// the last three furlongs read first; blank when the time is blank, nothing
// when a text is no number.
struct Last3Furlongs {
  bool blank = false;
  float tenths = 0.0f;
  bool flat = false;
};

std::optional<Last3Furlongs> ReadLast3Furlongs(const FactorContext& context) {
  const std::string_view last3 = context.Ex(ex::kHorseLast3FurlongTime);
  if (last3 == kBlankLast3) return Last3Furlongs{.blank = true};
  const auto l = platform::ToSingle(last3);
  if (!l) return std::nullopt;
  const auto c = platform::ToInt16(context.Ex(ex::kTrackCode));
  if (!c) return std::nullopt;
  return Last3Furlongs{.tenths = *l, .flat = IsFlat(*c)};
}

// `metres` run in `tenths` of a second, in km/h; none in no time.
std::optional<float> KmPerHour(float metres, float tenths) {
  if (tenths == 0.0f) return std::nullopt;
  const float perTenth = metres / tenths;
  return perTenth * 36.0f;
}

}  // namespace

Code AgariSpeed(const FactorContext& context) {
  const auto l = ReadLast3Furlongs(context);
  if (!l) return std::nullopt;
  if (l->blank) return std::string(kBlankSpeed);
  float v = 0.0f;
  if (l->tenths != 0.0f) v = (l->flat ? 21600.0f : 7200.0f) / l->tenths;
  return SpeedText(v);
}

Code PaceSpeed(const FactorContext& context) {
  const auto l = ReadLast3Furlongs(context);
  if (!l) return std::nullopt;
  if (l->blank) return std::string(kBlankSpeed);
  const float allowance = l->flat ? 600.0f : 200.0f;
  float v = 0.0f;
  if (l->tenths != 0.0f) {
    const auto t = FinishTenths(context);
    if (!t) return std::nullopt;
    const float u = *t - l->tenths;
    const auto distance = platform::ToSingle(context.Ex(ex::kDistance));
    if (!distance) return std::nullopt;
    const auto speed = KmPerHour(*distance - allowance, u);
    if (!speed) return std::nullopt;
    v = *speed;
  }
  return SpeedText(v);
}

Code SohaSpeed(const FactorContext& context) {
  const std::string_view finish = context.Ex(ex::kFinishTime);
  float v = 0.0f;
  if (finish != kBlankFinish) {
    const auto whole = platform::ToSingle(finish);
    if (!whole) return std::nullopt;
    if (*whole != 0.0f) {
      const auto t = FinishTenths(context);
      if (!t) return std::nullopt;
      const auto distance = platform::ToSingle(context.Ex(ex::kDistance));
      if (!distance) return std::nullopt;
      const auto speed = KmPerHour(*distance, *t);
      if (!speed) return std::nullopt;
      v = *speed;
    }
  }
  return SpeedText(v);
}

}  // namespace kvl::factors
