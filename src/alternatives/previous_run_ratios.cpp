/*
 * Turns the times of an earlier run into ratio codes and its time difference to the winner into
 * class codes. The members step one record back, or two in one case, and pass the Runs to helpers
 * that read whatever record is loaded, so a helper called before Read describes the current run
 * and one called after it the earlier run. Missing times lead to a neutral code, while a text that
 * fails a checked conversion gives no value. A ratio of exactly 100 per cent often shares the
 * neutral code.
 */
#include "alternatives/previous_run_ratios.h"

#include <array>
#include <cmath>
#include <string>

#include "alternatives/shapes.h"
#include "factors/speeds.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// Distances whose first lap is a furlong and a half.
constexpr std::array<std::string_view, 10> kHalfLapDistances = {"1300", "1500", "1700", "1900", "2100",
                                                                "2300", "2500", "2700", "2900", "3500"};

// The first-furlong time of the record in ExRec, in tenths, to the nearest whole.
std::optional<std::int32_t> FirstFurlong(const Runs& run) {
  const auto first = platform::NumberOf(run[ex::LapTime(0)]);
  if (!first) return std::nullopt;
  const std::string_view distance = run[ex::kDistance];
  // The part of the second lap added to the first; at 0 the second lap is not read and so cannot
  // fail the code. At 1700 with laps of 70 and 110 the result is 70 + 0.5 * 110 = 125.
  double share = 0;
  if (distance == "1150") share = 0.25;
  for (std::string_view d : kHalfLapDistances)
    if (distance == d) share = 0.5;
  if (share == 0) return platform::RoundToInt32(*first);
  const auto second = platform::NumberOf(run[ex::LapTime(1)]);
  if (!second) return std::nullopt;
  return platform::RoundToInt32(*first + share * *second);
}

// The last lap run against the first furlong, per mille plus 1000, before
// its bands; "1100" where either is missing. Fails where the last lap passes
// 327 tenths (its hundredfold is a 16-bit number) or a first lap is no number.
Code LapCode(const Runs& run) {
  const auto c = FirstFurlong(run);
  if (!c) return std::nullopt;
  // Also keeps the division further down from a zero divisor.
  if (*c == 0) return "1100";
  double d = 0;
  // The last lap run is the one before the first "000": if lap 6 is the first to read "000", lap 5
  // is taken. When none of laps 1 to 24 reads "000", d stays 0 and the code is "1100".
  for (int i = 1; i <= 24; ++i)
    if (run[ex::LapTime(i)] == "000") {
      d = platform::ValueOf(run[ex::LapTime(i - 1)]);
      break;
    }
  if (d == 0) return "1100";
  const auto hundredfold = platform::RoundToInt16(d * 100);
  if (!hundredfold) return std::nullopt;
  // A last lap of 120 against a first furlong of 125 gives 12000 / 125 + 1000 = 1096.
  const auto code = platform::RoundToInt32(*hundredfold / static_cast<double>(*c) + 1000);
  if (!code) return std::nullopt;
  return LastDigits(*code, 4);
}

// Steps 2 to 7 of both lap members: the code of the record before, the
// second band differing between them.
Code BandedLapCode(Runs& run, const TextStep& upperBand) {
  // A first run keeps this value and reads nothing. Otherwise run is left on the earlier record,
  // and the callers go on reading their fields from there.
  Code code = "1100";
  if (run.number() > 1) {
    run.Read(run.number() - 1);
    code = LapCode(run);
    if (!code) return std::nullopt;
  }
  // "1100" stands for a missing lap as well as for two equal times; both become the neutral
  // "1000".
  if (*code == "1100") code = "1000";
  // A code inside a band collapses to the band's one value, so 1080 becomes "1090", while 1096
  // lies between the bands and stands as it is.
  const std::array bands = {Range("1075", "1090", "1090"), upperBand};
  return std::string(TextLadder(bands, *code, *code));
}

Code Factor29LapRatio(FactorContext& context) {
  Runs run(context);
  // Copied first, because BandedLapCode may move run to the earlier record; the final order below
  // is read after that move.
  const std::string track(run[ex::kTrackCode]);
  const Code code = BandedLapCode(run, Range("1110", "1150", "1110"));
  if (!code) return std::nullopt;
  const std::string_view order = run[ex::kFinalOrder];
  const std::string finish = Between(order, "01", "10") ? std::string(order) : "00";
  // Only the last two digits of the lap code are kept: final order "03" and code "1096" give
  // "0396". Any current track outside "00" to "49" puts "00" there.
  return finish + (Between(track, "00", "49") ? std::string(Last(*code, 2)) : "00");
}

