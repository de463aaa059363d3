#include "factors/earlier_run_factors.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "factors/rules.h"
#include "platform/convert.h"

namespace kvl::factors {

namespace ex = formats::ex;

namespace {

// Character codes compared in order, both bounds included.
bool Between(std::string_view text, std::string_view low, std::string_view high) {
  return text >= low && text <= high;
}

std::string_view Last(std::string_view text, std::size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

// The current run back in ExRec, then the code.
Code Returning(FactorContext& context, std::string code) {
  context.ReadExRec(context.ExRecNo);
  return code;
}

// A field of record n as reading it into ExRec would give it, without the
// copy when the record lies whole in the held file.
std::string_view FieldOfRecord(FactorContext& context, std::int32_t n, records::Field field) {
  const std::size_t from = static_cast<std::size_t>(n - 1) * ex::kLength + field.offset;
  if (n >= 1 && from + field.width <= context.horseFile.size())
    return std::string_view(context.horseFile).substr(from, field.width);
  context.ReadExRec(n);
  return context.Ex(field);
}

// The race date of record n; no value when it is not a calendar date.
std::optional<platform::Date> RecordDate(FactorContext& context, std::int32_t n) {
  context.ReadExRec(n);
  const std::string_view monthDay = context.Ex(ex::kRaceMonthDay);
  return platform::ParseDate(context.Ex(ex::kRaceYear), monthDay.substr(0, 2), Last(monthDay, 2));
}

// Whole weeks, rounded, from record x to record y. The day count goes through
// the last four digits of 10000 plus the days, so only 0 .. 9999 days come
// out as they are.
std::optional<std::int16_t> WeeksBetween(FactorContext& context, std::int32_t x, std::int32_t y) {
  const auto from = RecordDate(context, x);
  if (!from) return std::nullopt;
  const auto to = RecordDate(context, y);
  if (!to) return std::nullopt;
  const std::string shifted = platform::DecimalText(10000 + platform::DaysBetween(*from, *to));
  const auto days = platform::ToInt32(Last(shifted, 4));
  if (!days) return std::nullopt;
  return platform::RoundToInt16(std::floor(*days / 7.0 + 0.5));
}

// 0 for no layoff (under 27 weeks), 1 for 27 .. 51 weeks, 2 for a year or more.
int LayoffClass(std::int16_t weeks) {
  if (weeks == 0 || weeks < 27) return 0;
  return weeks <= 51 ? 1 : 2;
}

}  // namespace

Code Factor03(FactorContext& context) {
  context.ReadExRec(context.ExRecNo);
  const std::string distance(context.Ex(ex::kDistance));
  if (context.ExRecNo == 1) {
    std::string code(context.Ex(ex::kAgeConditionYoungest));
    code += '0';
    code += platform::ValueOf(distance) > 5000 ? '2' : '1';
    return code;
  }
  const auto previous = PreviousRunNumber(context);
  context.ReadExRec(*previous);
  std::string code(context.Ex(ex::kGradeCode));
  const std::string_view track = context.Ex(ex::kTrackCode);
  const std::string_view dataKind = context.Ex(ex::kDataKind);
  if (dataKind == "A" || dataKind == "B")
    code += dataKind;
  else if (Between(track, "00", "22"))
    code += '1';
  else if (track == "23" || track == "24")
    code += '2';
  else
    code += '3';
  const std::string_view previousDistance = context.Ex(ex::kDistance);
  if (previousDistance == distance)
    code += 'D';
  else
    code += platform::ValueOf(distance) > platform::ValueOf(previousDistance) ? '2' : '1';
  return Returning(context, code);
}

Code Factor05(FactorContext& context) {
  context.ReadExRec(context.ExRecNo);
  if (context.ExRecNo == 1) return "00";
  std::int32_t sum = 0;
  for (std::int32_t n = 1; n < context.ExRecNo; ++n) {
    const auto prize = platform::ToInt32(FieldOfRecord(context, n, ex::kWonPrizeMoney));
    if (!prize) return std::nullopt;
    const std::int64_t next = std::int64_t{sum} + *prize;
    if (next < INT32_MIN || next > INT32_MAX) return std::nullopt;
    sum = static_cast<std::int32_t>(next);
  }
  context.ReadExRec(context.ExRecNo);
  if (sum == 0) return "00";
  const auto tenLog = TenLog(sum);
  if (!tenLog) return std::nullopt;
  const auto a = platform::RoundToInt16(*tenLog);
  if (!a) return std::nullopt;
  if (*a == 0) return "00";
  if (*a < 1 || *a > 66) return "66";
  return platform::DecimalText(*a);
}

Code Factor14(FactorContext& context) {
  context.ReadExRec(context.ExRecNo);
  const std::int32_t current = context.ExRecNo;
  const std::string racecourse(context.Ex(ex::kRacecourseCode));
  std::int16_t c = 0, b = 0, a = 0;
  char flag = '2';
  auto gap = [&](std::int32_t x, std::int32_t y, std::int16_t& weeks) {
    const auto w = WeeksBetween(context, x, y);
    if (w) weeks = *w;
    return w.has_value();
  };
  if (current == 2) {
    if (!gap(1, current, c)) return std::nullopt;
  } else if (current == 3) {
    if (!gap(2, current, c) || !gap(1, 2, b)) return std::nullopt;
  } else if (current >= 4) {
    const std::int32_t previous = *PreviousRunNumber(context);
    if (!gap(previous, current, c) || !gap(current - 2, previous, b) || !gap(current - 3, current - 2, a))
      return std::nullopt;
    context.ReadExRec(previous);
    if (context.Ex(ex::kRacecourseCode) == racecourse) flag = '1';
  }
  if (c > 78)
    c = 78;
  else if (c >= 52)
    c = 52;
  else if (c >= 27 && c <= 51)
    c = 27;
  int bClass = 0, aClass = 0;
  if (c >= 1 && c <= 3) {
    bClass = LayoffClass(b);
    aClass = LayoffClass(a);
  }
  // A short rest after a layoff: first the gap before the previous run, then
  // the one before that.
  if (c >= 1 && c <= 3 && bClass != 0) c = static_cast<std::int16_t>(28 + (c - 1) * 2 + (bClass - 1));
  if (c >= 1 && c <= 3 && aClass != 0) c = static_cast<std::int16_t>(34 + (c - 1) * 2 + (aClass - 1));
  std::string code(1, flag);
  if (c == 0)
    code += "1020";
  else
    code += Last(platform::DecimalText(c * 10 + 1000), 4);
  return Returning(context, code);
}

Code Factor15(FactorContext& context) {
  if (!ReadPreviousRun(context)) return "10";
  const std::string_view odds = context.Ex(ex::kWinOdds);
  if (odds == "0000" || odds == "    ") return Returning(context, "10");
  const auto code = TenLog(platform::ValueOf(odds));
  if (!code) return std::nullopt;
  return Returning(context, platform::DecimalText(*code));
}

namespace {

// The two digits of a previous run's time behind the winner, by band; each
// path returns its code.
std::string TimeBehindCode(std::string_view t) {
  if (t == "0000" || t == "    " || t == "+999" || t == "-999" || t == "9999") return "99";
  struct Band {
    std::string_view low, high, code;
  };
  static constexpr Band kBehind[] = {{"-000", "-000", "01"}, {"-001", "-001", "02"}, {"-002", "-002", "03"},
                                     {"-003", "-004", "04"}, {"-005", "-009", "05"}, {"-010", "-998", "06"}};
  for (const Band& b : kBehind)
    if (Between(t, b.low, b.high)) return std::string(b.code);
  if (t == "+000") return "07";
  if (Between(t, "+001", "+050")) {
    // Read by its value, so the factor never fails: "+04x" counts as 4.
    const auto tenths = platform::RoundToInt16(platform::ValueOf(Last(t, 2)));
    std::string code = platform::DecimalText(tenths.value_or(0) + 7);
    if (code.size() < 2) code.insert(code.begin(), '0');
    return code;
  }
  return "99";
}

}  // namespace

Code Factor26(FactorContext& context) {
  if (!ReadPreviousRun(context)) return "0099";
  const std::string_view t = context.Ex(ex::kTimeDifference);
  // A second with no time behind the winner: its margin text is the code.
  if (t == "+000" && context.Ex(ex::kArrivalOrder) == "02")
    return Returning(context, "+" + std::string(context.Ex(ex::kMarginCode)));
  return Returning(context, "00" + TimeBehindCode(t));
}

}  // namespace kvl::factors
