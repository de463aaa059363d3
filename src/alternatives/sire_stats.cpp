/*
 * Builds short decimal factor codes for one run from a statistics record found by a breeding
 * number, or in one branch by the horse's own id. The members on rates join a leading digit to a
 * percentage or rate class, then merge ranges of the result through a step table. The two prize
 * members take a ten-logarithm instead. A look-up that fails gives no value at all, while a record
 * that is not found leaves a default: "10" for the rate members, "0" or "00" for the prize
 * members. SireStatsMembers ties the functions to their factor numbers.
 */
#include "alternatives/sire_stats.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "alternatives/shapes.h"
#include "factors/rules.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;
namespace horse_summary = formats::horse_summary;
namespace offspring_stats = formats::offspring_stats;
using platform::DecimalText;

// The open upper end of a step, for tables that cap everything above a bound.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

constexpr std::string_view kZeros[] = {"00000000"};
constexpr std::string_view kZerosOrBlanks[] = {"00000000", "        "};
constexpr std::string_view kBlanks[] = {"        "};
// Lists only the zero number, so a blank breeding number gets no special treatment here; kDamDam
// below lists both forms.
constexpr StatsKey kSire{StatsFile::kSire, ex::BlockBreedingNumber(0), kZeros};
constexpr StatsKey kDamDam{StatsFile::kDamDam, ex::BlockBreedingNumber(3), kZerosOrBlanks};

// The going digit and the percent of the sire's top-3 rate on the race's
// going, by the track number; any other going code sets nothing.
std::optional<std::string> GoingValue(const Runs& runs, std::string_view record, std::int16_t track) {
  const bool dirt = track >= 23 && track <= 49;
  // The first of four neighbouring rates, one per going digit: 7 to 10 for tracks 0 to 22, 11 to
  // 14 for dirt, 15 to 18 for the rest. Track 12 with going "3" reads Top3Rate(9), and a rate of
  // 25 percent gives "325".
  const int first = track >= 0 && track <= 22 ? 7 : dirt ? 11 : 15;
  const std::string_view going = runs[dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode];
  static constexpr TextStep kGoings[] = {Is("0", "1"), Is("1", "1"), Is("2", "2"), Is("3", "3"), Is("4", "4")};
  const std::string_view digit = TextLadder(kGoings, going, "");
  // Must stay ahead of the next line, which reads digit[0] and would have no character to read in
  // an empty text.
  if (digit.empty()) return std::nullopt;
  return std::string(digit) + Percent(FieldText(record, offspring_stats::Top3Rate(first + (digit[0] - '1'))));
}

// The going remap: 110 .. 130 and 19 to "18", and so on for each going digit.
constexpr IntStep kGoingRemap[] = {{110, 130, "18"}, {210, 230, "28"}, {310, 330, "38"}, {410, 430, "48"},
                                   {19, 19, "18"},   {29, 29, "28"},   {39, 39, "38"},   {49, 49, "48"}};

// "701" as the youngest age condition gives "10", then a cap of 116.
Code OverallCap(const Runs& runs, std::string value) {
  // Replaces whatever the look-up gave, so it comes before the cap. A rate of 25 percent arrives
  // as "125" and leaves as "116"; 9 percent arrives as "19" and lies below the cap.
  if (runs[ex::kAgeConditionYoungest] == "701") value = "10";
  static constexpr IntStep kCap[] = {{117, kMax, "116"}};
  return Remap(value, kCap);
}

}  // namespace

namespace {

// The going code of the sire; over jumps the second member takes the weather
// digit and the turf going in its place.
Code SireGoing(FactorContext& context, bool weatherOnJumps) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kSire, record);
  if (!m) return std::nullopt;
  // Stands when no record is found or when the going code is not one of the known ones.
  std::string value = "10";
  if (m->found() && weatherOnJumps && (m->track < 0 || m->track > 49)) {
    const std::string_view weather = runs[ex::kWeatherCode];
    // A weather code outside "1" to "4" counts as "4". Weather "2" on turf going "1" gives "2100",
    // which lies above every range of the going remap, the highest ending at 430.
    value = std::string(Between(weather, "1", "4") ? weather : "4") + std::string(runs[ex::kTurfGoingCode]) + "00";
  } else if (m->found()) {
    if (auto going = GoingValue(runs, record, m->track)) value = *going;
  }
  return Remap(value, kGoingRemap);
}

}  // namespace

