// Records of kinds the set-up download passes over: odds, weather, special
// entrants, schedules and training times. Only their kind, length and line
// end matter; their fields are plausible digits.
#include "kvlgen/calendar.h"
#include "kvlgen/writers.h"

namespace kvlgen {

namespace {

// A record of `length` bytes: kind, data kind, creation date, key, then
// digits from `seed`, then CR LF.
void Plain(std::string& out, std::string_view kind, char dataKind, int madeDays, std::string_view key, int length, std::uint64_t seed) {
  const std::size_t start = out.size();
  out += kind;
  out += dataKind;
  out += YmdText(madeDays);
  out += key;
  Rng rng(seed);
  while (out.size() - start < static_cast<std::size_t>(length - 2)) out += static_cast<char>('0' + rng.Below(10));
  out += "\r\n";
}

}  // namespace

void WriteOdds(const Book& b, int race, std::string& out) {
  const World& w = b.w;
  const int day = w.days[static_cast<std::size_t>(w.races[static_cast<std::size_t>(race)].day)].days;
  Plain(out, "O1", '4', day, RaceKeyText(w, race), 962, Mix(w.seed, 301, static_cast<std::uint64_t>(race)));
}

void WriteWeather(const Book& b, int day, std::string& out) {
  const World& w = b.w;
  const RaceDay& d = w.days[static_cast<std::size_t>(day)];
  std::string key = YmdText(d.days) + std::string(kRacecourses[static_cast<std::size_t>(d.course)].code) + Digits(d.meeting, 2) + Digits(d.dayNumber, 2);
  key += d.weather;
  key += d.turfGoing;
  key += d.dirtGoing;
  Plain(out, "WE", '1', d.days, key, 42, Mix(w.seed, 302, static_cast<std::uint64_t>(day)));
}

void WriteEntrants(const Book& b, int race, std::string& out) {
  const World& w = b.w;
  const int day = w.days[static_cast<std::size_t>(w.races[static_cast<std::size_t>(race)].day)].days;
  Plain(out, "TK", '1', day - 14, RaceKeyText(w, race), 21657, Mix(w.seed, 303, static_cast<std::uint64_t>(race)));
}

void WriteSchedule(const Book& b, int day, std::string& out) {
  const World& w = b.w;
  const RaceDay& d = w.days[static_cast<std::size_t>(day)];
  const std::string key = YmdText(d.days) + std::string(kRacecourses[static_cast<std::size_t>(d.course)].code) + Digits(d.meeting, 2) + Digits(d.dayNumber, 2);
  Plain(out, "YS", '1', d.days - 60, key, 382, Mix(w.seed, 304, static_cast<std::uint64_t>(day)));
}

void WriteTraining(const Book& b, int horse, int n, std::string& out) {
  const World& w = b.w;
  const Horse& h = w.horses[static_cast<std::size_t>(horse)];
  const int day = h.careerStart + 7 * n;
  Plain(out, "HC", '1', day, HorseId(w, h.foal), 60, Mix(w.seed, 305, static_cast<std::uint64_t>(horse) * 16 + static_cast<std::uint64_t>(n)));
}

}  // namespace kvlgen
