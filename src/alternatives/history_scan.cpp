/*
 * Codes a run by what the horse did in its earlier runs. The six rate codes go through ScanRates,
 * which a RateScan row steers, and then pick and order the rates by the current run's track.
 * Factor23GoingAptitude and Factor05PrizeAverage pass callbacks of their own to ScanEarlierRuns. A
 * scan moves the one Runs object through the records, so values of the current run have to be
 * taken before it or after Current(). A number that does not convert or a sum that does not fit
 * ends in std::nullopt, not in a code.
 */
#include "alternatives/history_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "alternatives/runs.h"
#include "factors/rules.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

bool IsTop3(std::string_view arrival) { return arrival == "01" || arrival == "02" || arrival == "03"; }
bool IsTop2(std::string_view arrival) { return arrival == "01" || arrival == "02"; }

// The scans' own track classes, not the category form's surfaces. By the
// track number: 0 .. 22 turf, 23 .. 49 dirt, any other jumps.
enum TrackClass { kTurfTracks = 0, kDirtTracks = 1, kOtherTracks = 2 };
// A TrackCode that is not a number gives std::nullopt and so fails the whole scan. ClassByText
// cannot fail; it returns an optional only to fit RateScan::classOf.
std::optional<int> ClassByNumber(const Runs& r) {
  const auto n = platform::ToInt16(r[ex::kTrackCode]);
  if (!n) return std::nullopt;
  return *n >= 0 && *n <= 22 ? kTurfTracks : *n >= 23 && *n <= 49 ? kDirtTracks : kOtherTracks;
}

// Classes by the TrackCode text: "00" .. "21" turf, "23" .. "49" dirt, any
// other (also "22") a third class. The codes pick by "22" .. "49" for dirt.
bool TurfText(std::string_view t) { return Between(t, "00", "21"); }
bool DirtText(std::string_view t) { return Between(t, "23", "49"); }
// A current run on "22" is therefore shown the dirt rate, while an earlier run on "22" was counted
// in the third class.
bool DirtPick(std::string_view t) { return Between(t, "22", "49"); }
std::optional<int> ClassByText(const Runs& r) {
  const std::string_view t = r[ex::kTrackCode];
  return TurfText(t) ? kTurfTracks : DirtText(t) ? kDirtTracks : kOtherTracks;
}

// Five classes: turf up to 1600 m and above, dirt below 1600 m and from 1600 m.
enum DistanceClass { kTurfShort = 0, kTurfLong = 1, kDirtShort = 2, kDirtLong = 3, kOther = 4 };
// 1600 m itself is short on turf but long on dirt. The distance is converted only for turf and
// dirt, so an unreadable one does not fail a run of the fifth class.
std::optional<int> ClassByDistance(const Runs& r) {
  const std::string_view t = r[ex::kTrackCode];
  if (!TurfText(t) && !DirtText(t)) return kOther;
  const auto d = platform::ToInt16(r[ex::kDistance]);
  if (!d) return std::nullopt;
  if (TurfText(t)) return *d <= 1600 ? kTurfShort : kTurfLong;
  return *d < 1600 ? kDirtShort : kDirtLong;
}

using ClassSet = unsigned;
// Bit k stands for class k, so kDirtTracks (1) becomes the set 2.
template <auto classOf>
std::optional<ClassSet> OwnClass(const Runs& r) {
  const auto k = classOf(r);
  if (!k) return std::nullopt;
  return ClassSet{1} << *k;
}
// A first run marks both distance classes of its surface.
std::optional<ClassSet> BothDistanceClasses(const Runs& r) {
  const std::string_view t = r[ex::kTrackCode];
  if (TurfText(t)) return (1u << kTurfShort) | (1u << kTurfLong);
  if (DirtText(t)) return (1u << kDirtShort) | (1u << kDirtLong);
  return 1u << kOther;
}

// One way of rating the earlier runs by class.
struct RateScan {
  // How many of the five slots are used; classOf must return values from 0 to classes - 1.
  int classes;
  std::optional<int> (*classOf)(const Runs&);
  // Asked only when the current run is the horse's first, in place of classOf.
  std::optional<ClassSet> (*firstRunClasses)(const Runs&);
  bool (*isTop)(std::string_view arrival);
  int multiplier;
  // The highest rate kept; it must fit in `width` digits, as the text is cut to that many.
  int cap;
  std::size_t width;  // characters of a rate text
};

