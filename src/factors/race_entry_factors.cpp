/*
 * Turns fields of the current run into short text codes, one class per factor. Each factor first
 * loads run ExRecNo into ExRec, so its result does not depend on the record another factor left
 * there. It then converts the fields it must compare as numbers, and bands or joins the texts.
 * Numbers are padded by adding a power of ten and keeping the last digits. A failed conversion
 * ends a factor with no value, while a value outside a table falls to a catch-all class.
 */
#include "factors/race_entry_factors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/convert.h"

namespace kvl::factors {

namespace {

namespace ex = formats::ex;

// --- Shared shapes -------------------------------------------------------

// Codes by text comparison: the first band whose bounds (both included,
// compared character by character by code) hold the text gives its code; a
// null code keeps the text as it stands.
struct TextBand {
  std::string_view low, high;
  const char* code;
};

// Text order matches number order only when both sides have the same width, so `text` must be
// zero-padded like the bounds: "9" sorts after "14", "09" before it.
std::string ByTextBand(std::string_view text, std::span<const TextBand> bands, std::string_view otherwise) {
  for (const auto& band : bands)
    if (text >= band.low && text <= band.high) return band.code ? std::string(band.code) : std::string(text);
  return std::string(otherwise);
}

// Codes by number: the first band whose bounds hold the number gives its code.
struct NumberBand {
  std::int32_t low, high;
  std::string_view code;
};

std::string ByNumberBand(std::int32_t number, std::span<const NumberBand> bands, std::string_view otherwise) {
  for (const auto& band : bands)
    if (number >= band.low && number <= band.high) return std::string(band.code);
  return std::string(otherwise);
}

// An exact text to code map.
struct TextCode {
  std::string_view text, code;
};

// The result is a view into `map` or `otherwise`, so both must outlive it; the tables here are
// constants and the fallbacks literals.
std::string_view ByText(std::string_view text, std::span<const TextCode> map, std::string_view otherwise) {
  for (const auto& row : map)
    if (text == row.text) return row.code;
  return otherwise;
}

// Returns a view into `text`. Callers that pass a temporary must copy or convert the result within
// the same statement.
std::string_view LastChars(std::string_view text, std::size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

// The range is checked before the cast, because casting a double that does not fit is undefined.
// Callers add 0.5 first when they want rounding to the nearest number.
std::optional<std::int16_t> FloorToInt16(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const double down = std::floor(x);
  if (down < INT16_MIN || down > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(down);
}

std::optional<std::int16_t> TrackNumber(const FactorContext& context) {
  return platform::ToInt16(context.Ex(ex::kTrackCode));
}

bool Between(std::int32_t n, std::int32_t low, std::int32_t high) { return n >= low && n <= high; }

// Reads the current run, as every factor does first.
void ReadCurrentRun(FactorContext& context) { context.ReadExRec(context.ExRecNo); }

// --- Tables --------------------------------------------------------------

constexpr TextCode kRacecourseLetters[] = {
    {"01", "1"}, {"02", "2"}, {"03", "3"}, {"04", "4"}, {"05", "5"},
    {"06", "6"}, {"07", "7"}, {"08", "8"}, {"09", "9"}, {"10", "A"},
};

constexpr TextBand kJockeyAgeBands[] = {
    {"00", "20", "20"}, {"21", "25", "23"}, {"26", "30", "28"}, {"31", "35", "33"}, {"36", "40", "38"},
};

// The bands leave no gap from 0 to 3500; a longer distance takes the caller's fallback, "4000".
constexpr NumberBand kJumpDistanceBands[] = {
    {0, 2800, "2800"}, {2801, 2999, "2900"}, {3000, 3500, "3500"},
};

// Registered runners: few fields are one class; jumps fields cap at 14.
constexpr TextBand kFlatRunnerBands[] = {{"00", "08", "08"}};
// The null code lets "09" to "14" through unchanged, so only fields of up to eight share a class.
constexpr TextBand kJumpRunnerBands[] = {{"00", "08", "08"}, {"09", "14", nullptr}};

// Sex and age codes of fields too small to tell apart.
constexpr std::string_view kYoungGeldingCodes[] = {"327", "328", "329", "330", "331", "332", "333"};

}  // namespace

Code Factor01(FactorContext& context) {
  ReadCurrentRun(context);
  return std::string(context.Ex(ex::kRaceYear));
}

Code Factor02(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view letter = ByText(context.Ex(ex::kRacecourseCode), kRacecourseLetters, "B");
  const std::string_view weekdayCode = context.Ex(ex::kWeekdayCode);
  const auto weekday = platform::ToInt16(weekdayCode);
  if (!weekday) return std::nullopt;
  // Weekday codes 1 and 2 keep their own text; every other number falls into class 3.
  const std::string_view weekdayClass = *weekday == 1 || *weekday == 2 ? weekdayCode : "3";
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  const std::string_view track = context.Ex(ex::kTrackCode);
  const std::string_view bracket = context.Ex(ex::kBracketNumber);
  // Track 10 is the one course coded by horse number; the branches below use the coarser bracket
  // number.
  if (*n == 10) return Joined({letter, weekdayClass, context.Ex(ex::kHorseNumber), track});
  if (*n == 11 || *n == 12 || *n == 17 || *n == 18) return Joined({letter, weekdayClass, bracket, track});
  // Jumps on turf and on dirt take the codes of the flat courses.
  if (*n == 21) return Joined({letter, weekdayClass, bracket, "17"});
  if (*n == 22) return Joined({letter, weekdayClass, bracket, "18"});
  // Tracks 23 to 29 leave the track out, so they share their codes at a racecourse.
  if (Between(*n, 23, 29)) return Joined({letter, weekdayClass, bracket});
  // The remaining tracks carry no gate at all, and here the track stands before the weekday class.
  return Joined({letter, track, weekdayClass});
}

Code Factor04(FactorContext& context) {
  ReadCurrentRun(context);
  return std::string(context.Ex(ex::kWeightCarried));
}

Code Factor06(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view symbol = context.Ex(ex::kRaceSymbolCode).substr(0, 2);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  // On tracks 23 and 24 symbol N2 is merged into N0; elsewhere it stays a class of its own.
  if ((*n == 23 || *n == 24) && symbol == "N2") return "N0";
  return std::string(symbol);
}

Code Factor09(FactorContext& context) {
  ReadCurrentRun(context);
  const std::int32_t run = context.ExRecNo;
  if (run == 1) return "001";
  if (run > 60) return "060";
  // Adding 999 takes one off the run and pads in one step: run 2 gives 1001 and "001", the same
  // code as run 1, and run 60 gives "059".
  return std::string(LastChars(platform::DecimalText(std::int64_t{run} + 999), 3));
}

Code Factor10(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view carried = context.Ex(ex::kWeightCarried);
  const std::string_view body = context.Ex(ex::kBodyWeight);
  // Stands when either weight is not above zero, so a missing weight gives the neutral class
  // instead of a failure.
  std::int16_t c = 100;
  if (platform::ValueOf(carried) > 0 && platform::ValueOf(body) > 0) {
    const auto w = platform::NumberOf(carried);
    if (!w) return std::nullopt;
    const auto b = platform::NumberOf(body);
    if (!b) return std::nullopt;
    // Carried weight as a share of the total, in thousandths; the factor 0.1 brings it to the unit
    // of the body weight. Carried 550 and body 480 give 55000 / 535 + 0.5 = 103.3, so 103.
    const auto permille = FloorToInt16(*w * 0.1 * 1000 / (*b + *w * 0.1) + 0.5);
    if (!permille) return std::nullopt;
    c = std::clamp<std::int16_t>(*permille, 96, 114);
  }
  // Integer division makes the class even: 103 becomes 102. Sexes other than 1 and 3 are then
  // moved up by 200, to 302.
  std::int32_t e = 2 * (c / 2);
  const std::string_view sex = context.Ex(ex::kSexCode);
  if (sex != "1" && sex != "3") e += 200;
  // The neutral class is shared by all sexes, so 300 goes back to 100.
  if (e == 300) e = 100;
  return std::string(LastChars(platform::DecimalText(e + 1000), 3));
}

Code Factor11(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view body = context.Ex(ex::kBodyWeight);
  std::int16_t a = 44;
  if (platform::ValueOf(body) != 0) {
    const auto b = platform::NumberOf(body);
    if (!b) return std::nullopt;
    const auto eighth = FloorToInt16(*b / 8);
    if (!eighth) return std::nullopt;
    a = *eighth;
  }
  // Eighths up to 51 share class 50, and so does a missing weight through its start value 44. A
  // body weight of 480 gives 60.
  if (a <= 51) a = 50;
  if (a >= 71) a = 70;
  return platform::DecimalText(a);
}

Code Factor12(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view birth = context.Ex(ex::kBirthDate);
  const std::string_view monthDay = context.Ex(ex::kRaceMonthDay);
  const auto born = platform::ParseDate(birth.substr(0, 4), birth.substr(4, 2), birth.substr(6, 2));
  if (!born) return std::nullopt;
  const auto raced = platform::ParseDate(context.Ex(ex::kRaceYear), monthDay.substr(0, 2), monthDay.substr(2, 2));
  if (!raced) return std::nullopt;
  const std::int64_t d = platform::DaysBetween(*born, *raced);
  const auto t = platform::NumberOf(LastChars(platform::DecimalText(10000 + d), 4));
  if (!t) return std::nullopt;
  // Months of 30 days, rounded to the nearest: 1100 days give 37.17 with the half added, so 37.
  const auto months = FloorToInt16(*t / 30 + 0.5);
  if (!months) return std::nullopt;
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  // Jumps runners are older: their youngest class starts at 40 months.
  std::int32_t m = std::clamp<std::int32_t>(*months, Between(*n, 0, 29) ? 27 : 40, 90);
  // Above 42 months a class spans three months. The 29 makes the scales meet: 43 and 44 give 43,
  // 45 gives 44, and the cap of 90 gives 59, still two digits.
  if (m > 42) m = m / 3 + 29;
  const std::string_view sex = context.Ex(ex::kSexCode);
  const std::string_view sexDigit = sex == "1" || sex == "2" ? sex : "3";
  std::string code = Joined({sexDigit, LastChars(platform::DecimalText(m + 100), 2)});
  // Codes 327 to 333 join 334, which also holds the true 34-month class.
  for (auto young : kYoungGeldingCodes)
    if (code == young) return "334";
  return code;
}

Code Factor18(FactorContext& context) {
  ReadCurrentRun(context);
  const auto raceYear = platform::ToInt16(context.Ex(ex::kRaceYear));
  if (!raceYear) return std::nullopt;
  const auto birthYear = platform::ToInt16(context.Ex(ex::kJockeyBirthDate).substr(0, 4));
  if (!birthYear) return std::nullopt;
  // 16-bit arithmetic: an age or its shifted form out of range is an overflow.
  const std::int32_t age = std::int32_t{*raceYear} - *birthYear;
  if (!Between(age, INT16_MIN, INT16_MAX) || !Between(age + 100, INT16_MIN, INT16_MAX)) return std::nullopt;
  // The two-digit padding fits the band bounds: age 27 becomes 127, then "27", and falls into band
  // "28".
  const std::string ageText(LastChars(platform::DecimalText(age + 100), 2));
  return Joined({"0", ByTextBand(ageText, kJockeyAgeBands, "43"), context.Ex(ex::kApprenticeCode)});
}

Code Factor21(FactorContext& context) {
  ReadCurrentRun(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  if (Between(*n, 0, 24)) return Joined({context.Ex(ex::kRaceNumber), context.Ex(ex::kGradeCode)});
  return std::string(context.Ex(ex::kGradeCode));
}

Code Factor22(FactorContext& context) {
  ReadCurrentRun(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  if (Between(*n, 0, 29)) return Joined({context.Ex(ex::kDistance), context.Ex(ex::kCourseKind)});
  const auto distance = platform::ToInt16(context.Ex(ex::kDistance));
  if (!distance) return std::nullopt;
  // The distance is banded and the course kind dropped: 3300 gives "3500".
  return ByNumberBand(*distance, kJumpDistanceBands, "4000");
}

Code Factor24(FactorContext& context) {
  ReadCurrentRun(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  const std::string_view horseNumber = context.Ex(ex::kHorseNumber);
  // Flat entries get a trailing "1", which keeps them apart from the bare jumps numbers below.
  if (Between(*n, 0, 24)) return Joined({horseNumber, "1"});
  const auto number = platform::ToInt16(horseNumber);
  if (!number) return std::nullopt;
  // Jumps fields are small: every number above 14 is one class.
  if (*number < 0 || *number > 14) return "14";
  return std::string(horseNumber);
}

Code Factor25(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view symbol = context.Ex(ex::kHorseSymbolCode);
  if (symbol != "00") return std::string(symbol);
  // Without a symbol the birth month stands in: a horse born in April gives "041".
  return Joined({context.Ex(ex::kBirthDate).substr(4, 2), "1"});
}

Code Factor27(FactorContext& context) {
  ReadCurrentRun(context);
  // The track code is converted though not used: a run without one fails.
  if (!TrackNumber(context)) return std::nullopt;
  return Joined({context.Ex(ex::kMeetingNumber), context.Ex(ex::kDayNumber)});
}

Code Factor28(FactorContext& context) {
  ReadCurrentRun(context);
  const std::string_view track = context.Ex(ex::kTrackCode);
  const std::string_view registered = context.Ex(ex::kRegisteredCount);
  // The track is compared as text, so an unreadable one does not fail here but takes the jumps
  // bands.
  if (track >= "00" && track <= "29") return ByTextBand(registered, kFlatRunnerBands, registered);
  return ByTextBand(registered, kJumpRunnerBands, "14");
}

}  // namespace kvl::factors
