/*
 * Describes the horse's preceding run, often set against the current one, as a string of digits
 * with a fixed place for each feature. The functions share one pattern: take what is needed from
 * the current run, return a fixed code if it is the first, then Read the record before it and code
 * that. Current values are copied into strings before Read, because afterwards the same fields
 * give the earlier run. Factor28Blinker is the exception and uses the current run alone. Text
 * ladders turn the fields into digits, and a number that cannot be read mostly leaves no value.
 */
#include "alternatives/previous_run_patterns.h"

#include <array>
#include <cmath>
#include <string>

#include "alternatives/shapes.h"
#include "platform/convert.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// The patterns' own track digit: "10" .. "22" turf, "23" .. "29" dirt, "3" otherwise.
constexpr std::array kTrackDigits = {Range("10", "22", "1"), Range("23", "29", "2")};

std::string TrackDigit(const Runs& run) { return std::string(TextLadder(kTrackDigits, run[ex::kTrackCode], "3")); }

// Good going ("1") against the rest; on dirt "1" to "3" count as good.
std::string GoingClass(const Runs& run) {
  // The dirt going is consulted just for dirt; jumps share the turf branch, where "1" alone is
  // good.
  if (TrackDigit(run) == "2") return Between(run[ex::kDirtGoingCode], "1", "3") ? "1" : "2";
  return run[ex::kTurfGoingCode] == "1" ? "1" : "2";
}

// "2" when the earlier run was longer, else "1"; equal texts need no number.
Code LongerBefore(std::string_view current, std::string_view preceding) {
  // Settles equal texts before any conversion, so two blank distances give "1", whereas a blank
  // against a number gives no value.
  if (current == preceding) return "1";
  const auto before = platform::ToInt16(preceding);
  if (!before) return std::nullopt;
  const auto now = platform::ToInt16(current);
  if (!now) return std::nullopt;
  return std::int32_t{*before} - *now > 0 ? "2" : "1";
}

// Used by Factor03RacePattern, which codes such a distance as "0". LongerBefore makes no such test
// and compares "0000" as the number 0.
bool IsUnknownDistance(std::string_view d) { return d == "0000" || d == "9999" || d == "    "; }
bool IsUnknownOrder(std::string_view order) { return order == "00" || order == "99" || order == "  "; }

constexpr std::array kPatternCorners = {Range("01", "05", "1")};
constexpr std::array kPatternFinish = {Range("01", "03", "1"), Range("04", "06", "2")};

// Nine characters when the grade is one: both track digits, the preceding grade, the distance
// change, whether the going class is unchanged, the preceding going class, corners 3 and 4, and
// the finish. The first run's eight zeros keep that length.
Code Factor03RacePattern(FactorContext& context) {
  Runs run(context);
  const std::string s1 = TrackDigit(run);
  const std::string g1 = GoingClass(run);
  if (run.number() == 1) return s1 + "00000000";
  // A copy, since it is compared after Read has moved to the earlier record.
  const std::string d1(run[ex::kDistance]);
  run.Read(run.number() - 1);
  std::string s2 = TrackDigit(run);
  const std::string g2 = GoingClass(run);
  const std::string_view d2 = run[ex::kDistance];
  std::string_view finish = run[ex::kArrivalOrder];
  // For these kinds the letter replaces the track digit and the final order replaces the arrival
  // order. The going class was taken before and still follows the record's own track.
  if (run[ex::kDataKind] == "A" || run[ex::kDataKind] == "B") {
    s2 = run[ex::kDataKind];
    finish = run[ex::kFinalOrder];
  }
  // "0" means that one of the distances is unknown; equal distances give "1", like a shorter run
  // before.
  std::string dc = "0";
  if (!IsUnknownDistance(d1) && !IsUnknownDistance(d2))
    dc = platform::ValueOf(d2) - platform::ValueOf(d1) > 0 ? "2" : "1";
  // An unknown position gives "2", the same as sixth or further back.
  const auto corner = [&](Field field) {
    return IsUnknownOrder(run[field]) ? "2" : std::string(TextLadder(kPatternCorners, run[field], "2"));
  };
  const std::string f = IsUnknownOrder(finish) ? "3" : std::string(TextLadder(kPatternFinish, finish, "3"));
  return s1 + s2 + std::string(run[ex::kGradeCode]) + dc + (g1 == g2 ? "1" : "2") + g2 + corner(ex::kCorner3Order) +
         corner(ex::kCorner4Order) + f;
}

// The ladders' fallback "2" takes in all other texts, so "99" and blanks count as an order beyond
// third, not as a missing one.
constexpr std::array kOrderBands = {Is("00", "0"), Range("01", "03", "1")};

