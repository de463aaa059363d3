#include "factors/stats_factors.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "factors/rules.h"
#include "factors/stats_frame.h"
#include "platform/convert.h"
#include "records/fields.h"

namespace kvl::factors {

namespace ex = formats::ex;
using platform::DecimalText;
using platform::ToInt16;
using platform::ValueOf;
using records::Field;
using records::FieldText;

static_assert(person_stats::kPersonCode.width == ex::kJockeyCode.width &&
              person_stats::kPersonCode.width == ex::kTrainerCode.width);
static_assert(horse_summary::kHorseId.width == ex::kHorseId.width);
static_assert(offspring_stats::kBreedingNumber.width == ex::BlockBreedingNumber(0).width);

namespace {

// The code of a record found, by the classes of the run's track number
// `track` and of the run's own fields.
using Classes = Code (*)(const FactorContext& context, std::string_view record, std::int16_t track);

// A live statistics factor: its look-up (file, key of the run, skip keys),
// when it reads the track number, its code without a record, and its classes.
struct StatsFactorRow {
  int factor;
  StatsKey key;
  TrackRead track;
  std::string_view unknown;
  Classes classes;
};

bool Between(std::int32_t n, std::int32_t lo, std::int32_t hi) { return n >= lo && n <= hi; }

std::string RateCode(std::string_view prefix, std::string_view rate6) {
  return std::string(prefix) + DecimalText(RateClass(rate6));
}

// The code's value rounded down for the caps. A code made from a damaged rate
// ("1-10") is read by its value like the rates themselves, so the cap never
// fails: only TrackCode and Distance make these factors fail.
double Floored(const std::string& value) { return std::floor(ValueOf(value)); }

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

// A person's top-3 rate on the surface of the track number: turf 0 .. 22,
// dirt 23 .. dirtHigh, the jumps career rate otherwise.
Field PersonRate(std::int16_t n, std::int32_t dirtHigh) {
  return Between(n, 0, 22)          ? person_stats::kTurfTop3Rate[2]
         : Between(n, 23, dirtHigh) ? person_stats::kDirtTop3Rate[2]
                                    : person_stats::kJumpTop3RateCareer;
}

// "1" and the class, anything outside 0 .. 19 coded "19".
Code JockeyClasses(const FactorContext&, std::string_view record, std::int16_t n) {
  std::string value = RateCode("1", FieldText(record, PersonRate(n, 29)));
  const double x = Floored(value);
  if (!(x >= 0 && x <= 19)) value = "19";
  return value;
}

// "1" and the class, anything above 110 coded "110".
Code TrainerClasses(const FactorContext&, std::string_view record, std::int16_t n) {
  std::string value = RateCode("1", FieldText(record, PersonRate(n, 49)));
  if (Floored(value) > 110) value = "110";
  return value;
}

// The class of the overall rate on the flat (0 .. 49), of element 6 (jumps)
// otherwise.
Code HorseRateClasses(const FactorContext&, std::string_view record, std::int16_t n) {
  return RateCode("", FieldText(record, Between(n, 0, 49) ? horse_summary::kTop3RateAll : horse_summary::Top3Rate(6)));
}

// The last two digits of 100 plus the ten-log of the main prize per start on
// the flat (0 .. 49) or over jumps; without prize the run number, "19" from
// the 19th run on; over jumps below 3 is "19" and above 53 is "53".
Code HorsePrizeClasses(const FactorContext& context, std::string_view record, std::int16_t n) {
  const bool flat = Between(n, 0, 49);
  const auto code = flat ? PrizePerStartLog(FieldText(record, horse_summary::kCentralStarts),
                                            FieldText(record, horse_summary::kFlatMainPrizeTotal))
                         : PrizePerStartLog(FieldText(record, horse_summary::kJumpStarts),
                                            FieldText(record, horse_summary::kJumpMainPrizeTotal));
  if (!code.ok) return std::nullopt;
  std::string value = "00";
  if (code.tenLog) {
    const std::string text = DecimalText(static_cast<std::int64_t>(*code.tenLog) + 100);
    value = text.size() <= 2 ? text : text.substr(text.size() - 2);
  }
  if (value == "00") value = context.ExRecNo <= 19 ? DecimalText(context.ExRecNo) : "19";
  if (!flat) {
    const double a = Floored(value);
    if (a < 3) value = "19";
    else if (a > 53) value = "53";
  }
  return value;
}

// The ten-log of the offspring's flat earned prize, "00" without.
Code SirePrizeClasses(const FactorContext&, std::string_view record, std::int16_t) {
  const double x = ValueOf(FieldText(record, offspring_stats::kFlatEarnedPrizeTotal));
  if (x == 0) return "00";
  const auto code = TenLog(x);
  if (!code) return std::nullopt;
  return DecimalText(*code);
}

// The going and the class of the first of its group's four elements (good,
// slightly heavy, heavy, bad) on the turf (0 .. 22), on dirt (23 .. 49) or
// over jumps; "10" for another going.
Code SireGoingClasses(const FactorContext& context, std::string_view record, std::int16_t n) {
  const bool dirt = Between(n, 23, 49);
  const std::string_view going = context.Ex(dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode);
  const int first = Between(n, 0, 22) ? 7 : dirt ? 11 : 15;
  if (going == "0" || going == "1") return RateCode("1", FieldText(record, offspring_stats::Top3Rate(first)));
  if (going == "2" || going == "3" || going == "4")
    return RateCode(going, FieldText(record, offspring_stats::Top3Rate(first + (going[0] - '1'))));
  return "10";
}

// The ten-log of the offspring's main prize per start, on the flat (0 .. 29)
// or over jumps; "0" without; 1 .. 24 is "25", above 46 is "46".
Code SirePerStartClasses(const FactorContext&, std::string_view record, std::int16_t n) {
  const auto code = Between(n, 0, 29) ? PrizePerStartLog(FieldText(record, offspring_stats::kCentralStarts),
                                                         FieldText(record, offspring_stats::kFlatMainPrizeTotal))
                                      : PrizePerStartLog(FieldText(record, offspring_stats::kJumpStarts),
                                                         FieldText(record, offspring_stats::kJumpMainPrizeTotal));
  if (!code.ok) return std::nullopt;
  std::string value = code.tenLog ? DecimalText(*code.tenLog) : "0";
  const double a = Floored(value);
  if (a >= 1 && a <= 24) value = "25";
  else if (a > 46) value = "46";
  return value;
}

// On the flat (0 .. 49) the distance band (to 1600 m, to 2200 m, above) and
// the class at it on turf (0 .. 22) or dirt; over jumps "1" and element 6.
Code SireDistanceClasses(const FactorContext& context, std::string_view record, std::int16_t n) {
  std::string_view band = "1";
  int element = 6;
  if (Between(n, 0, 49)) {
    const auto d = ToInt16(context.Ex(ex::kDistance));
    if (!d) return std::nullopt;
    const int turfElement = Between(*d, 0, 1600) ? 19 : Between(*d, 1601, 2200) ? 20 : 21;
    band = turfElement == 19 ? "1" : turfElement == 20 ? "2" : "3";
    element = Between(n, 0, 22) ? turfElement : turfElement + 3;
  }
  std::string value = RateCode(band, FieldText(record, offspring_stats::Top3Rate(element)));
  const double x = Floored(value);
  // A zero class joins the sire without statistics; classes of 10 and more
  // are capped at 9 within their band.
  if (x == 0 || x == 10 || x == 20 || x == 30) value = "10";
  else if (x >= 110 && x <= 130) value = "19";
  else if (x >= 210 && x <= 230) value = "29";
  else if (x >= 310 && x <= 330) value = "39";
  return value;
}

constexpr TrackRead kUnlessNotFound = TrackRead::kUnlessNotFound;

constexpr StatsFactorRow kRows[] = {
    {.factor = 7, .key = kJockeyStatsKey, .track = kUnlessNotFound, .unknown = "11", .classes = JockeyClasses},
    {.factor = 19, .key = kTrainerStatsKey, .track = kUnlessNotFound, .unknown = "10", .classes = TrainerClasses},
    {.factor = 8, .key = kHorseStatsKey, .track = kUnlessNotFound, .unknown = "10", .classes = HorseRateClasses},
    {.factor = 30, .key = kHorseStatsKey, .track = TrackRead::kAlways, .unknown = "10", .classes = HorsePrizeClasses},
    {.factor = 13, .key = kSireStatsKey, .track = kUnlessNotFound, .unknown = "00", .classes = SirePrizeClasses},
    {.factor = 16, .key = kSireStatsKey, .track = kUnlessNotFound, .unknown = "10", .classes = SireGoingClasses},
    {.factor = 20, .key = kSireStatsKey, .track = kUnlessNotFound, .unknown = "0", .classes = SirePerStartClasses},
    {.factor = 23, .key = kSireStatsKey, .track = kUnlessNotFound, .unknown = "10", .classes = SireDistanceClasses},
};

constexpr const StatsFactorRow& RowOf(int factor) {
  for (const StatsFactorRow& row : kRows)
    if (row.factor == factor) return row;
  throw "no row for the factor";
}

// The current run, its look-up into the context's buffer of the file, the
// track number as the row reads it, then the default or the classes.
template <int factor>
Code Evaluate(FactorContext& context) {
  static constexpr const StatsFactorRow& row = RowOf(factor);
  context.ReadExRec(context.ExRecNo);
  std::string& record = context.*LayoutOf(row.key.file).buffer;
  const auto match = LookUpOnTrack(context, row.key, record, row.track);
  if (!match) return std::nullopt;
  if (!match->found()) return std::string(row.unknown);
  return row.classes(context, record, match->track);
}

}  // namespace

Code Factor07(FactorContext& context) { return Evaluate<7>(context); }
Code Factor08(FactorContext& context) { return Evaluate<8>(context); }
Code Factor13(FactorContext& context) { return Evaluate<13>(context); }
Code Factor16(FactorContext& context) { return Evaluate<16>(context); }
Code Factor19(FactorContext& context) { return Evaluate<19>(context); }
Code Factor20(FactorContext& context) { return Evaluate<20>(context); }
Code Factor23(FactorContext& context) { return Evaluate<23>(context); }
Code Factor30(FactorContext& context) { return Evaluate<30>(context); }

}  // namespace kvl::factors
