/*
 * Makes codes from the current run alone: no function here calls Read, so a first run needs no
 * case of its own. Most copy or join field texts, some after a range test on the track or weather.
 * Where TrackNumber is called, a track without a number leaves the code without a value.
 */
#include "alternatives/race_rider_codes.h"

#include <array>
#include <string>

#include "alternatives/shapes.h"
#include "factors/race_entry_factors.h"
#include "factors/rules.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

Code Factor25PrizeLog(FactorContext& context) {
  Runs run(context);
  const auto prize = platform::ToInt32(run[ex::PrizeMoney(0)]);
  if (!prize) return std::nullopt;
  std::int32_t a = 0;
  // A prize of 0 skips the logarithm, which has no value there, and leaves a at 0.
  if (*prize != 0) {
    const auto log = factors::TenLog(*prize);
    if (!log) return std::nullopt;
    a = *log;
  }
  const std::string r = platform::DecimalText(a);
  // Only the success of the conversion matters here; the number itself is not used.
  if (!TrackNumber(context)) return std::nullopt;
  // The bound is a text one: "6" .. "9" sort above "53".
  return Between(r, "00", "53") ? r : "53";
}

Code Factor25Condition(FactorContext& context) {
  Runs run(context);
  if (!TrackNumber(context)) return std::nullopt;
  return std::string(run[ex::kAgeConditionYoungest]);
}

Code Factor19TrainerCode(FactorContext& context) {
  Runs run(context);
  return std::string(run[ex::kTrainerCode]);
}

// Weather "1" .. "4" as it stands, any other as "4".
std::string Weather(const Runs& run) {
  const std::string_view weather = run[ex::kWeatherCode];
  return std::string(Between(weather, "1", "4") ? weather : "4");
}

Code Factor08WeatherGoing(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  // Decided by number and up to 49, while Factor16Going compares texts and stops at "29", so track
  // "35" takes the dirt going here and the turf going there.
  const bool dirt = *n >= 23 && *n <= 49;
  return Weather(run) + std::string(run[dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode]) + "00";
}

Code Factor16Going(FactorContext& context) {
  Runs run(context);
  const bool dirt = Between(run[ex::kTrackCode], "23", "29");
  // The weather is copied unchanged, without the folding of other codes into "4" that Weather
  // does.
  return std::string(run[ex::kWeatherCode]) + std::string(run[dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode]);
}

Code Factor06JockeyYear(FactorContext& context) {
  Runs run(context);
  // On the four-character field the range holds exactly "2000" .. "2008".
  const bool listed = Between(run[ex::kRaceYear], "2000", "2008");
  // "1" needs both a track from "00" to "49" and a listed year; failing either gives "0".
  const std::string y = Between(run[ex::kTrackCode], "00", "49") && listed ? "1" : "0";
  const std::string code = std::string(run[ex::kJockeyCode]) + y;
  const std::string_view abnormality = run[ex::kAbnormalityCode];
  // An abnormality takes the place of the year flag: the first five characters are kept and its
  // code follows them.
  if (abnormality != "0") return code.substr(0, 5) + std::string(abnormality);
  return code;
}

Code Factor06GradeSymbol(FactorContext& context) {
  Runs run(context);
  return std::string(run[ex::kGradeCode]) + std::string(run[ex::kHorseSymbolCode]) +
         std::string(run[ex::kRaceSymbolCode]);
}

// Rows may share a factor number, since lookup goes by name. Factor25JockeyAge points straight at
// a live factor's function, so a change there changes this member too.
constexpr std::array kMembers = {
    MemberOf("Factor25PrizeLog", 25, Factor25PrizeLog),
    // The live jockey's-age rule under another name.
    MemberOf("Factor25JockeyAge", 25, factors::Factor18),
    MemberOf("Factor25Condition", 25, Factor25Condition),
    MemberOf("Factor19TrainerCode", 19, Factor19TrainerCode),
    MemberOf("Factor08WeatherGoing", 8, Factor08WeatherGoing),
    MemberOf("Factor16Going", 16, Factor16Going),
    MemberOf("Factor06JockeyYear", 6, Factor06JockeyYear),
    MemberOf("Factor06GradeSymbol", 6, Factor06GradeSymbol),
};

}  // namespace

std::span<const Member> RaceRiderMembers() { return kMembers; }

}  // namespace kvl::alternatives