// 3 top places in 8 starts give 25 * 3 / 8 = 9.375 and the text "09"; the cap of 20 is reached at
// 4 in 5.
constexpr RateScan kTop3By25{3, ClassByNumber, OwnClass<ClassByNumber>, IsTop3, 25, 20, 2};
// Here the cap of 5 is reached once half of the starts ended in the first two.
constexpr RateScan kTop2By10{3, ClassByText, OwnClass<ClassByText>, IsTop2, 10, 5, 1};
// Ten out of ten would give 10; the cap of 9 keeps it to one digit.
constexpr RateScan kTop3By10{3, ClassByText, OwnClass<ClassByText>, IsTop3, 10, 9, 1};
constexpr RateScan kTop3ByDistance{5, ClassByDistance, BothDistanceClasses, IsTop3, 10, 9, 1};

using RateTexts = std::array<std::string, 5>;

// Rates the earlier runs by class, then reads the current run again. A first
// run that placed marks its own classes with the cap; a horse with a single
// record has zero rates.
std::optional<RateTexts> ScanRates(Runs& runs, const RateScan& scan) {
  RateTexts texts;
  // Adding 1000 and cutting to the last digits pads with zeros: 1009 at width 2 is "09".
  for (int k = 0; k < scan.classes; ++k) texts[k] = LastDigits(1000, scan.width);
  // With no earlier run to rate, the run's own arrival decides. Under kTop3ByDistance a placed
  // first run on turf gets "9" in both turf classes and "0" in the rest.
  if (runs.number() == 1) {
    const auto marked = scan.firstRunClasses(runs);
    if (!marked) return std::nullopt;
    if (scan.isTop(runs[ex::kArrivalOrder]))
      for (int k = 0; k < scan.classes; ++k)
        if (*marked & (1u << k)) texts[k] = LastDigits(1000 + scan.cap, scan.width);
  } else {
    std::array<std::int16_t, 5> starts{}, tops{};
    // Returning false fails the scan: for a class that cannot be told, or a 16-bit counter that
    // cannot take one more.
    const bool scanned = ScanEarlierRuns(runs, [&](std::int32_t) {
      const auto k = scan.classOf(runs);
      if (!k || !Count16(starts[*k])) return false;
      return !scan.isTop(runs[ex::kArrivalOrder]) || Count16(tops[*k]);
    });
    if (!scanned) return std::nullopt;
    for (int k = 0; k < scan.classes; ++k) {
      std::int32_t rate = 0;
      // A class without starts keeps rate 0, which also avoids dividing by zero.
      if (starts[k] != 0) {
        const auto nearest = platform::RoundToInt16(static_cast<double>(scan.multiplier) * tops[k] / starts[k]);
        if (!nearest) return std::nullopt;
        rate = *nearest;
      }
      texts[k] = LastDigits(1000 + std::min(rate, scan.cap), scan.width);
    }
  }
  // The callers choose among the texts by the track code of the current run, so runs must be back
  // on it before they go on.
  runs.Current();
  // Has to follow the first-run branch, since it wipes the cap marked there.
  if (runs.count() == 1)
    for (int k = 0; k < scan.classes; ++k) texts[k] = LastDigits(1000, scan.width);
  return texts;
}

// The last character of the 25-step rate codes: whether the other surface
// (dirt, or turf on dirt) has a rate, that but "0" on jumps, or always "0".
enum class Mark { kOtherSurfaceRated, kZeroOnJumps, kZero };

// Two digits of the run's own class and one flag. A dirt run with own rate "09" gives "091" under
// kOtherSurfaceRated when its turf rate is not "00", else "090".
template <Mark mark>
Code Top3RateByTrackNumber(FactorContext& context) {
  Runs runs(context);
  const auto texts = ScanRates(runs, kTop3By25);
  if (!texts) return std::nullopt;
  const auto own = ClassByNumber(runs);
  if (!own) return std::nullopt;
  // The other surface is turf for a dirt run, and dirt for both turf and jumps.
  const bool rated = (*texts)[*own == kDirtTracks ? kTurfTracks : kDirtTracks] != "00";
  const bool flag =
      mark == Mark::kOtherSurfaceRated || (mark == Mark::kZeroOnJumps && *own != kOtherTracks) ? rated : false;
  return (*texts)[*own] + (flag ? "1" : "0");
}

// "1" for a rate of 0 or 1, "2" for 2 or 3, "3" above.
constexpr TextStep kBands[] = {Range("0", "1", "1"), Range("2", "3", "2")};
std::string Band(std::string_view rate) { return std::string(TextLadder(kBands, rate, "3")); }

}  // namespace

