#include "factors/stats_factors.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "factors/rules.h"
#include "factors/stats_lookup.h"
#include "platform/convert.h"
#include "records/fields.h"

namespace kvl::factors {

namespace ex = formats::ex;
using platform::DecimalText;
using platform::ToInt16;
using platform::ValueOf;
using records::Field;
using records::FieldText;

namespace {

bool Between(std::int32_t n, std::int32_t lo, std::int32_t hi) { return n >= lo && n <= hi; }

std::string RateCode(std::string_view prefix, std::string_view rate6) {
  return std::string(prefix) + DecimalText(RateClass(rate6));
}

// The code's value rounded down for the caps. A code made from a damaged rate
// ("1-10") is read by its value like the rates themselves, so the cap never
// fails: only TrackCode and Distance make these factors fail.
double Floored(const std::string& value) { return std::floor(ValueOf(value)); }

struct LookedUp {
  StatsMatch match;
  // The number of TrackCode where the factor takes it, else 0 (unused then).
  std::int16_t n = 0;
};

// The current run, its look-up in `file` and the number of its TrackCode,
// taken after the look-up on a match and on a skip key (on every path with
// `nAlways`). No value when the file cannot be read or TrackCode is no number.
std::optional<LookedUp> LookUp(FactorContext& context, StatsFile file, bool nAlways = false) {
  context.ReadExRec(context.ExRecNo);
  const auto match = FindStatsRecord(context, file);
  if (!match) return std::nullopt;
  LookedUp looked{.match = *match};
  if (nAlways || *match != StatsMatch::kNotFound) {
    const auto n = ToInt16(context.Ex(ex::kTrackCode));
    if (!n) return std::nullopt;
    looked.n = *n;
  }
  return looked;
}

// Main prize per start p / s: its ten-log code, none when s or the quotient
// is 0; a negative quotient fails.
struct PerStart {
  bool ok = true;
  std::optional<std::int32_t> tenLog;
};
PerStart PrizePerStartLog(std::string_view starts, std::string_view prize) {
  const double s = ValueOf(starts);
  if (s == 0) return {};
  const double q = ValueOf(prize) / s;
  if (q == 0) return {};
  const auto code = TenLog(q);
  if (!code) return {.ok = false, .tenLog = std::nullopt};
  return {.ok = true, .tenLog = code};
}

}  // namespace

Code Factor07(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kJockey);
  if (!looked) return std::nullopt;
  std::string value = "11";
  if (looked->match == StatsMatch::kFound) {
    const std::int16_t n = looked->n;
    const Field rate = Between(n, 0, 22)    ? person_stats::kTurfTop3Rate[2]
                       : Between(n, 23, 29) ? person_stats::kDirtTop3Rate[2]
                                            : person_stats::kJumpTop3RateCareer;
    value = RateCode("1", FieldText(context.JockeyStatsRec, rate));
  }
  const double x = Floored(value);
  if (!(x >= 0 && x <= 19)) value = "19";
  return value;
}

Code Factor19(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kTrainer);
  if (!looked) return std::nullopt;
  std::string value = "10";
  if (looked->match == StatsMatch::kFound) {
    const std::int16_t n = looked->n;
    const Field rate = Between(n, 0, 22)    ? person_stats::kTurfTop3Rate[2]
                       : Between(n, 23, 49) ? person_stats::kDirtTop3Rate[2]
                                            : person_stats::kJumpTop3RateCareer;
    value = RateCode("1", FieldText(context.TrainerStatsRec, rate));
  }
  const double a = Floored(value);
  if (a > 110) value = "110";
  return value;
}

Code Factor08(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kHorse);
  if (!looked) return std::nullopt;
  std::string value = "10";
  if (looked->match == StatsMatch::kFound) {
    const Field rate = Between(looked->n, 0, 49) ? horse_summary::kTop3RateAll : horse_summary::Top3Rate(6);
    value = RateCode("", FieldText(context.HorseSummaryRec, rate));
  }
  return value;
}

