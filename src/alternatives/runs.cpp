/*
 * Takes the race date from the record ExRec holds and cuts a day count to its last four digits: 35
 * days make 10035, whose tail "0035" is 35.
 */
#include "alternatives/runs.h"

namespace kvl::alternatives {

namespace ex = formats::ex;

std::optional<platform::Date> RaceDate(const Runs& runs) {
  const std::string_view monthDay = runs[ex::kRaceMonthDay];
  return platform::ParseDate(runs[ex::kRaceYear], monthDay.substr(0, 2), monthDay.substr(2, 2));
}

std::int32_t DayInterval(const platform::Date& earlier, const platform::Date& later) {
  const std::int64_t days = platform::DaysBetween(earlier, later);
  return static_cast<std::int32_t>(platform::ValueOf(Last(platform::DecimalText(10000 + days), 4)));
}

}  // namespace kvl::alternatives
