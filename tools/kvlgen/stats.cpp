// What the horse, people, breeder and owner records say about the entries.
#include <algorithm>

#include "kvlgen/calendar.h"
#include "kvlgen/world.h"

namespace kvlgen {

namespace {

const Race& RaceOf(const World& w, const Entry& e) { return w.races[static_cast<std::size_t>(e.race)]; }
const RaceDay& DayOf(const World& w, const Race& r) { return w.days[static_cast<std::size_t>(r.day)]; }

// The place must not be negative: the cast would turn -1 into a huge index, so callers drop
// entries without a place first.
void Count(Placings& p, int place) { ++p.n[static_cast<std::size_t>(place)]; }

// Files one placed start in the tables of a single period. Turf and jump races share the even slot
// of a racecourse and dirt takes the odd one, so dirt at course 4 lands in slot 9. Distances count
// flat races only, turf from slot 0 and dirt from slot 3, and unlike in StatsOf they include
// courses outside the central ones. Prizes go to money 0 (flat) and 1 (jumps), added money to 2
// and 3.
void AddRun(PeriodResults& pr, const World& w, const Entry& e, int place) {
  const Race& r = RaceOf(w, e);
  const RaceDay& d = DayOf(w, r);
  const bool jump = r.surface == Surface::kJumps;
  Count(jump ? pr.jump : pr.flat, place);
  if (d.course < kCentralCourses) Count(pr.byRacecourse[static_cast<std::size_t>(2 * d.course + (r.surface == Surface::kDirt ? 1 : 0))], place);
  if (!jump) Count(pr.byDistance[static_cast<std::size_t>((r.surface == Surface::kDirt ? 3 : 0) + DistanceBand(r.distance))], place);
  pr.money[jump ? 1 : 0] += e.prize;
  pr.money[jump ? 3 : 2] += e.added;
}

// Starts before the delivery's first year, spread like a long career:
// mostly dirt, about a third in the first three places.
void AddCareerBefore(PeriodResults& career, int starts) {
  constexpr std::array<int, 6> kShare{80, 80, 80, 70, 70, 620};
  const int turf = starts * 2 / 5, dirt = starts - turf;
  for (std::size_t k = 0; k < 6; ++k) {
    // Both divisions round down, so the places can add up to less than starts: 100 starts split
    // into 40 turf and 60 dirt, of which 37 and 57 are counted. Adding the same t and d to all
    // three tables keeps their sums equal.
    const int t = turf * kShare[k] / 1000, d = dirt * kShare[k] / 1000;
    career.flat.n[k] += t + d;
    career.byDistance[1].n[k] += t;
    career.byDistance[4].n[k] += d;
    career.byRacecourse[8].n[k] += t;
    career.byRacecourse[9].n[k] += d;
  }
  career.money[0] += 2000LL * starts + 7;
}

}  // namespace

// The entries argument cuts the career to the first runs in byHorse order, so a record can show an
// earlier state; EntriesBefore yields such a number. Entries without a place count in registered
// and nowhere else.
HorseStats StatsOf(const World& w, int horse, int entries) {
  HorseStats s;
  const Horse& h = w.horses[static_cast<std::size_t>(horse)];
  const int n = std::min(entries, h.entryCount);
  s.registered = n;
  for (int k = 0; k < n; ++k) {
    const Entry& e = w.entries[static_cast<std::size_t>(w.byHorse[static_cast<std::size_t>(h.firstEntry + k)])];
    const int place = PlaceOf(e);
    if (place < 0) continue;
    const Race& r = RaceOf(w, e);
    const RaceDay& d = DayOf(w, r);
    const bool jump = r.surface == Surface::kJumps;
    Count(s.all, place);
    if (d.course < kCentralCourses) {
      Count(s.central, place);
      Count(s.byTrack[static_cast<std::size_t>(r.trackKind)], place);
      // Each surface has four slots, one per going '1' to '4': dirt with going '3' gives 4 * 1 + 2
      // = 6. Jump races read the turf going but fill slots 8 to 11.
      const int going = (r.surface == Surface::kDirt ? d.dirtGoing : d.turfGoing) - '1';
      const int surface = r.surface == Surface::kTurf ? 0 : r.surface == Surface::kDirt ? 1 : 2;
      Count(s.byGoing[static_cast<std::size_t>(4 * surface + going)], place);
      if (!jump) Count(s.byDistance[static_cast<std::size_t>((r.surface == Surface::kDirt ? 3 : 0) + DistanceBand(r.distance))], place);
    }
    if (e.style >= 1 && e.style <= 4) ++s.styles[static_cast<std::size_t>(e.style - 1)];
    const long long earned = e.final == 1 ? e.prize : e.final == 2 ? e.prize / 2 : 0;
    (jump ? s.jumpMain : s.flatMain) += e.prize;
    (jump ? s.jumpAdded : s.flatAdded) += e.added;
    (jump ? s.jumpEarned : s.flatEarned) += earned;
  }
  return s;
}

void SumResults(World& w) {
  w.jockeyResults.assign(w.jockeys.size(), PersonResults{});
  w.trainerResults.assign(w.trainers.size(), PersonResults{});
  w.breederTotals.assign(w.breeders.size(), {});
  w.ownerTotals.assign(static_cast<std::size_t>(w.owners), {});
  for (std::size_t i = 0; i < w.entries.size(); ++i) {
    const Entry& e = w.entries[i];
    const int place = PlaceOf(e);
    const Race& r = RaceOf(w, e);
    const int year = YmdOf(DayOf(w, r).days).year;
    const Horse& h = w.horses[static_cast<std::size_t>(e.horse)];
    const bool jump = r.surface == Surface::kJumps;
    for (PersonResults* pr : {&w.jockeyResults[static_cast<std::size_t>(e.jockey)], &w.trainerResults[static_cast<std::size_t>(h.trainer)]}) {
      if (place < 0) continue;
      // Period 2 takes the whole career, 0 the last race year and 1 the year before it.
      AddRun(pr->period[2], w, e, place);
      if (year == kLastRaceYear) AddRun(pr->period[0], w, e, place);
      if (year == kLastRaceYear - 1) AddRun(pr->period[1], w, e, place);
      int& ride = pr->firstRide[jump ? 1 : 0];
      // A negative value means none yet, so the earliest index in w.entries order stays.
      if (ride < 0) ride = static_cast<int>(i);
      if (e.final == 1) {
        int& win = pr->firstWin[jump ? 1 : 0];
        if (win < 0) win = static_cast<int>(i);
        if (r.grade == 'A' || r.grade == 'B' || r.grade == 'C') {
          // Newest first, the oldest drops out: wins at entries 5, 9, 20 and 31 leave 31, 20, 9.
          pr->gradedWins = {static_cast<int>(i), pr->gradedWins[0], pr->gradedWins[1]};
        }
      }
    }
    // The continue above only leaves the loop over jockey and trainer, so the entry needs this
    // second test.
    if (place < 0) continue;
    const int breeder = w.foals[static_cast<std::size_t>(h.foal)].breeder;
    for (std::array<Totals, 2>* t : {&w.breederTotals[static_cast<std::size_t>(breeder)], &w.ownerTotals[static_cast<std::size_t>(h.owner)]}) {
      for (int block = 0; block < 2; ++block) {
        // Block 0 holds the last race year alone, block 1 all years.
        if (block == 0 && year != kLastRaceYear) continue;
        Totals& x = (*t)[static_cast<std::size_t>(block)];
        x.main += e.prize;
        x.added += e.added;
        Count(x.placings, place);
      }
    }
  }
  for (std::size_t j = 0; j < w.jockeys.size(); ++j) AddCareerBefore(w.jockeyResults[j].period[2], w.jockeys[j].careerExtra);
  for (std::size_t t = 0; t < w.trainers.size(); ++t) AddCareerBefore(w.trainerResults[t].period[2], w.trainers[t].careerExtra);
}

}  // namespace kvlgen
