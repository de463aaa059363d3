// Civil dates as day numbers, so that race days, rests and careers are plain
// integer arithmetic.
#pragma once

namespace kvlgen {

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int DaysOf(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr Ymd YmdOf(int days) {
  days += 719468;
  const int era = (days >= 0 ? days : days - 146096) / 146097;
  const int doe = days - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  return Ymd{yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// 0 = Sunday .. 6 = Saturday.
constexpr int WeekdayOf(int days) { return ((days % 7) + 11) % 7; }

static_assert(DaysOf(1970, 1, 1) == 0 && WeekdayOf(0) == 4);
static_assert(WeekdayOf(DaysOf(2005, 4, 16)) == 6 && YmdOf(DaysOf(2016, 2, 29)).day == 29);

}  // namespace kvlgen