Code Factor17Top3Rate(FactorContext& c) { return Top3RateByTrackNumber<Mark::kOtherSurfaceRated>(c); }
Code Factor08Top3Rate(FactorContext& c) { return Top3RateByTrackNumber<Mark::kZeroOnJumps>(c); }
Code Factor08Top3Rate2(FactorContext& c) { return Top3RateByTrackNumber<Mark::kZero>(c); }

// "0", the own surface's rate, then the band of the other one: on turf with rates 5 and 2 the code
// is "052". Jumps use no rate at all.
Code Factor17Top2Rate(FactorContext& context) {
  Runs runs(context);
  const auto r = ScanRates(runs, kTop2By10);
  if (!r) return std::nullopt;
  const std::string_view t = runs[ex::kTrackCode];
  if (TurfText(t)) return "0" + (*r)[kTurfTracks] + Band((*r)[kDirtTracks]);
  if (DirtPick(t)) return "0" + (*r)[kDirtTracks] + Band((*r)[kTurfTracks]);
  return std::string(runs[ex::kRaceSymbolCode]) + "0";
}

// Own surface first, then the other. Jumps give three digits instead of two, in the fixed order
// turf, dirt, other.
Code Factor17Top3RateBySurface(FactorContext& context) {
  Runs runs(context);
  const auto r = ScanRates(runs, kTop3By10);
  if (!r) return std::nullopt;
  const std::string_view t = runs[ex::kTrackCode];
  if (TurfText(t)) return (*r)[kTurfTracks] + (*r)[kDirtTracks];
  if (DirtPick(t)) return (*r)[kDirtTracks] + (*r)[kTurfTracks];
  return (*r)[kTurfTracks] + (*r)[kDirtTracks] + (*r)[kOtherTracks];
}

// The class of the current distance comes first, the surface's other class second: dirt at 1800 m
// gives the long rate, then the short one. Tracks that are neither turf nor dirt give a single
// digit.
Code Factor17Top3RateByDistance(FactorContext& context) {
  Runs runs(context);
  const auto r = ScanRates(runs, kTop3ByDistance);
  if (!r) return std::nullopt;
  const std::string_view t = runs[ex::kTrackCode];
  const bool turf = TurfText(t);
  if (!turf && !DirtPick(t)) return (*r)[kOther];
  const auto d = platform::ToInt16(runs[ex::kDistance]);
  if (!d) return std::nullopt;
  const int shortClass = turf ? kTurfShort : kDirtShort;
  const bool isShort = turf ? *d <= 1600 : *d < 1600;
  // Relies on each long class following its short class in DistanceClass.
  return (*r)[isShort ? shortClass : shortClass + 1] + (*r)[isShort ? shortClass + 1 : shortClass];
}

namespace {

// Class 1 "00" .. "22", 2 "23" or "24", 3 any other.
int GoingClass(std::string_view track) { return Between(track, "00", "22") ? 1 : track == "23" || track == "24" ? 2 : 3; }
// The dirt going on class 2, the turf going otherwise.
std::string_view GoingOf(const Runs& r) {
  return r[GoingClass(r[ex::kTrackCode]) == 2 ? ex::kDirtGoingCode : ex::kTurfGoingCode];
}
// In tenths of a second: "+" behind counts up, "9" is 0, any other down.
double TimeDifferenceOf(std::string_view td) {
  const double v = platform::ValueOf(td.substr(1));
  return td.substr(0, 1) == "+" ? v : td.substr(0, 1) == "9" ? 0.0 : -v;
}
// A 32-bit sum as the form keeps it: each addition rounded to a whole number.
bool AddTo(std::int32_t& sum, double v) {
  const auto total = platform::RoundToInt32(sum + v);
  if (total) sum = *total;
  return total.has_value();
}

}  // namespace

