/*
 * Turns one rate or prize figure from a statistics record of the current run's horse into a short
 * text code. The functions pick a record by horse id, choose a field of it by track, distance or
 * going, and put a leading digit before the rate class or percent. A lookup or number that fails
 * gives no value, while a horse without a record gets a fixed code, mostly "10". Factor17Chain
 * alone goes on to the sire's record when the horse's own code is "10".
 */
#include "alternatives/horse_stats.h"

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

constexpr std::string_view kUnknownHorse[] = {"0000000000", "          "};
constexpr std::string_view kBlankHorse[] = {"          "};
// The plain keys list both the zero id and the blank one; the "Named" keys list just the blank
// one. Functions that use them therefore differ in how they treat an id of ten zeros.
constexpr StatsKey kActive{StatsFile::kActiveHorse, ex::kHorseId, kUnknownHorse};
constexpr StatsKey kActiveNamed{StatsFile::kActiveHorse, ex::kHorseId, kBlankHorse};
constexpr StatsKey kEvery{StatsFile::kHorse, ex::kHorseId, kUnknownHorse};
constexpr StatsKey kEveryNamed{StatsFile::kHorse, ex::kHorseId, kBlankHorse};

// Both ends count: 0 and 49 are flat, while a negative number or 50 and up is jumps.
bool Flat(std::int16_t track) { return track >= 0 && track <= 49; }

std::string RateClassText(std::string_view prefix, std::string_view rate6) {
  return std::string(prefix) + DecimalText(factors::RateClass(rate6));
}

// The skipped horse's code: "11" over jumps, "10" on the flat.
Code SkippedHorse(FactorContext& context) {
  const auto track = TrackNumber(context);
  if (!track) return std::nullopt;
  return Flat(*track) ? "10" : "11";
}

// The element of Top3Rates for the track number: turf straight, left- or
// right-handed, dirt by kind, jumps for any other number.
int TrackElement(std::int16_t t) {
  // The result is an index into the rates, not a rank: track 17 gives 1 but track 11 gives 2.
  // Numbers not listed, such as 22 or 27, share element 6 with the jumps.
  if (t == 10) return 0;
  if (t >= 11 && t <= 16) return 2;
  if (t >= 17 && t <= 21) return 1;
  if (t == 23) return 5;
  if (t >= 24 && t <= 26) return 4;
  return 6;
}

// "1" (the horse's) or "2" (the sire's) and the percent of the element of
// the track from a record found by `key`; "10" without one.
Code ByTrack(FactorContext& context, const StatsKey& key, std::string_view prefix, Field (*rate)(int)) {
  std::string record;
  const auto m = LookUpOnTrack(context, key, record);
  if (!m) return std::nullopt;
  // A skipped key and a missing record end alike here, unlike in Factor08OwnDistance, which tells
  // them apart.
  if (!m->found()) return "10";
  return std::string(prefix) + Percent(FieldText(record, rate(TrackElement(m->track))));
}

}  // namespace

// The leading digit is the distance band and the rest the rate class. For 1800 on track 11 the
// band is 1, so the code starts with "2" and the rate is element 19 + 1 = 20; on track 24 it would
// be 22 + 1 = 23.
Code Factor08OwnDistance(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kActive, record);
  if (!m) return std::nullopt;
  // Must come before the found() tests: a skipped horse over jumps gets "11", while one that
  // merely has no record keeps "10".
  if (m->looked == StatsMatch::kSkipped) return SkippedHorse(context);
  std::string value = "10";
  if (m->found() && Flat(m->track)) {
    // Read just for a horse found on the flat, so an unreadable distance costs the value there and
    // nowhere else.
    const auto d = platform::ToInt16(runs[ex::kDistance]);
    if (!d) return std::nullopt;
    const int band = *d >= 0 && *d <= 1600 ? 0 : *d >= 1601 && *d <= 2200 ? 1 : 2;
    const int first = m->track <= 22 ? 19 : 22;
    value = RateClassText(DecimalText(band + 1), FieldText(record, horse_summary::Top3Rate(first + band)));
  } else if (m->found()) {
    value = RateClassText("1", FieldText(record, horse_summary::Top3Rate(6)));
  }
  // Class 0 in the second or third band reads "20" or "30"; both fold into "10", so a zero class
  // carries no band.
  return value == "20" || value == "30" ? "10" : value;
}

