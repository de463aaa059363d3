// Who runs in which race and with what result: ready horses by birth year,
// riders, the result of each race, and the races and entries delivered more
// than once.
#include <algorithm>
#include <queue>

#include "kvlgen/calendar.h"
#include "kvlgen/rng.h"
#include "kvlgen/world.h"

namespace kvlgen {

namespace {

enum : std::uint64_t { kRunPhase = 203, kRacePhase };

// Birth years that may run in a race of this type in `year`.
void AgeRange(int raceType, int year, int& from, int& to) {
  switch (raceType) {
    case 11: from = to = year - 2; return;
    case 12: from = to = year - 3; return;
    case 14:
    case 19: from = year - 9; to = year - 4; return;
    default: from = year - 9; to = year - 3; return;
  }
}

// Standard frames: with more than eight runners the last frames take two or
// three horses.
int BracketOf(int number, int runners) {
  if (runners <= 8) return number;
  const int base = runners / 8, extra = runners % 8;
  int first = 1;
  for (int b = 1; b <= 8; ++b) {
    const int size = base + (b > 8 - extra ? 1 : 0);
    if (number < first + size) return b;
    first += size;
  }
  return 8;
}

constexpr std::array<int, 18> kOddsByFavour{25, 45, 65, 90, 120, 160, 210, 270, 350, 450, 600, 800, 1000, 1300, 1700, 2200, 3000, 4000};

// Speed of the winner in centimetres a second.
int WinnerSpeed(const Race& r, const RaceDay& day) {
  const int going = day.turfGoing - '1';
  int v = 0;
  switch (r.surface) {
    case Surface::kTurf: v = 1690 - 12 * going; break;
    case Surface::kDirt: v = 1610 + 6 * (day.dirtGoing - '1'); break;
    case Surface::kJumps: v = 1390 - 12 * going; break;
  }
  return v - (r.distance - 1200) / 30 + (r.cls > 0 ? 4 * r.cls : 0);
}

int BirthYearOf(const World& w, int horse) {
  return YmdOf(w.foals[static_cast<std::size_t>(w.horses[static_cast<std::size_t>(horse)].foal)].birthDays).year;
}

// Horses ready to run, by birth year; a horse that ran rests a few weeks,
// one whose career is over or whose runs are used up leaves for good.
class ReadyHorses {
 public:
  explicit ReadyHorses(const World& w) : w_(w), pools_(kLastFoalYear - kFirstFoalYear + 1), slot_(w.horses.size(), -1), runsLeft_(w.horses.size()) {
    for (std::size_t h = 0; h < w.horses.size(); ++h) {
      runsLeft_[h] = w.horses[h].plannedRuns;
      byStart_.push_back(static_cast<int>(h));
    }
    std::sort(byStart_.begin(), byStart_.end(), [&w](int a, int b) {
      const int x = w.horses[static_cast<std::size_t>(a)].careerStart, y = w.horses[static_cast<std::size_t>(b)].careerStart;
      return x != y ? x < y : a < b;
    });
  }

  // Brings in the horses whose career has begun and whose rest is over.
  void Open(int days) {
    while (next_ < byStart_.size() && w_.horses[static_cast<std::size_t>(byStart_[next_])].careerStart <= days) {
      const int h = byStart_[next_++];
      if (runsLeft_[static_cast<std::size_t>(h)] > 0) Join(h);
    }
    while (!resting_.empty() && resting_.top().first <= days) {
      const int h = resting_.top().second;
      resting_.pop();
      if (runsLeft_[static_cast<std::size_t>(h)] > 0 && w_.horses[static_cast<std::size_t>(h)].careerEnd >= days) Join(h);
    }
  }

  // A ready horse born in [from, to], taken out of the pool; -1 when none.
  int Take(Rng& rng, int from, int to, int days) {
    from = std::max(from, kFirstFoalYear);
    to = std::min(to, kLastFoalYear);
    while (true) {
      long long available = 0;
      for (int y = from; y <= to; ++y) available += static_cast<long long>(Pool(y).size());
      if (available == 0) return -1;
      long long pick = static_cast<long long>(rng.Next() % static_cast<std::uint64_t>(available));
      int h = -1;
      for (int y = from; y <= to && h < 0; ++y) {
        if (pick < static_cast<long long>(Pool(y).size())) h = Pool(y)[static_cast<std::size_t>(pick)];
        pick -= static_cast<long long>(Pool(y).size());
      }
      Leave(h);
      if (w_.horses[static_cast<std::size_t>(h)].careerEnd >= days) return h;  // else retired
    }
  }