Code Factor30(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kHorse, /*nAlways=*/true);
  if (!looked) return std::nullopt;
  const bool flat = Between(looked->n, 0, 49);
  std::string value = "10";
  if (looked->match == StatsMatch::kFound) {
    const std::string& record = context.HorseSummaryRec;
    const auto code = flat ? PrizePerStartLog(FieldText(record, horse_summary::kCentralStarts),
                                              FieldText(record, horse_summary::kFlatMainPrizeTotal))
                           : PrizePerStartLog(FieldText(record, horse_summary::kJumpStarts),
                                              FieldText(record, horse_summary::kJumpMainPrizeTotal));
    if (!code.ok) return std::nullopt;
    if (code.tenLog) {
      const std::string text = DecimalText(static_cast<std::int64_t>(*code.tenLog) + 100);
      value = text.size() <= 2 ? text : text.substr(text.size() - 2);
    } else {
      value = "00";
    }
  }
  // A horse without main prize money is coded by its run number.
  if (value == "00") value = context.ExRecNo <= 19 ? DecimalText(context.ExRecNo) : "19";
  if (!flat) {
    const double a = Floored(value);
    if (a < 3) value = "19";
    else if (a > 53) value = "53";
  }
  return value;
}

Code Factor13(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kSire);
  if (!looked) return std::nullopt;
  std::string value = "00";
  if (looked->match == StatsMatch::kFound) {
    const double x = ValueOf(FieldText(context.SireStatsRec, offspring_stats::kFlatEarnedPrizeTotal));
    if (x != 0) {
      const auto code = TenLog(x);
      if (!code) return std::nullopt;
      value = DecimalText(*code);
    }
  }
  return value;
}

Code Factor16(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kSire);
  if (!looked) return std::nullopt;
  std::string value = "10";
  if (looked->match == StatsMatch::kFound) {
    const std::int16_t n = looked->n;
    // The going and the first of its group's four elements (good, slightly
    // heavy, heavy, bad).
    const bool dirt = Between(n, 23, 49);
    const std::string_view going = context.Ex(dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode);
    const int first = Between(n, 0, 22) ? 7 : dirt ? 11 : 15;
    const std::string& record = context.SireStatsRec;
    if (going == "0" || going == "1") {
      value = RateCode("1", FieldText(record, offspring_stats::Top3Rate(first)));
    } else if (going == "2" || going == "3" || going == "4") {
      value = RateCode(going, FieldText(record, offspring_stats::Top3Rate(first + (going[0] - '1'))));
    }
  }
  return value;
}

Code Factor20(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kSire);
  if (!looked) return std::nullopt;
  std::string value = "0";
  if (looked->match == StatsMatch::kFound) {
    const std::string& record = context.SireStatsRec;
    const auto code = Between(looked->n, 0, 29) ? PrizePerStartLog(FieldText(record, offspring_stats::kCentralStarts),
                                                                   FieldText(record, offspring_stats::kFlatMainPrizeTotal))
                                                : PrizePerStartLog(FieldText(record, offspring_stats::kJumpStarts),
                                                                   FieldText(record, offspring_stats::kJumpMainPrizeTotal));
    if (!code.ok) return std::nullopt;
    if (code.tenLog) value = DecimalText(*code.tenLog);
  }
  const double a = Floored(value);
  if (a >= 1 && a <= 24) value = "25";
  else if (a > 46) value = "46";
  return value;
}

Code Factor23(FactorContext& context) {
  const auto looked = LookUp(context, StatsFile::kSire);
  if (!looked) return std::nullopt;
  std::string value = "10";
  if (looked->match == StatsMatch::kFound) {
    const std::int16_t n = looked->n;
    std::string_view band = "1";
    int element = 6;
    if (Between(n, 0, 49)) {
      const auto d = ToInt16(context.Ex(ex::kDistance));
      if (!d) return std::nullopt;
      const int turfElement = Between(*d, 0, 1600) ? 19 : Between(*d, 1601, 2200) ? 20 : 21;
      band = turfElement == 19 ? "1" : turfElement == 20 ? "2" : "3";
      element = Between(n, 0, 22) ? turfElement : turfElement + 3;
    }
    value = RateCode(band, FieldText(context.SireStatsRec, offspring_stats::Top3Rate(element)));
  }
  const double x = Floored(value);
  // A zero class joins the sire without statistics; classes of 10 and more
  // are capped at 9 within their band.
  if (x == 0 || x == 10 || x == 20 || x == 30) value = "10";
  else if (x >= 110 && x <= 130) value = "19";
  else if (x >= 210 && x <= 230) value = "29";
  else if (x >= 310 && x <= 330) value = "39";
  return value;
}

}  // namespace kvl::factors