// The leading digit is the going and the rest the percent of the rate for that going. The blank id
// is tested by hand before the lookup, because the key itself depends on the track.
Code Factor08OwnGoing(FactorContext& context) {
  const Runs runs(context);
  if (runs[ex::kHorseId] == kBlankHorse[0]) return SkippedHorse(context);
  const auto track = TrackNumber(context);
  if (!track) return std::nullopt;
  std::string record;
  // Flat runs look among the active horses, jumps among all horses.
  const auto looked = LookUp(context, Flat(*track) ? kActiveNamed : kEveryNamed, record);
  if (!looked) return std::nullopt;
  if (*looked != StatsMatch::kFound) return "10";
  const bool dirt = *track >= 23 && *track <= 49;
  // Three groups of four rates: turf 7 to 10, dirt 11 to 14, jumps 15 to 18. Going "3" on dirt
  // takes 11 + 2 = 13.
  const int first = *track >= 0 && *track <= 22 ? 7 : dirt ? 11 : 15;
  static constexpr TextStep kGoings[] = {Is("0", "1"), Is("1", "1"), Is("2", "2"), Is("3", "3"), Is("4", "4")};
  // Going "0" is read as "1". Jumps use the turf going, and a code outside "0" to "4" ends in
  // "10".
  const std::string_view digit = TextLadder(kGoings, runs[dirt ? ex::kDirtGoingCode : ex::kTurfGoingCode], "");
  if (digit.empty()) return "10";
  return std::string(digit) + Percent(FieldText(record, horse_summary::Top3Rate(first + (digit[0] - '1'))));
}

Code Factor08OwnRecord(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kActive, record);
  if (!m) return std::nullopt;
  if (m->looked == StatsMatch::kSkipped) return SkippedHorse(context);
  if (!m->found()) return "10";
  return RateClassText("1", FieldText(record, Flat(m->track) ? horse_summary::kTop3RateAll : horse_summary::Top3Rate(6)));
}

Code Factor17OwnByTrack(FactorContext& context) {
  const Runs runs(context);
  return ByTrack(context, kActiveNamed, "1", horse_summary::Top3Rate);
}

Code Factor17Chain(FactorContext& context) {
  const Runs runs(context);
  const Code own = ByTrack(context, kActiveNamed, "1", horse_summary::Top3Rate);
  // A failed lookup returns at once; the text "10" is what sends the search on to the sire, and it
  // is also the result when the sire has no record.
  if (!own || *own != "10") return own;
  static constexpr std::string_view kUnknownSire[] = {"00000000"};
  static constexpr StatsKey kSire{StatsFile::kSire, ex::BlockBreedingNumber(0), kUnknownSire};
  return ByTrack(context, kSire, "2", offspring_stats::Top3Rate);
}

Code Factor17Own(FactorContext& context) {
  const Runs runs(context);
  std::string value = "10";
  if (runs[ex::kHorseId] != kBlankHorse[0]) {
    const auto track = TrackNumber(context);
    if (!track) return std::nullopt;
    std::string record;
    const auto looked = LookUp(context, Flat(*track) ? kActiveNamed : kEveryNamed, record);
    if (!looked) return std::nullopt;
    if (*looked == StatsMatch::kFound) value = "1" + Percent(FieldText(record, horse_summary::kTop3RateAll));
  }
  // Replaces the rate after the lookup, so a failed lookup still gives no value under this
  // condition.
  if (runs[ex::kAgeConditionYoungest] == "701") value = "10";
  // The leading "1" is part of the number compared, so the cap falls on percents above 16: a
  // percent of "25" reads as 125 and becomes "116".
  static constexpr IntStep kCap[] = {{117, std::numeric_limits<std::int64_t>::max(), "116"}};
  return Remap(value, kCap);
}

Code Factor05OwnPrizeLog(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, kEvery, record);
  if (!m) return std::nullopt;
  if (!m->found()) return "10";
  const bool jumps = !Flat(m->track);
  const double s = platform::ValueOf(FieldText(record, jumps ? horse_summary::kJumpStarts : horse_summary::kCentralStarts));
  const double p =
      platform::ValueOf(FieldText(record, jumps ? horse_summary::kJumpMainPrizeTotal : horse_summary::kFlatMainPrizeTotal));
  // The starts serve just as a gate and do not divide the prize. Zero has no logarithm, so it must
  // leave before TenLog.
  if (s == 0 || p == 0) return "00";
  const auto log = factors::TenLog(p);
  if (!log) return std::nullopt;
  // Adding 100 keeps the leading zero: a log of 5 becomes 105 and then "05".
  return LastDigits(100 + static_cast<std::int64_t>(*log), 2);
}

// The static table outlives the call, which keeps the returned span valid.
std::span<const Member> HorseStatsMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor08OwnDistance", 8, Factor08OwnDistance),
      MemberOf("Factor08OwnGoing", 8, Factor08OwnGoing),
      MemberOf("Factor08OwnRecord", 8, Factor08OwnRecord),
      MemberOf("Factor17OwnByTrack", 17, Factor17OwnByTrack),
      MemberOf("Factor17Chain", 17, Factor17Chain),
      MemberOf("Factor17Own", 17, Factor17Own),
      MemberOf("Factor05OwnPrizeLog", 5, Factor05OwnPrizeLog),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