  void Ran(int h, int readyAgain) {
    --runsLeft_[static_cast<std::size_t>(h)];
    resting_.push({readyAgain, h});
  }

 private:
  std::vector<int>& Pool(int year) { return pools_[static_cast<std::size_t>(year - kFirstFoalYear)]; }
  void Join(int h) {
    auto& pool = Pool(BirthYearOf(w_, h));
    slot_[static_cast<std::size_t>(h)] = static_cast<int>(pool.size());
    pool.push_back(h);
  }
  void Leave(int h) {
    auto& pool = Pool(BirthYearOf(w_, h));
    const int at = slot_[static_cast<std::size_t>(h)];
    const int last = pool.back();
    pool[static_cast<std::size_t>(at)] = last;
    slot_[static_cast<std::size_t>(last)] = at;
    pool.pop_back();
    slot_[static_cast<std::size_t>(h)] = -1;
  }

  const World& w_;
  std::vector<std::vector<int>> pools_;
  std::vector<int> slot_, runsLeft_, byStart_;
  std::size_t next_ = 0;
  using Rest = std::pair<int, int>;  // ready again on, horse
  std::priority_queue<Rest, std::vector<Rest>, std::greater<>> resting_;
};

// Who rides: usually the horse's own jockey, else one weighted by how much
// they ride, qualified for the race, not yet in it, and riding at no other
// course that day.
class Riders {
 public:
  explicit Riders(const World& w) : w_(w), day_(w.jockeys.size(), -1), course_(w.jockeys.size(), -1) {
    sum_.push_back(0);
    for (const Jockey& j : w.jockeys) sum_.push_back(sum_.back() + j.weight);
  }

  int Choose(Rng& rng, const Horse& horse, const Race& r, int dayIndex, int course, const std::vector<int>& inRace) {
    const bool central = kRacecourses[static_cast<std::size_t>(course)].central;
    auto fits = [&](int j) {
      const Jockey& jo = w_.jockeys[static_cast<std::size_t>(j)];
      if (std::find(inRace.begin(), inRace.end(), j) != inRace.end()) return false;
      if (r.surface == Surface::kJumps ? jo.qualification == '2' : jo.qualification == '3') return false;
      if (jo.eastWest == '3' && central) return false;
      return day_[static_cast<std::size_t>(j)] != dayIndex || course_[static_cast<std::size_t>(j)] == course;
    };
    int jockey = -1;
    if (rng.PerMille(600) && fits(horse.jockey)) jockey = horse.jockey;
    for (int tries = 0; jockey < 0 && tries < 40; ++tries) {
      const long long x = static_cast<long long>(rng.Next() % static_cast<std::uint64_t>(sum_.back()));
      const int j = static_cast<int>(std::upper_bound(sum_.begin(), sum_.end(), x) - sum_.begin()) - 1;
      if (fits(j)) jockey = j;
    }
    // Few jockeys for a large field: anyone not yet in the race.
    for (int j = 0; jockey < 0 && j < static_cast<int>(w_.jockeys.size()); ++j)
      if (std::find(inRace.begin(), inRace.end(), j) == inRace.end()) jockey = j;
    if (jockey < 0) jockey = 0;
    day_[static_cast<std::size_t>(jockey)] = dayIndex;
    course_[static_cast<std::size_t>(jockey)] = course;
    return jockey;
  }