// Parts from the factor 8 member only for track numbers below 0 or above 49, where this one still
// takes the sire's rate by turf going, from Top3Rate(15) on.
Code Factor23SireGoing(FactorContext& context) { return SireGoing(context, false); }
Code Factor08SireGoing(FactorContext& context) { return SireGoing(context, true); }

Code Factor17StallionValue(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kSire, record);
  if (!m) return std::nullopt;
  std::string value = "10";
  if (m->found()) {
    // Track 22 is not in either range, so it reads Top2Rate(6) together with the tracks above 26.
    const bool flat = (m->track >= 10 && m->track <= 21) || (m->track >= 23 && m->track <= 26);
    value = "1" + Percent(FieldText(record, flat ? offspring_stats::kTop2RateAll : offspring_stats::Top2Rate(6)));
  }
  // The leading "1" makes 8 percent "18" and 9 percent "19", while 10 percent makes "110" and
  // falls to "19" too. The code therefore tells single percents apart only up to 8.
  static constexpr IntStep kAbove100[] = {{101, kMax, "19"}};
  return Remap(value, kAbove100);
}

// Needs no track number, since the rate covers all the sire's runners; a bad track code cannot
// cost this member its value.
Code Factor17SireOverall(FactorContext& context) {
  const Runs runs(context);
  std::string value = "10";
  std::string record;
  const auto looked = LookUp(context, kSire, record);
  if (!looked) return std::nullopt;
  if (*looked == StatsMatch::kFound) value = "1" + Percent(FieldText(record, offspring_stats::kTop3RateAll));
  return OverallCap(runs, value);
}

Code Factor17SireDistance(FactorContext& context) {
  const Runs runs(context);
  std::string value = "10";
  // A blank breeding number takes neither track nor record and goes on with "10", still subject to
  // OverallCap. The zero number is not tested here, and the keys below have no skip list.
  if (runs[ex::BlockBreedingNumber(0)] != kBlanks[0]) {
    const auto track = TrackNumber(context);
    if (!track) return std::nullopt;
    std::string record;
    // The track is read before the look-up because it picks the file: the sire's statistics for 0
    // to 49, the horse's own summary otherwise. Tracks 0 to 9 and 25 to 49 search for the sire but
    // keep "10".
    if (*track >= 0 && *track <= 49) {
      static constexpr StatsKey kAnySire{StatsFile::kSire, ex::BlockBreedingNumber(0), {}};
      const auto looked = LookUp(context, kAnySire, record);
      if (!looked) return std::nullopt;
      if (*looked == StatsMatch::kFound && *track >= 10 && *track <= 22) {
        const std::string_view d = runs[ex::kDistance];
        // A distance of 1800 is band 1 and reads Top3Rate(20) with a leading "2". Anything outside
        // both ranges, below 1000 included, is band 2.
        const int band = Between(d, "1000", "1600") ? 0 : Between(d, "1601", "2100") ? 1 : 2;
        value = (band == 0 ? "1" : "2") + Percent(FieldText(record, offspring_stats::Top3Rate(19 + band)));
      } else if (*looked == StatsMatch::kFound && (*track == 23 || *track == 24)) {
        const auto d = platform::ToInt16(runs[ex::kDistance]);
        // In this branch the distance is compared as a number, so one that does not convert gives
        // no value instead of falling into band 2.
        if (!d) return std::nullopt;
        const int band = *d >= 1000 && *d <= 1600 ? 0 : *d >= 1601 && *d <= 2100 ? 1 : 2;
        value = (band == 0 ? "1" : "2") + Percent(FieldText(record, offspring_stats::Top3Rate(22 + band)));
      }
    } else {
      static constexpr StatsKey kAnyHorse{StatsFile::kHorse, ex::kHorseId, {}};
      const auto looked = LookUp(context, kAnyHorse, record);
      if (!looked) return std::nullopt;
      if (*looked == StatsMatch::kFound) value = "1" + Percent(FieldText(record, horse_summary::Top3Rate(6)));
    }
  }
  return OverallCap(runs, value);
}