Code Factor03original(FactorContext& context) {
  Runs run(context);
  const std::string s1 = TrackDigit(run);
  if (run.number() == 1) return s1 + "0000000";
  const std::string d1(run[ex::kDistance]);
  run.Read(run.number() - 1);
  const std::string s2 = TrackDigit(run);
  const Code dc = LongerBefore(d1, run[ex::kDistance]);
  if (!dc) return std::nullopt;
  std::string corners;
  // One digit for each corner in running order: "02", "05", "00", "01" become "1201".
  for (Field field : {ex::kCorner1Order, ex::kCorner2Order, ex::kCorner3Order, ex::kCorner4Order})
    corners += TextLadder(kOrderBands, run[field], "2");
  const std::string_view arrival = TextLadder(kOrderBands, run[ex::kArrivalOrder], "2");
  // Without an arrival order or any corner order the run is coded like a first run. The distances
  // are compared earlier, so an unreadable one gives no value even here.
  if (arrival == "0" || corners == "0000") return s1 + "0000000";
  return s1 + s2 + *dc + corners + std::string(arrival);
}

// A section time as the ratios take it: "000", "999" and blanks are no time.
float SectionTime(std::string_view time) {
  // Zero is the mark for no time that TimeRatio tests for.
  if (time == "000" || time == "999" || time == "   ") return 0;
  return static_cast<float>(platform::ValueOf(time));
}

// x / y in single precision; 1 when either is no time.
float TimeRatio(float x, float y) { return x == 0 || y == 0 ? 1.0f : x / y; }

// Five bands around 1, with "2" as the even one, where a missing time also lands because its ratio
// is 1. Times "360" and "350" give about 1.029 and so "3".
std::string_view RatioBand(float r) {
  if (r > 1.03f) return "4";
  if (r >= 1.003f) return "3";
  if (r >= 0.997f) return "2";
  if (r >= 0.97f) return "1";
  return "0";
}

Code Factor03Agari(FactorContext& context) {
  Runs run(context);
  const std::string s1 = TrackDigit(run);
  // Stands for a neutral run before: same track kind, distance not longer, going unchanged and
  // good, both ratios even, and a finish outside the first three.
  if (run.number() == 1) return s1 + s1 + "101222";
  const std::string g1 = GoingClass(run);
  const std::string d1(run[ex::kDistance]);
  run.Read(run.number() - 1);
  const std::string s2 = TrackDigit(run);
  const Code dc = LongerBefore(d1, run[ex::kDistance]);
  if (!dc) return std::nullopt;
  const std::string g2 = GoingClass(run);
  // Over jumps the horse's time is tripled before it is set against the race's.
  float x = SectionTime(run[ex::kHorseLast3FurlongTime]);
  // The test is on the preceding run's track. A missing time is 0 and stays 0 when tripled, so its
  // ratio remains 1.
  if (Between(run[ex::kTrackCode], "49", "59")) x *= 3.0f;
  const float last = TimeRatio(x, SectionTime(run[ex::kRaceLast3FurlongTime]));
  // The race's first four furlongs over its last four: above 1 the opening was the slower part.
  const float pace = TimeRatio(SectionTime(run[ex::kRaceFirst4FurlongTime]), SectionTime(run[ex::kRaceLast4FurlongTime]));
  const std::string arrival = Between(run[ex::kArrivalOrder], "01", "03") ? "1" : "2";
  // An unchanged going class is "0" here but "1" in Factor03RacePattern, so the two codes' digits
  // cannot be compared.
  return s1 + s2 + *dc + (g1 == g2 ? "0" : "1") + g2 + std::string(RatioBand(last)) + std::string(RatioBand(pace)) + arrival;
}

// Positions 1 to 5 keep their own digit and 6 to 8 share "6". From "09" on the callers' fallback
// gives "7", the same as no position.
constexpr std::array kPositions = {Is("00", "7"), Is("99", "7"), Is("  ", "7"), Is("01", "1"), Is("02", "2"),
                                   Is("03", "3"), Is("04", "4"), Is("05", "5"), Range("06", "08", "6")};

Code Factor07CornerPattern(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "0077";
  // Taken before Read, so the current run's track decides whether the earlier corners are used.
  const bool flat = Between(run[ex::kTrackCode], "00", "29");
  run.Read(run.number() - 1);
  const std::string arrival(run[ex::kArrivalOrder]);
  if (!flat) return arrival + "77";
  // Arrival "03" with corners "02" and "07" gives "0326".
  return arrival + std::string(TextLadder(kPositions, run[ex::kCorner3Order], "7")) +
         std::string(TextLadder(kPositions, run[ex::kCorner4Order], "7"));
}

Code Factor07PrevFinish(FactorContext& context) {
  Runs run(context);
  if (run.number() == 1) return "00000";
  run.Read(run.number() - 1);
  const std::string_view order = run[ex::kFinalOrder];
  // The default covers a final order of 13 or more and any text that is no order; "05" becomes
  // "0500" and "00" becomes "0000". The preceding run's abnormality code follows.
  std::string finish = "1300";
  if (order == "00") finish = "0000";
  else if (Between(order, "01", "12")) finish = std::string(order) + "00";
  return finish + std::string(run[ex::kAbnormalityCode]);
}