 private:
  const World& w_;
  std::vector<long long> sum_;
  std::vector<int> day_, course_;
};

// The result of one race for its entries, in saddle-cloth order: finishing
// order by ability, liking for the surface and luck; times and margins;
// a dead heat or a horse placed lower now and then; corner positions by
// running style; odds; prize money.
void Decide(Rng& rng, const World& w, Race& r, const RaceDay& day, std::vector<Entry>& es) {
  const int n = static_cast<int>(es.size());
  using Ranked = std::pair<double, int>;
  auto best = [](const Ranked& a, const Ranked& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; };
  std::vector<Ranked> score, market;
  for (int k = 0; k < n; ++k) {
    const Entry& e = es[static_cast<std::size_t>(k)];
    const Horse& horse = w.horses[static_cast<std::size_t>(e.horse)];
    if (!Started(e)) continue;
    market.push_back({horse.ability + 0.5 * rng.Normal(), k});
    if (e.abnormality == '4') continue;  // did not finish
    score.push_back({horse.ability + (horse.prefers == r.surface ? 0.4 : 0.0) + 0.9 * rng.Normal(), k});
  }
  std::sort(score.begin(), score.end(), best);
  std::sort(market.begin(), market.end(), best);
  auto entry = [&](const std::vector<Ranked>& order, int p) -> Entry& { return es[static_cast<std::size_t>(order[static_cast<std::size_t>(p)].second)]; };

  const int finishers = static_cast<int>(score.size());
  r.finishers = finishers;
  const int winner = r.distance * 1000 / WinnerSpeed(r, day) + rng.Below(11) - 5;
  r.winnerTime = winner;
  bool deadHeat = false;
  int time = winner;
  for (int p = 0; p < finishers; ++p) {
    Entry& e = entry(score, p);
    int gap = 0;
    if (p > 0) {
      const int g = rng.Below(100);
      gap = g < 12 ? 0 : g < 35 ? 1 : g < 55 ? 2 : g < 80 ? 3 + rng.Below(3) : 6 + rng.Below(10);
      if (p == 1 && rng.PerMille(15)) {
        gap = 0;
        deadHeat = true;
      }
    }
    time += gap;
    e.time = static_cast<std::uint16_t>(time);
    e.arrival = e.final = static_cast<std::uint8_t>(p + 1);
    e.margin = p == 0 ? 255 : static_cast<std::uint8_t>(std::min<int>(gap, static_cast<int>(kMarginCodes.size()) - 1));
    e.behind = static_cast<std::int16_t>(time - winner);
    const int base = r.surface == Surface::kTurf ? 345 : r.surface == Surface::kDirt ? 375 : 135;
    const int ability = static_cast<int>(4 * w.horses[static_cast<std::size_t>(e.horse)].ability);
    e.last3f = static_cast<std::uint16_t>(std::max(100, base + rng.Below(25) - 12 + gap / 2 - ability));
    e.last4f = static_cast<std::uint16_t>(e.last3f + 115 + rng.Below(10));
  }
  if (finishers >= 2) {
    // The winner's time difference is its lead, with a minus sign.
    Entry& first = entry(score, 0);
    Entry& second = entry(score, 1);
    first.behind = static_cast<std::int16_t>(-(second.time - first.time));
    if (deadHeat) {
      first.deadHeat = second.deadHeat = true;
      second.final = 1;
    }
  }
  // A horse placed lower after the race drops two places; the two behind it
  // move up.
  for (int p = 0; p + 2 < finishers && !deadHeat; ++p) {
    Entry& e = entry(score, p);
    if (e.abnormality != '7') continue;
    e.final = static_cast<std::uint8_t>(p + 3);
    entry(score, p + 1).final = static_cast<std::uint8_t>(p + 1);
    entry(score, p + 2).final = static_cast<std::uint8_t>(p + 2);
    break;
  }
  for (Entry& e : es)
    if (e.abnormality == '7' && e.final == e.arrival) e.abnormality = '0';

  const int corners = r.track == kTurfStraight.code || r.track == kDirtStraight.code ? 0 : r.surface == Surface::kJumps || r.distance >= 1700 ? 4 : 2;
  for (int c = 4 - corners; c < 4; ++c) {
    std::vector<Ranked> at;
    const double blend = (c + 1) / 5.0;
    for (int k = 0; k < n; ++k) {
      const Entry& e = es[static_cast<std::size_t>(k)];
      if (!Started(e)) continue;
      const double finish = e.arrival == 0 ? n : e.arrival;
      const double style = w.horses[static_cast<std::size_t>(e.horse)].style * n / 4.0;
      at.push_back({-((1 - blend) * style + blend * finish + rng.Normal()), k});
    }
    std::sort(at.begin(), at.end(), best);
    for (std::size_t p = 0; p < at.size(); ++p) es[static_cast<std::size_t>(at[p].second)].corners[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(p + 1);
  }
  for (std::size_t p = 0; p < market.size(); ++p) {
    Entry& e = entry(market, static_cast<int>(p));
    e.popularity = static_cast<std::uint8_t>(p + 1);
    const int base = kOddsByFavour[std::min(p, kOddsByFavour.size() - 1)];
    e.odds = static_cast<std::uint16_t>(std::min(9999, base * (80 + rng.Below(40)) / 100));
    e.style = w.horses[static_cast<std::size_t>(e.horse)].style;
  }
  const bool added = r.grade != ' ' || r.cls == kOpenClass;
  for (Entry& e : es) {
    if (e.final >= 1 && e.final <= 5) e.prize = Share(r.firstPrize, kPlaceShares[static_cast<std::size_t>(e.final - 1)]);
    if (e.final >= 1 && e.final <= 3 && added) e.added = Share(r.firstPrize / 5, kAddedShares[static_cast<std::size_t>(e.final - 1)]);
  }
}

// How many of our horses a race gets.
int FieldWanted(Rng& rng, const Race& r, const Racecourse& course) {
  if (course.abroad) return rng.Between(1, 3);
  if (!course.central) return rng.Between(3, 6);
  if (r.surface == Surface::kJumps) return rng.Between(8, 14);
  return 18 - rng.Below(3) - rng.Below(4);
}

// Races delivered more than once: before the race, corrected, deleted; and
// entries first delivered under another horse's id, one whose id sorts
// before the right one, one after, and a few more.
void MarkRepeats(World& w) {
  Rng rng(Mix(w.seed, kRacePhase, 1));
  int central = 0;
  for (Race& r : w.races) {
    if (!kRacecourses[static_cast<std::size_t>(w.days[static_cast<std::size_t>(r.day)].course)].central || r.entryCount == 0) continue;
    r.preview = central % 10 == 3 || rng.PerMille(60);
    r.corrected = central % 37 == 5 || rng.PerMille(15);
    r.deleted = central % 211 == 17;
    ++central;
  }
  int made = 0;
  for (Race& r : w.races) {
    if (r.entryCount < 2 || !(made < 2 ? rng.PerMille(60) : rng.PerMille(5))) continue;
    const int e = r.firstEntry + rng.Below(r.entryCount);
    const int right = w.entries[static_cast<std::size_t>(e)].horse;
    const int horses = static_cast<int>(w.horses.size());
    const int other = made == 0 ? rng.Below(std::max(1, right)) : right + 1 + rng.Below(std::max(1, horses - right - 1));
    if (other == right || other < 0 || other >= horses) continue;
    // The other horse must not run that day, or the two would share a key.
    const int date = w.days[static_cast<std::size_t>(r.day)].days;
    bool busy = false;
    const Horse& oh = w.horses[static_cast<std::size_t>(other)];
    for (int k = 0; k < oh.entryCount; ++k) {
      const Entry& x = w.entries[static_cast<std::size_t>(w.byHorse[static_cast<std::size_t>(oh.firstEntry + k)])];
      busy = busy || w.days[static_cast<std::size_t>(w.races[static_cast<std::size_t>(x.race)].day)].days == date;
    }
    if (busy) continue;
    r.wrongHorseEntry = e;
    r.wrongHorse = other;
    ++made;
  }
}

}  // namespace

void RunRaces(World& w) {
  Rng rng(Mix(w.seed, kRunPhase, 0));
  ReadyHorses ready(w);
  Riders riders(w);
  std::vector<int> bodyWeight(w.horses.size(), 0);
  std::vector<int> runners, usedToday, inRace;
  std::vector<Entry> es;
  for (std::size_t di = 0; di < w.days.size(); ++di) {
    const RaceDay& day = w.days[di];
    const Racecourse& course = kRacecourses[static_cast<std::size_t>(day.course)];
    ready.Open(day.days);
    usedToday.clear();
    const int year = YmdOf(day.days).year;
    for (int ri = day.firstRace; ri < day.firstRace + day.raceCount; ++ri) {
      Race& r = w.races[static_cast<std::size_t>(ri)];
      const int want = FieldWanted(rng, r, course);
      int from = 0, to = 0;
      AgeRange(r.raceType, year, from, to);
      runners.clear();
      while (static_cast<int>(runners.size()) < want) {
        const int h = ready.Take(rng, from, to, day.days);
        if (h < 0) break;
        runners.push_back(h);
        usedToday.push_back(h);
      }
      // Saddle-cloth numbers in a random order.
      for (std::size_t k = runners.size(); k > 1; --k) std::swap(runners[k - 1], runners[static_cast<std::size_t>(rng.Below(static_cast<int>(k)))]);
      const int n = static_cast<int>(runners.size());
      r.firstEntry = static_cast<int>(w.entries.size());
      r.entryCount = n;
      // Abroad and at the local courses most of the field are not ours.
      r.fieldSize = course.abroad ? std::max(n, rng.Between(8, 16)) : !course.central ? std::max(n, rng.Between(9, 12)) : n;

      es.assign(static_cast<std::size_t>(n), Entry{});
      inRace.clear();
      for (int k = 0; k < n; ++k) {
        Entry& e = es[static_cast<std::size_t>(k)];
        const int h = runners[static_cast<std::size_t>(k)];
        const Horse& horse = w.horses[static_cast<std::size_t>(h)];
        e.race = ri;
        e.horse = h;
        e.horseNumber = static_cast<std::uint8_t>(k + 1);
        e.bracket = static_cast<std::uint8_t>(BracketOf(k + 1, n));
        e.age = static_cast<std::uint8_t>(year - BirthYearOf(w, h));
        if (!course.abroad) {
          int roll = rng.Below(10000);
          for (const Abnormality& a : kAbnormalities) {
            if (roll < a.perTenThousand) {
              e.abnormality = a.code;
              break;
            }
            roll -= a.perTenThousand;
          }
        }
        e.jockey = riders.Choose(rng, horse, r, static_cast<int>(di), day.course, inRace);
        inRace.push_back(e.jockey);
        const bool filly = w.foals[static_cast<std::size_t>(horse.foal)].sex == '2';
        e.weightCarried = static_cast<std::uint16_t>((e.age <= 2 ? 540 : e.age == 3 ? 560 : 570) - (filly ? 20 : 0) + 10 * (rng.Below(5) - 2));
        int& bw = bodyWeight[static_cast<std::size_t>(h)];
        const int before = bw;
        bw = before == 0 ? 420 + rng.Below(100) : std::clamp(before + 2 * (rng.Below(9) - 4), 380, 560);
        e.bodyWeight = static_cast<std::uint16_t>(bw);
        e.weightChange = static_cast<std::int8_t>(before == 0 ? 0 : bw - before);
        e.blinker = rng.PerMille(50);
      }
      Decide(rng, w, r, day, es);
      w.entries.insert(w.entries.end(), es.begin(), es.end());
    }
    for (int h : usedToday) ready.Ran(h, day.days + 14 + rng.Below(42));
  }
  w.lastDays = w.days.empty() ? DaysOf(kLastRaceYear, 12, 31) : w.days.back().days + 1;

  // Entries grouped by horse, each horse's in race order.
  std::vector<int> count(w.horses.size() + 1, 0);
  for (const Entry& e : w.entries) ++count[static_cast<std::size_t>(e.horse) + 1];
  for (std::size_t h = 0; h < w.horses.size(); ++h) {
    count[h + 1] += count[h];
    w.horses[h].firstEntry = count[h];
    w.horses[h].entryCount = count[h + 1] - count[h];
  }
  w.byHorse.assign(w.entries.size(), 0);
  for (std::size_t i = 0; i < w.entries.size(); ++i) w.byHorse[static_cast<std::size_t>(count[static_cast<std::size_t>(w.entries[i].horse)]++)] = static_cast<int>(i);
  MarkRepeats(w);
}

}  // namespace kvlgen
