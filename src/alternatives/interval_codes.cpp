#include "alternatives/interval_codes.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "alternatives/runs.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// Weeks of an interval of D days: D / 7 + 0.5 rounded down.
std::int32_t Weeks(std::int32_t days) { return static_cast<std::int32_t>(std::floor(days / 7.0 + 0.5)); }

// The week count of the interval from record `earlier` to the date `later`;
// ExRec then holds record `earlier`.
std::optional<std::int32_t> WeeksSince(Runs& runs, std::int32_t earlier, const platform::Date& later) {
  runs.Read(earlier);
  const auto date = RaceDate(runs);
  if (!date) return std::nullopt;
  return Weeks(DayInterval(*date, later));
}

// The layoff class of a week count, taken only after a gap of one to three
// weeks: 2 from 52 weeks, 1 from 27, else 0.
int LayoffClass(std::int32_t w1, std::int32_t weeks) {
  if (w1 < 1 || w1 > 3 || weeks == 0) return 0;
  return weeks >= 52 ? 2 : weeks >= 27 ? 1 : 0;
}

}  // namespace

Code Factor14Rotation(FactorContext& context) {
  Runs runs(context);
  const auto now = RaceDate(runs);
  if (!now) return std::nullopt;
  std::int32_t w[4] = {0, 0, 0, 0};  // w[1] .. w[3]
  // Each record's date is the later end of the interval before it.
  platform::Date later = *now;
  const std::int32_t back = std::min(runs.number() - 1, 3);
  for (std::int32_t i = 1; i <= back; ++i) {
    const auto weeks = WeeksSince(runs, runs.number() - i, later);
    if (!weeks) return std::nullopt;
    w[i] = *weeks;
    later = *RaceDate(runs);
  }
  std::int32_t w1 = w[1] > 78 ? 78 : w[1] >= 52 ? 52 : w[1] >= 27 ? 27 : w[1];
  const int class2 = LayoffClass(w1, w[2]);
  const int class3 = LayoffClass(w1, w[3]);
  if (w1 >= 1 && w1 <= 3 && class2 >= 1) {
    w1 = 26 + 2 * w1 + (class2 - 1);
  } else if (w1 >= 1 && w1 <= 3 && class3 >= 1) {
    w1 = 32 + 2 * w1 + (class3 - 1);
  }
  runs.Current();
  return w1 == 0 ? std::string("1020") : platform::DecimalText(1000 + 10 * w1);
}

namespace {

// How a weight change per day becomes its code q: the decimal text of n + 50
// through a ladder whose empty code keeps q, "52" past its steps.
constexpr TextStep kBodySteps[] = {Range("00", "46", "47"), Range("46", "51", "")};
constexpr TextStep kBodySteps2[] = {Range("00", "46", "47"), Range("47", "51", "")};
constexpr TextStep kCarriedSteps[] = {Range("00", "45", "46"), Range("46", "51", "")};

struct TrendRule {
  Field weight;
  int weighting;  // the change per day is taken 3 times for body weight
  std::span<const TextStep> steps;
  std::string_view prefix;  // before q; empty when "1" and the course flag come first
};
constexpr TrendRule kBodyWeight{ex::kBodyWeight, 3, kBodySteps, ""};
constexpr TrendRule kBodyWeight2{ex::kBodyWeight, 3, kBodySteps2, "11"};
constexpr TrendRule kWeightCarried{ex::kWeightCarried, 1, kCarriedSteps, "1000"};

// The trend code of the current run against the record before it, which
// both weights, the dates and the racecourses come from.
Code Trend(FactorContext& context, const TrendRule& rule, std::string_view firstRun) {
  Runs runs(context);
  if (runs.number() <= 1) return std::string(firstRun);
  const auto now = RaceDate(runs);
  if (!now) return std::nullopt;
  const std::string weight(runs[rule.weight]);
  const std::string course(runs[ex::kRacecourseCode]);
  runs.Read(runs.number() - 1);
  const std::string before(runs[rule.weight]);
  const std::string courseBefore(runs[ex::kRacecourseCode]);
  const auto then = RaceDate(runs);
  if (!then) return std::nullopt;
  const std::int32_t d = DayInterval(*then, *now);
  std::string q = "50";
  if (platform::ValueOf(weight) > 0 && platform::ValueOf(before) > 0) {
    const auto a = platform::ToInt16(before), b = platform::ToInt16(weight);
    if (!a || !b || d == 0) return std::nullopt;
    const double n = std::floor(static_cast<double>((*a - *b) * rule.weighting) / d);
    q = platform::DecimalText(static_cast<std::int64_t>(n) + 50);
    if (const std::string_view code = TextLadder(rule.steps, q, "52"); !code.empty()) q = code;
  }
  runs.Current();
  if (!rule.prefix.empty()) return std::string(rule.prefix) + q;
  return std::string("1") + (course == courseBefore ? "1" : "2") + q;
}

}  // namespace

Code Factor16WeightTrend(FactorContext& context) { return Trend(context, kBodyWeight, "1250"); }
Code Factor16WeightTrend2(FactorContext& context) { return Trend(context, kBodyWeight2, "1250"); }
Code Factor15WeightCarriedTrend(FactorContext& context) { return Trend(context, kWeightCarried, "100050"); }

std::span<const Member> IntervalMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor14Rotation", 14, Factor14Rotation),
      MemberOf("Factor16WeightTrend", 16, Factor16WeightTrend),
      MemberOf("Factor16WeightTrend2", 16, Factor16WeightTrend2),
      MemberOf("Factor15WeightCarriedTrend", 15, Factor15WeightCarriedTrend),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
