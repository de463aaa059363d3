/*
 * Codes the current run's jockey, trainer, breeder or owner from one statistics record, found by
 * that person's code. Jockeys and trainers are mostly rated by the logarithm of prize money per
 * start, breeders and owners by a top-3 percent, and the result is then squeezed into a narrow
 * range. A missing record is a valid result with its own low code, which the squeezing may raise
 * further; a failed lookup or number gives no value. Factor06JockeyCourse stands apart, choosing a
 * rate by racecourse and weekday.
 */
#include "alternatives/person_stats_codes.h"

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
namespace breeder_owner_stats = formats::breeder_owner_stats;
namespace jockey_course_day = formats::jockey_course_day;
namespace person_stats = formats::person_stats;
using platform::DecimalText;

// Open ends for the integer ladders, so that a step can cover everything below or above a bound.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Texts are matched at full width: five characters for a jockey or trainer, six for a breeder or
// owner.
constexpr std::string_view kZeroOrBlankPerson[] = {"00000", "     "};
constexpr std::string_view kZeroPerson[] = {"00000"};
constexpr std::string_view kBlankCode[] = {"      "};

// The ten-log of the main prize per start on the flat or over jumps.
struct PerStart {
  // Chooses the starts and the prize total together, so that the two stay of one kind.
  bool jumps;
  bool hundred;  // "the last two characters of 100 + the ten-log" in place of the ten-log itself
};

// The per-start code of a jockey's or trainer's record: "00" without starts
// or prize.
Code PerStartCode(std::string_view record, const PerStart& rule) {
  const double s = platform::ValueOf(FieldText(record, rule.jumps ? person_stats::kJumpStarts : person_stats::kFlatStarts));
  const double p =
      platform::ValueOf(FieldText(record, rule.jumps ? person_stats::kJumpMainPrizeTotal : person_stats::kFlatMainPrizeTotal));
  // The order matters: the first test keeps the division from having a zero divisor, and the
  // second keeps zero away from the logarithm.
  if (s == 0 || p / s == 0) return "00";
  const auto log = factors::TenLog(p / s);
  if (!log) return std::nullopt;
  // A log of 7 gives "07" with `hundred` and "7" without. PersonLog needs the two-character form,
  // because its ladder compares text.
  return rule.hundred ? LastDigits(100 + static_cast<std::int64_t>(*log), 2) : DecimalText(*log);
}

// The per-start code of the person found, jumps below track 0 or from 30,
// "00" without a record, then clamped by text: the ladder's empty code keeps
// the value.
Code PersonLog(FactorContext& context, const StatsKey& key, std::span<const TextStep> clamp, std::string_view above) {
  const Runs runs(context);
  std::string record;
  const auto m = LookUpOnTrack(context, key, record);
  if (!m) return std::nullopt;
  // Tracks 30 to 49 count as jumps here, although Factor06JockeyCourse takes them as flat. The
  // "00" of a person without a record still passes through the clamp below.
  const Code value = m->found() ? PerStartCode(record, {.jumps = m->track < 0 || m->track >= 30, .hundred = true})
                                : Code("00");
  if (!value) return std::nullopt;
  const std::string_view code = TextLadder(clamp, *value, above);
  return code.empty() ? *value : std::string(code);
}

// The percent of a breeder's or owner's top-3 rate, "0" without a record.
Code BreederOwnerPercent(FactorContext& context, StatsFile source, Field runKey) {
  const StatsKey key{source, runKey, kBlankCode};
  std::string record;
  const auto looked = LookUp(context, key, record);
  if (!looked) return std::nullopt;
  // A skipped code and a missing record both give "0".
  if (*looked != StatsMatch::kFound) return "0";
  return Percent(FieldText(record, breeder_owner_stats::kTop3RateAll));
}

// One digit: below 0 or above 8 is "8".
constexpr IntStep kDigit[] = {{kMin, -1, "8"}, {9, kMax, "8"}};

// A missing record keeps its "0", while 9 percent and more become "8", so 25 percent gives "8".
Code BreederOwnerDigit(FactorContext& context, StatsFile source, Field runKey) {
  const Code percent = BreederOwnerPercent(context, source, runKey);
  if (!percent) return std::nullopt;
  return Remap(*percent, kDigit);
}

}  // namespace

Code Factor13JockeyLogRatio(FactorContext& context) {
  // "22" rises to "27", "30" stays and "41" falls to "35". A jockey without a record has "00" and
  // so ends at "27".
  static constexpr TextStep kClamp[] = {Range("00", "27", "27"), Range("28", "35", "")};
  return PersonLog(context, {StatsFile::kJockey, ex::kJockeyCode, kZeroOrBlankPerson}, kClamp, "35");
}