constexpr std::array kLapSurfaces = {Range("00", "22", "1"), Range("23", "29", "2")};

Code Factor29LapRatio2(FactorContext& context) {
  Runs run(context);
  // Has to be taken before BandedLapCode moves run, or both digits would describe the earlier run.
  const std::string s1(TextLadder(kLapSurfaces, run[ex::kTrackCode], "3"));
  Code code = BandedLapCode(run, Range("1115", "1150", "1115"));
  if (!code) return std::nullopt;
  // The record before, or none on the first run.
  const std::string s2 = run.number() > 1 ? std::string(TextLadder(kLapSurfaces, run[ex::kTrackCode], "3")) : "";
  if (run.count() == 1) code = "111000";
  // The neutral code drops both surface digits. Otherwise surfaces "1" and "2" with "1096" give
  // "121096".
  if (*code == "1000") return "111000";
  return s1 + s2 + *code;
}

// The value test at the end catches the zero forms; "9999999" and "0720720" have to be named
// because their value is not zero.
bool IsNoSpeed(std::string_view speed) {
  return speed == "       " || speed.empty() || speed == "0000000" || speed == "0" || speed == "9999999" ||
         speed == "0720720" || platform::ValueOf(speed) == 0;
}

Code Factor29SpeedRatio(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "1000";
  // The two speed functions take the context and not run, so the move to the earlier record has to
  // stay ahead of them.
  run.Read(run.number() - 1);
  const Code pace = factors::PaceSpeed(context);
  if (!pace) return std::nullopt;
  const Code agari = factors::AgariSpeed(context);
  if (!agari) return std::nullopt;
  std::string code = "1100";
  if (!IsNoSpeed(*pace) && !IsNoSpeed(*agari)) {
    // IsNoSpeed has ruled out a zero divisor. A pace of 600 and a closing speed of 630 give 1000 +
    // 105 = 1105.
    const auto ratio = platform::RoundToInt32(1000 + platform::ValueOf(*agari) * 100 / platform::ValueOf(*pace));
    if (!ratio) return std::nullopt;
    code = LastDigits(*ratio, 4);
  }
  // Equal or missing speeds ("1100") and the code "1400" fall together in the neutral "1000".
  return code == "1100" || code == "1400" ? "1000" : code;
}

bool NoFirst3Furlongs(std::string_view time) { return time == "999" || time == "000" || time == "   "; }

// The horse's last 3 furlongs in per cent of the race's first 3, to the
// nearest whole; the caller has ruled out a missing race time.
std::optional<std::int32_t> AgariPercent(const Runs& run) {
  // The horse's time must convert or there is no value, while the race's is read by value and
  // refused only at 0, which would divide by zero. 350 against 360 gives 97.
  const auto horse = platform::NumberOf(run[ex::kHorseLast3FurlongTime]);
  if (!horse) return std::nullopt;
  const double race = platform::ValueOf(run[ex::kRaceFirst3FurlongTime]);
  if (race == 0) return std::nullopt;
  return platform::RoundToInt32(*horse * 100 / race);
}

// Works on the number, so tracks below 10 count as "1" here, whereas kAgariSurfaces leaves them to
// its default "3".
constexpr std::array<IntStep, 2> kSurfaceByValue = {{{0, 22, "1"}, {23, 49, "2"}}};

std::string SurfaceByValue(const Runs& run) {
  return std::string(IntLadder(kSurfaceByValue, static_cast<std::int64_t>(std::floor(platform::ValueOf(run[ex::kTrackCode]))), "3"));
}

Code Factor29AgariRatio(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "000001";
  run.Read(run.number() - 1);
  std::string q = "000";
  if (!NoFirst3Furlongs(run[ex::kRaceFirst3FurlongTime])) {
    const auto f = AgariPercent(run);
    if (!f) return std::nullopt;
    // Held to 85 to 135. Adding 1000 before cutting to three digits keeps the leading zero: 97
    // becomes 1097 and then "097".
    q = *f < 85 ? "085" : *f > 135 ? "135" : LastDigits(std::int64_t{*f} + 1000, 3);
  }
  // Exactly 100 per cent is coded like a missing race time. Otherwise surface "1" with "097" gives
  // "109701".
  if (q == "000" || q == "100") return "000000";
  return SurfaceByValue(run) + q + "01";
}