// Compares the mean time difference on today's going with the mean over the whole track class.
// Earlier runs of the class with +10, +4, -2 and +8 have the mean 5; if the +10 and +8 were on
// today's going, that mean is 9, x is 4 and the code "050000".
Code Factor23GoingAptitude(FactorContext& context) {
  Runs runs(context);
  // Class and going of the current run are taken, the going as a copy, before the scan moves runs
  // away from it.
  const int ownClass = GoingClass(runs[ex::kTrackCode]);
  const std::string ownGoing(GoingOf(runs));
  std::int16_t j = 0, k = 0;
  std::int32_t s = 0, g = 0;
  const bool scanned = ScanEarlierRuns(runs, [&](std::int32_t) {
    if (GoingClass(runs[ex::kTrackCode]) != ownClass) return true;
    const double td = TimeDifferenceOf(runs[ex::kTimeDifference]);
    if (!Count16(j) || !AddTo(s, td)) return false;
    // k and g cover a part of the runs in j and s: those that also had today's going.
    return GoingOf(runs) != ownGoing || (Count16(k) && AddTo(g, td));
  });
  if (!scanned) return std::nullopt;
  const float m = j == 0 ? 0.0f : static_cast<float>(static_cast<double>(s) / j);
  const float mg = k == 0 ? 0.0f : static_cast<float>(static_cast<double>(g) / k);
  // No runs to compare, a mean of exactly 0, or going "1" all leave x at 0 and give "010000".
  const float x = m != 0 && mg != 0 && ownGoing != "1" ? mg - m : 0.0f;
  // x and the fractional bounds are floats; computing x in double would shift which values meet
  // the edges.
  if (x > 5) return "100000";
  if (x >= 2.00001f && x <= 5) return "050000";
  if (x >= 0.00001f && x < 2.00001f) return "020000";
  if (x == 0) return "010000";
  if (x >= -2 && x <= -0.00001f) return "005000";
  if (x >= -5 && x <= -2.0001f) return "001000";
  return "000000";
}

// Codes the average prize of the earlier runs on a scale from 25 to 50. Horses that have won
// nothing get 0 to 5 by their number of runs, so the two groups cannot meet; a first run gives
// "00000".
Code Factor05PrizeAverage(FactorContext& context) {
  Runs runs(context);
  std::string value = "00000";
  if (runs.number() > 1) {
    const std::int32_t r = runs.number() - 1;
    std::int32_t sum = 0;
    const bool scanned = ScanEarlierRuns(runs, [&](std::int32_t) {
      // An earlier run whose TrackCode is not a number fails this member too.
      const auto prize = platform::ToInt32(runs[ex::kWonPrizeMoney]);
      if (!prize || !platform::ToInt16(runs[ex::kTrackCode])) return false;
      // The builtin returns true on overflow, so a sum beyond 32 bits fails the member instead of
      // wrapping.
      return !__builtin_add_overflow(sum, *prize, &sum);
    });
    if (!scanned) return std::nullopt;
    if (sum != 0) {
      const auto log = factors::TenLog(static_cast<double>(sum) / r);
      if (!log || *log < INT16_MIN || *log > INT16_MAX) return std::nullopt;
      // Adding 100000 and keeping five digits pads with zeros: a logarithm value of 63 is held to
      // 50 and gives "00050".
      value = LastDigits(std::clamp<std::int32_t>(*log, 25, 50) + 100000, 5);
    } else {
      value = r <= 2 ? "00000" : r == 3 ? "00003" : r == 4 ? "00004" : "00005";
    }
  }
  // The track code read next must be that of the current run, not of the record the scan ended on.
  runs.Current();
  const auto n = platform::ToInt16(runs[ex::kTrackCode]);
  if (!n) return std::nullopt;
  // Outside tracks 0 to 29 the top value joins "00049"; on those tracks the steps below move 49 up
  // to 50 instead.
  if (*n < 0 || *n > 29) return value == "00050" ? "00049" : value;
  const auto v = platform::NumberOf(value);
  if (!v) return std::nullopt;
  // "00028" becomes "00030" and "00047" becomes "00048", while "00035" is in no step and stays.
  static constexpr IntStep kFlat[] = {{25, 30, "00030"}, {47, 47, "00048"}, {49, 49, "00050"}};
  return std::string(IntLadder(kFlat, static_cast<std::int64_t>(*v), value));
}

std::span<const Member> HistoryScanMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor17Top3Rate", 17, Factor17Top3Rate),
      MemberOf("Factor08Top3Rate", 8, Factor08Top3Rate),
      MemberOf("Factor08Top3Rate2", 8, Factor08Top3Rate2),
      MemberOf("Factor17Top2Rate", 17, Factor17Top2Rate),
      MemberOf("Factor17Top3RateBySurface", 17, Factor17Top3RateBySurface),
      MemberOf("Factor17Top3RateByDistance", 17, Factor17Top3RateByDistance),
      MemberOf("Factor23GoingAptitude", 23, Factor23GoingAptitude),
      MemberOf("Factor05PrizeAverage", 5, Factor05PrizeAverage),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