// The steps join without gaps from 0 upwards, so a negative quotient is the one case without a
// bucket.
constexpr std::array<IntStep, 8> kOddsBuckets = {{{0, 1, "1"}, {2, 3, "2"}, {4, 6, "3"}, {7, 10, "4"},
                                                  {11, 20, "5"}, {21, 30, "6"}, {31, 50, "7"}, {51, INT64_MAX, "8"}}};

// The bucket of 1000 over the odds in tenths, rounded down; no value when the
// odds are no number, 0, or negative (a quotient no bucket holds).
Code OddsBucket(std::string_view odds) {
  const auto tenths = platform::ToInt16(odds);
  // Zero must leave here, as it is the divisor below.
  if (!tenths || *tenths == 0) return std::nullopt;
  // Shorter odds give a higher bucket: 35 tenths give 1000 / 35 = 28.57, then 28 and "6", while
  // 1500 tenths give 0 and "1".
  const std::string_view bucket = IntLadder(kOddsBuckets, static_cast<std::int64_t>(std::floor(1000.0 / *tenths)), "");
  if (bucket.empty()) return std::nullopt;
  return std::string(bucket);
}

bool NoOdds(std::string_view odds) { return odds == "0000" || odds == "    "; }

// The odds bucket of the record before, its finish part, and "0"; "9000"
// where it has no odds.
using FinishPart = std::string (*)(std::int16_t arrival, std::string_view text);

// With odds "0035" and arrival "02", ArrivalUpTo8 leads to "6020" and FinishGroup to "6010".
Code OddsPattern(FactorContext& context, std::string_view firstRun, FinishPart finish) {
  Runs run(context);
  if (run.number() == 1) return std::string(firstRun);
  run.Read(run.number() - 1);
  // Comes before OddsBucket, which would return no value for these texts and lose the "9000".
  if (NoOdds(run[ex::kWinOdds])) return "9000";
  const Code bucket = OddsBucket(run[ex::kWinOdds]);
  if (!bucket) return std::nullopt;
  const auto arrival = platform::ToInt16(run[ex::kArrivalOrder]);
  if (!arrival) return std::nullopt;
  return *bucket + finish(*arrival, run[ex::kArrivalOrder]) + "0";
}

std::string ArrivalUpTo8(std::int16_t arrival, std::string_view text) {
  // Returns the text and not the number to keep its leading zero; ninth place and beyond become
  // "09".
  return arrival >= 0 && arrival <= 8 ? std::string(text) : "09";
}

// Arrival 0 or above 18 is in no group and becomes "00".
constexpr std::array<IntStep, 5> kFinishGroups = {
    {{1, 3, "01"}, {4, 5, "02"}, {6, 11, "03"}, {12, 14, "04"}, {15, 18, "05"}}};

std::string FinishGroup(std::int16_t arrival, std::string_view) {
  return std::string(IntLadder(kFinishGroups, arrival, "00"));
}

// A first run and a run without odds share "9000" here; Factor27PrevFinishOdds keeps them apart
// with "0000" for the first run.
Code Factor07PrevOdds(FactorContext& context) { return OddsPattern(context, "9000", ArrivalUpTo8); }
Code Factor27PrevFinishOdds(FactorContext& context) { return OddsPattern(context, "0000", FinishGroup); }

Code Factor15PrevPopularity(FactorContext& context) {
  Runs run(context);
  const std::string month(First(run[ex::kRaceMonthDay], 2));
  // Outside tracks "00" to "24" the code is the current race's month. The test precedes the
  // first-run test, so a first run there gives its month and not "00".
  if (!Between(run[ex::kTrackCode], "00", "24")) return month;
  if (run.number() == 1) return "00";
  run.Read(run.number() - 1);
  return std::string(run[ex::kWinPopularity]);
}

Code Factor28Blinker(FactorContext& context) {
  Runs run(context);
  const std::string_view registered = run[ex::kRegisteredCount];
  // Fields of up to eight share "08": "05" gives "08000" and "14" gives "14000".
  return std::string(Between(registered, "00", "08") ? "08" : registered) + "000";
}

constexpr std::array kMembers = {
    MemberOf("Factor03RacePattern", 3, Factor03RacePattern),
    MemberOf("Factor03original", 3, Factor03original),
    MemberOf("Factor03Agari", 3, Factor03Agari),
    MemberOf("Factor07CornerPattern", 7, Factor07CornerPattern),
    MemberOf("Factor07PrevFinish", 7, Factor07PrevFinish),
    MemberOf("Factor07PrevOdds", 7, Factor07PrevOdds),
    MemberOf("Factor27PrevFinishOdds", 27, Factor27PrevFinishOdds),
    MemberOf("Factor15PrevPopularity", 15, Factor15PrevPopularity),
    MemberOf("Factor28Blinker", 28, Factor28Blinker),
};

}  // namespace

std::span<const Member> PreviousRunPatternMembers() { return kMembers; }

}  // namespace kvl::alternatives