constexpr std::array kAgariSurfaces = {Range("10", "22", "1"), Range("23", "49", "2")};

Code Factor30AgariRatio(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "0000";
  const std::string s1(TextLadder(kAgariSurfaces, run[ex::kTrackCode], "3"));
  run.Read(run.number() - 1);
  std::string q2 = "00";
  if (!NoFirst3Furlongs(run[ex::kRaceFirst3FurlongTime])) {
    const auto a = AgariPercent(run);
    if (!a) return std::nullopt;
    // Two digits are enough because 90 to 99 and 100 to 135 end differently: 97 gives "97" and 104
    // gives "04". "36" is therefore free to mean above 135, while anything below 90 shares "90".
    q2 = *a < 90 ? "90" : *a > 135 ? "36" : LastDigits(*a, 2);
  }
  // Reached with a missing race time and also with exactly 100 per cent, whose last two digits are
  // "00".
  if (q2 == "00") return "0000";
  return s1 + std::string(TextLadder(kAgariSurfaces, run[ex::kTrackCode], "3")) + q2;
}

// The pace of the earlier run: its time before the last 3 furlongs against
// the leader's time after the first 3, per cent, rounded down.
Code PacePercent(const Runs& run) {
  const std::string_view finish = run[ex::kFinishTime];
  const auto minutes = platform::ToInt16(finish.substr(0, 1));
  if (!minutes) return std::nullopt;
  const auto tenths = platform::ToInt16(finish.substr(1, 3));
  if (!tenths) return std::nullopt;
  // The first character is minutes and the next three are tenths of a second: "1345" is 600 + 345
  // = 945.
  const std::int32_t t = 600 * *minutes + *tenths;
  const auto last3 = platform::ToInt16(run[ex::kHorseLast3FurlongTime]);
  if (!last3) return std::nullopt;
  const std::int32_t n = t - *last3;
  // The race's time is read by its value; the caller has ruled out a missing one.
  const auto first3 = platform::RoundToInt16(platform::ValueOf(run[ex::kRaceFirst3FurlongTime]));
  if (!first3) return std::nullopt;
  const std::string_view difference = run[ex::kTimeDifference];
  // Stays 0 when the difference has no sign, which leaves r at 100 below. Behind the winner, the
  // gap is taken off to reach the leader's time; with "-" nothing is taken off.
  std::int32_t c = 0;
  if (difference.substr(0, 1) == "+") {
    // "+999" reads as 99.9 seconds behind, as the record's other times do.
    const auto behind = platform::ToInt16(difference.substr(1, 3));
    if (!behind) return std::nullopt;
    c = t - *behind - *first3;
  } else if (difference.substr(0, 1) == "-") {
    c = t - *first3;
  }
  std::int64_t r = 100;
  if (c != 0) {
    // The quotient is taken in double and stored in single precision.
    const float u = static_cast<float>(static_cast<double>(n) / static_cast<double>(c));
    // With t = 945, a last 3 furlongs of 355, a gap of "+005" and a first 3 of 345, n is 590 and c
    // is 595, so r is 99.
    r = static_cast<std::int64_t>(std::floor(100.0 * static_cast<double>(u)));
  }
  // Limits r to 85 to 110, whose last two digits are all different; a negative quotient also ends
  // in "85".
  if (r < 85) return "85";
  if (r > 110) return "10";
  return LastDigits(r, 2);
}

Code Factor30PaceRatio(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "0000";
  const std::string s1 = SurfaceByValue(run);
  run.Read(run.number() - 1);
  Code q3 = "00";
  if (!NoFirst3Furlongs(run[ex::kRaceFirst3FurlongTime])) q3 = PacePercent(run);
  if (!q3) return std::nullopt;
  // Covers a missing race time and a pace of exactly 100. Otherwise two surfaces "1" and a pace of
  // 99 give "1199".
  if (*q3 == "00") return "0000";
  return s1 + SurfaceByValue(run) + *q3;
}