// Gives the whole ten-logarithm of the prize money per earning offspring, from the flat columns
// for tracks 0 to 29 and the jump columns otherwise.
Code Factor13SireRatio(FactorContext& context) {
  const Runs runs(context);
  static constexpr StatsKey kKnownSire{StatsFile::kSire, ex::BlockBreedingNumber(0), kZerosOrBlanks};
  std::string record;
  const auto m = LookUpOnTrack(context, kKnownSire, record);
  if (!m) return std::nullopt;
  if (!m->found()) return "00";
  const bool flat = m->track >= 0 && m->track <= 29;
  const double c = platform::ValueOf(FieldText(record, flat ? offspring_stats::kFlatEarnerCount : offspring_stats::kJumpEarnerCount));
  const double p = platform::ValueOf(
      FieldText(record, flat ? offspring_stats::kFlatEarnedPrizeTotal : offspring_stats::kJumpEarnedPrizeTotal));
  // The count is tested first so that nothing is divided by zero. A zero ratio is answered here
  // because its logarithm is not finite.
  if (c == 0 || p / c == 0) return "00";
  const double r = p / c;
  if (!(r > 0) || !std::isfinite(r)) return std::nullopt;
  // 50,000,000 over 20 earners is 2,500,000, whose logarithm of about 6.4 gives 6. A ratio between
  // 0 and 1 gives a negative number.
  const double log = std::floor(std::log(r) / std::log(10.0));
  return DecimalText(static_cast<std::int64_t>(log));
}

Code Factor20SireLog(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto looked = LookUp(context, kSire, record);
  if (!looked) return std::nullopt;
  if (*looked != StatsMatch::kFound) return "0";
  const double p = platform::ValueOf(FieldText(record, offspring_stats::kFlatMainPrizeTotal));
  // Answered before TenLog, as zero has no logarithm.
  if (p == 0) return "0";
  const auto log = factors::TenLog(p);
  if (!log) return std::nullopt;
  return DecimalText(*log);
}

Code Factor05DamTable(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kDamDam, record);
  if (!m) return std::nullopt;
  std::string value = "10";
  if (m->found()) {
    // The dam's dam is judged by Top3Rate(6) on tracks below 0 or from 50 up, and by the central
    // top-3 rate on the others.
    const bool jumps = m->track < 0 || m->track >= 50;
    value = "1" + DecimalText(factors::RateClass(
                      FieldText(record, jumps ? offspring_stats::Top3Rate(6) : offspring_stats::kTop3RateCentral)));
  }
  // A class of 25 makes "125", which falls to "19"; a class of 0 makes "10", the same code as no
  // record.
  static constexpr IntStep kRemap[] = {{0, 0, "10"},     {10, 10, "10"},   {20, 20, "10"},  {30, 30, "10"},
                                       {110, 130, "19"}, {210, 230, "29"}, {310, 330, "39"}};
  return Remap(value, kRemap);
}

std::span<const Member> SireStatsMembers() {
  // Static because the returned span only points at the array, which has to outlive the call.
  static constexpr Member kMembers[] = {
      MemberOf("Factor23SireGoing", 23, Factor23SireGoing),
      MemberOf("Factor08SireGoing", 8, Factor08SireGoing),
      MemberOf("Factor17StallionValue", 17, Factor17StallionValue),
      MemberOf("Factor17SireOverall", 17, Factor17SireOverall),
      MemberOf("Factor17SireDistance", 17, Factor17SireDistance),
      MemberOf("Factor13SireRatio", 13, Factor13SireRatio),
      MemberOf("Factor20SireLog", 20, Factor20SireLog),
      MemberOf("Factor05DamTable", 5, Factor05DamTable),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
