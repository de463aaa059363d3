// What the alternatives that read several of the horse's runs share: race
// dates and day intervals, the scan of the earlier runs and 16-bit counters.
#pragma once

#include <cstdint>
#include <optional>

#include "alternatives/shapes.h"
#include "platform/convert.h"

namespace kvl::alternatives {

// The race date of the record in ExRec: RaceYear / month / day of RaceMonthDay.
std::optional<platform::Date> RaceDate(const Runs& runs);

// The interval from an earlier to a later date as the members take it: the
// value of the last four characters of the decimal text of 10000 + days, so
// the days themselves from 0 to 9999.
std::int32_t DayInterval(const platform::Date& earlier, const platform::Date& later);

// Reads records 1 .. ExRecNo - 1 in record order, abnormal runs included,
// handing each to `visit` while ExRec holds it (false stops with a failure),
// then reads the current run again.
template <typename Visit>
bool ScanEarlierRuns(Runs& runs, Visit visit) {
  for (std::int32_t n = 1; n < runs.number(); ++n) {
    runs.Read(n);
    if (!visit(n)) return false;
  }
  runs.Current();
  return true;
}

// Adds one to a 16-bit counter; passing 32767 is a failure.
inline bool Count16(std::int16_t& counter) {
  if (counter == INT16_MAX) return false;
  ++counter;
  return true;
}

}  // namespace kvl::alternatives