// Time difference to the winner, tenths of a second behind ("+") or ahead.
constexpr std::array kDifferenceSteps = {
    Is("0000", "99"), Is("9999", "99"), Is("+999", "99"), Is("-999", "99"), Is("    ", "99"),
    Is("-000", "01"), Is("-001", "02"), Is("-002", "03"), Is("-003", "04"), Is("-004", "04"),
    Range("-005", "-009", "05"), Range("-010", "-998", "06"),
};

// "+000" to "+029" are matched one by one, so only these digit texts.
bool IsOneByOne(std::string_view d) {
  return d.size() == 4 && d.substr(0, 2) == "+0" && d[2] >= '0' && d[2] <= '2' && d[3] >= '0' && d[3] <= '9';
}

std::string DifferenceCode(std::string_view difference) {
  // The empty default shows that no step matched. The ladder holds the missing forms and the "-"
  // differences; those with "+" are worked out below.
  const std::string_view code = TextLadder(kDifferenceSteps, difference, "");
  if (!code.empty()) return std::string(code);
  // Continues the ladder's numbering after "06": "+000" gives 107 and so "07", "+012" gives "19"
  // and "+050" gives "57". Larger gaps fall through to "99".
  if (IsOneByOne(difference) || Between(difference, "+030", "+050"))
    return LastDigits(static_cast<std::int64_t>(std::floor(platform::ValueOf(difference.substr(2)))) + 107, 2);
  return "99";
}

Code Factor26PrevTimeDiff(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "0099";
  run.Read(run.number() - 1);
  return "00" + DifferenceCode(run[ex::kTimeDifference]);
}

Code Factor22TimeDiff2Back(FactorContext& context) {
  Runs run(context);
  // The second run has only one record before it, so stepping back two needs at least the third.
  if (run.number() <= 2) return "0099";
  run.Read(run.number() - 2);
  // A second place with no time between it and the winner is told apart by its margin code; the
  // leading "+" keeps it distinct from the "00" codes.
  if (run[ex::kTimeDifference] == "+000" && run[ex::kArrivalOrder] == "02")
    return "+" + std::string(run[ex::kMarginCode]);
  return "00" + DifferenceCode(run[ex::kTimeDifference]);
}

// The missing forms share "016" with the caller's default, so a difference beyond the listed
// ranges, such as "-100", reads as missing too. "+008" gives "013", and the member puts a "0" in
// front.
constexpr std::array kDifferenceClasses = {
    Is("0000", "016"), Is("    ", "016"), Is("+999", "016"), Is("-999", "016"), Is("9999", "016"),
    Is("-000", "001"), Is("-001", "002"), Is("-002", "003"), Is("-003", "004"), Is("-004", "004"),
    Range("-005", "-009", "005"), Range("-010", "-099", "006"),
    Is("+000", "007"), Is("+001", "008"), Is("+002", "009"), Is("+003", "010"), Is("+004", "011"),
    Is("+005", "012"), Range("+006", "+010", "013"), Range("+011", "+020", "014"), Range("+021", "+099", "015"),
};

Code Factor29TimeDiffCode(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "0016";
  run.Read(run.number() - 1);
  return "0" + std::string(TextLadder(kDifferenceClasses, run[ex::kTimeDifference], "016"));
}

constexpr std::array kMembers = {
    MemberOf("Factor29LapRatio", 29, Factor29LapRatio),
    MemberOf("Factor29LapRatio2", 29, Factor29LapRatio2),
    MemberOf("Factor29SpeedRatio", 29, Factor29SpeedRatio),
    MemberOf("Factor29AgariRatio", 29, Factor29AgariRatio),
    MemberOf("Factor30AgariRatio", 30, Factor30AgariRatio),
    MemberOf("Factor30PaceRatio", 30, Factor30PaceRatio),
    MemberOf("Factor29TimeDiffCode", 29, Factor29TimeDiffCode),
    MemberOf("Factor26PrevTimeDiff", 26, Factor26PrevTimeDiff),
    MemberOf("Factor22TimeDiff2Back", 22, Factor22TimeDiff2Back),
};

}  // namespace

std::span<const Member> PreviousRunRatioMembers() { return kMembers; }

}  // namespace kvl::alternatives