// The unclamped, unpadded form of the jockey's per-start code. No record gives "0", while a record
// without starts or prize gives "00".
Code Factor13JockeyRatio(FactorContext& context) {
  const Runs runs(context);
  std::string record;
  const auto looked = LookUp(context, {StatsFile::kJockey, ex::kJockeyCode, kZeroPerson}, record);
  if (!looked) return std::nullopt;
  if (*looked != StatsMatch::kFound) return "0";
  const std::string_view track = runs[ex::kTrackCode];
  // The track is compared as text and not converted, so a blank one sorts below "00" and counts as
  // jumps instead of costing the value.
  return PerStartCode(record, {.jumps = track > "29" || track < "00", .hundred = false});
}

Code Factor17TrainerRatio(FactorContext& context) {
  // The trainer's range is 26 to 36, so a trainer without a record ends at "26".
  static constexpr TextStep kClamp[] = {Range("00", "26", "26"), Range("27", "36", "")};
  return PersonLog(context, {StatsFile::kTrainer, ex::kTrainerCode, kZeroPerson}, kClamp, "36");
}

Code Factor15OwnerValue(FactorContext& context) {
  const Runs runs(context);
  return BreederOwnerDigit(context, StatsFile::kOwner, ex::kOwnerCode);
}

Code Factor18BreederOwner(FactorContext& context) {
  const Runs runs(context);
  const Code owner = BreederOwnerDigit(context, StatsFile::kOwner, ex::kOwnerCode);
  if (!owner) return std::nullopt;
  const Code breeder = BreederOwnerDigit(context, StatsFile::kBreeder, ex::kBreederCode);
  if (!breeder) return std::nullopt;
  // The breeder's digit stands first although the owner is looked up first. A breeder at 25
  // percent and an owner without a record give "80".
  return *breeder + *owner;
}

Code Factor30BreederOwner(FactorContext& context) {
  const Runs runs(context);
  const Code percent = BreederOwnerPercent(context, StatsFile::kBreeder, ex::kBreederCode);
  if (!percent) return std::nullopt;
  // 0 to 8 percent become "8", 9 to 31 stay, and the rest become "32". A breeder without a record
  // therefore shares "8" with the weakest rates.
  static constexpr IntStep kClamp[] = {{0, 8, "8"}, {9, 31, ""}};
  return Remap(*percent, kClamp, "32");
}

// The leading digit tells the rate used: "1" for Saturday or for jumps, "2" for another weekday.
// "10" stands for a zero jockey code, a missing record or a racecourse outside the list.
Code Factor06JockeyCourse(FactorContext& context) {
  const Runs runs(context);
  if (runs[ex::kJockeyCode] == kZeroPerson[0]) return "10";
  const auto track = TrackNumber(context);
  if (!track) return std::nullopt;
  std::string record;
  // Jumps are rated from the jockey's career record, with no regard to racecourse or weekday.
  if (*track < 0 || *track > 49) {
    const auto looked = LookUp(context, {StatsFile::kJockey, ex::kJockeyCode, {}}, record);
    if (!looked) return std::nullopt;
    if (*looked != StatsMatch::kFound) return "10";
    return "1" + Percent(FieldText(record, person_stats::kJumpTop3RateCareer));
  }
  const auto looked = LookUp(context, {StatsFile::kJockeyCourseDay, ex::kJockeyCode, {}}, record);
  if (!looked) return std::nullopt;
  if (*looked != StatsMatch::kFound) return "10";
  // The pairs stand in the order 01, 02, 03, 04, 06, 05, 07 .. 10.
  const std::string_view course = runs[ex::kRacecourseCode];
  // The index into the rates is the place in the list, not the course number: course "06" is at 4
  // and "05" at 5. Computing it from the course would swap those two.
  for (std::size_t pair = 0; pair < jockey_course_day::kPairCourse.size(); ++pair) {
    // Pads the number to the two characters of the run's field: 6 becomes 106 and then "06".
    if (course != LastDigits(100 + jockey_course_day::kPairCourse[pair], 2)) continue;
    const bool saturday = runs[ex::kWeekdayCode] == "1";
    const int at = static_cast<int>(pair);
    const Field rates = saturday ? jockey_course_day::SaturdayTop3Rate(at) : jockey_course_day::OtherDayTop3Rate(at);
    return (saturday ? "1" : "2") + Percent(FieldText(record, rates));
  }
  return "10";
}

// Pairs the functions with their names and factor numbers; the static storage keeps the span valid
// after the return.
std::span<const Member> PersonStatsMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor13JockeyLogRatio", 13, Factor13JockeyLogRatio),
      MemberOf("Factor13JockeyRatio", 13, Factor13JockeyRatio),
      MemberOf("Factor17TrainerRatio", 17, Factor17TrainerRatio),
      MemberOf("Factor15OwnerValue", 15, Factor15OwnerValue),
      MemberOf("Factor18BreederOwner", 18, Factor18BreederOwner),
      MemberOf("Factor30BreederOwner", 30, Factor30BreederOwner),
      MemberOf("Factor06JockeyCourse", 6, Factor06JockeyCourse),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
