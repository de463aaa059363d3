/*
 * Generates people, breeding horses, foals, race horses and sales from a seed and turns entity
 * indices into delivered identifiers. BuildWorld runs the phases in a fixed order, because later
 * ones pick from the vectors that earlier ones filled. Each phase defined here has its own random
 * stream, mixed from the world seed and a phase tag, so an extra draw in one does not shift the
 * stream of another. Entities refer to each other by vector index, with -1 for an unknown parent,
 * so the vectors must keep their order once built.
 */
#include "kvlgen/world.h"

#include <algorithm>
#include <numeric>

#include "kvlgen/calendar.h"
#include "kvlgen/record.h"
#include "kvlgen/rng.h"

namespace kvlgen {

namespace {

// Stream tags of the build phases.
enum : std::uint64_t { kPeoplePhase = 101, kBreedingPhase, kFoalPhase, kSalePhase };

// A heavy-tailed weight: a few entities get most of the rides, the offspring
// or the horses.
int HeavyWeight(Rng& rng, int top) {
  // The weight falls steeply as u grows: with top 2000, a draw of 0 gives 2001, 0.5 gives 1 + 2000
  // / 51 = 40, and one near 1 gives 10. It is at least 1, so the entity can still be picked.
  const double u = rng.Unit();
  return 1 + static_cast<int>(top / (1.0 + 200.0 * u * u));
}

// Entities of one kind sorted by birth year, with running sums of their
// weights, for picking a parent born within a range of years.
class YearPicker {
 public:
  // Years must arrive in non-decreasing order, since Pick searches year_ by bisection and nothing
  // sorts it. sum_ starts with a 0 and stays one longer than index_: sum_[i] is the weight of the
  // items before item i.
  void Add(int index, int year, int weight) {
    index_.push_back(index);
    year_.push_back(year);
    sum_.push_back(sum_.back() + weight);
  }

  // -1 when no one was born in [from, to].
  int Pick(Rng& rng, int from, int to) const {
    // Items lo up to but not including hi were born in the range. For years 1900, 1900, 1903 and
    // the range 1901 to 1903, lo is 2 and hi is 3.
    const auto lo = static_cast<std::size_t>(std::lower_bound(year_.begin(), year_.end(), from) - year_.begin());
    const auto hi = static_cast<std::size_t>(std::upper_bound(year_.begin(), year_.end(), to) - year_.begin());
    // An empty range returns before drawing, so it uses up nothing of the stream.
    if (lo >= hi) return -1;
    const long long total = sum_[hi] - sum_[lo];
    const long long r = sum_[lo] + static_cast<long long>(rng.Next() % static_cast<std::uint64_t>(total));
    // The chosen item is the one before the first running sum above r. Weights 2, 3, 5 give sums
    // 0, 2, 5, 10; r = 4 stops at the 5 in position 2, hence item 1. The search includes sum_[hi],
    // which is above r, so it always finds a place.
    const auto at = static_cast<std::size_t>(std::upper_bound(sum_.begin() + static_cast<long>(lo), sum_.begin() + static_cast<long>(hi) + 1, r) -
                                             sum_.begin()) - 1;
    return index_[at];
  }

 private:
  std::vector<int> index_;
  std::vector<int> year_;
  std::vector<long long> sum_{0};
};

// Running sums of weights for picking among a fixed set.
class WeightPicker {
 public:
  explicit WeightPicker(const std::vector<int>& weights) {
    sum_.push_back(0);
    for (int w : weights) sum_.push_back(sum_.back() + w);
  }
  int Pick(Rng& rng) const {
    // An item of weight 0 is never picked: weights 4, 0, 6 give sums 0, 4, 4, 10, and r = 4 passes
    // both fours to land on item 2. The weights must not all be 0, as their total is the divisor.
    const long long r = static_cast<long long>(rng.Next() % static_cast<std::uint64_t>(sum_.back()));
    return static_cast<int>(std::upper_bound(sum_.begin(), sum_.end(), r) - sum_.begin()) - 1;
  }

 private:
  std::vector<long long> sum_;
};

// Stallions and mares by birth year, for choosing parents.
struct Parents {
  YearPicker stallions, mares;
  void Add(const BreedingHorse& h, int index) { (h.sex == '1' ? stallions : mares).Add(index, h.birthYear, h.weight); }
};

}  // namespace

// The result indexes Placings::n. A starter whose final is 0 counts as unplaced, like one in sixth
// place or lower.
int PlaceOf(const Entry& e) {
  if (!Started(e)) return -1;
  if (e.final >= 1 && e.final <= 5) return e.final - 1;
  return 5;
}

bool Started(const Entry& e) { return e.abnormality != '1' && e.abnormality != '2' && e.abnormality != '3'; }

int DistanceBand(int metres) { return metres <= kShortBandTop ? 0 : metres <= kMiddleBandTop ? 1 : 2; }

// The serial restarts each birth year, so the year is needed to make the identifier unique: serial
// 7 of 2015 gives 2015100007.
std::string HorseId(const World& w, int foal) {
  const Foal& f = w.foals[static_cast<std::size_t>(foal)];
  return Digits(YmdOf(f.birthDays).year, 4) + Digits(100000 + f.serial, 6);
}

std::string BreedingNumber(int b) {
  if (b < 0) return "0000000000";
  // Characters 4 and 5 are dropped when stored; they vary so that a wrong
  // narrowing shows, and the eight kept characters stay unique.
  return "1" + Digits(b / 100000, 2) + Digits(10 + (b * 37 + 11) % 89, 2) + Digits(b % 100000, 5);
}

// Needs a real index; unlike BreedingNumber it has no case for -1. Horses born before 1975 get ten
// blanks.
std::string BreedingHorseId(const World& w, int b) {
  const BreedingHorse& h = w.breeding[static_cast<std::size_t>(b)];
  if (h.birthYear < 1975) return std::string(10, ' ');
  return Digits(h.birthYear, 4) + (h.imported ? "4" : "3") + Digits(b % 100000, 5);
}

std::string JockeyCode(int j) { return Digits(1001 + j, 5); }
std::string TrainerCode(int t) { return Digits(5001 + t, 5); }
std::string OwnerCode(int o) { return Digits(200001 + o, 6); }
std::string BreederCode(int b) { return Digits(300001 + b, 6) + Digits((b * 13 + 7) % 100, 2); }

// An unknown parent makes everything behind it -1, because both lookups pass -1 through.
std::array<int, 14> Ancestors(const World& w, int foal) {
  auto sire = [&w](int b) { return b < 0 ? -1 : w.breeding[static_cast<std::size_t>(b)].sire; };
  auto dam = [&w](int b) { return b < 0 ? -1 : w.breeding[static_cast<std::size_t>(b)].dam; };
  const Foal& f = w.foals[static_cast<std::size_t>(foal)];
  const int s = f.sire, d = f.dam;
  const int ss = sire(s), sd = dam(s), ds = sire(d), dd = dam(d);
  return {s, d, ss, sd, ds, dd, sire(ss), dam(ss), sire(sd), dam(sd), sire(ds), dam(ds), sire(dd), dam(dd)};
}

void BuildPeople(World& w) {
  Rng rng(Mix(w.seed, kPeoplePhase, 0));
  const Counts& c = w.counts;
  w.trainers.resize(static_cast<std::size_t>(c.trainers));
  for (std::size_t t = 0; t < w.trainers.size(); ++t) {
    Trainer& tr = w.trainers[t];
    const int born = rng.Between(1935, 1985);
    // Days stop at 28 so the date exists in every month.
    tr.birthDays = DaysOf(born, rng.Between(1, 12), rng.Between(1, 28));
    tr.licenceDays = DaysOf(born + rng.Between(30, 40), 3, 1);
    tr.sex = rng.PerMille(20) ? '2' : '1';
    tr.eastWest = t % 2 == 0 ? '1' : '2';
    tr.deregistered = rng.PerMille(80);
    tr.weight = HeavyWeight(rng, 60);
    const int yearsBefore = kFirstRaceYear - YmdOf(tr.licenceDays).year;
    tr.careerExtra = yearsBefore > 0 ? yearsBefore * rng.Between(150, 400) : 0;
  }
  w.jockeys.resize(static_cast<std::size_t>(c.jockeys));
  for (std::size_t j = 0; j < w.jockeys.size(); ++j) {
    Jockey& jo = w.jockeys[j];
    // The first jockey is a veteran whose career, mostly before the
    // delivery's years, passes 32767 dirt starts.
    const int born = j == 0 ? 1950 : rng.Between(1952, 1999);
    jo.birthDays = DaysOf(born, rng.Between(1, 12), rng.Between(1, 28));
    jo.licenceDays = DaysOf(born + rng.Between(18, 21), 3, 1);
    jo.sex = rng.PerMille(40) ? '2' : '1';
    const int q = rng.Below(100);
    // The first three are always '1', and the east-west rule below never gives them '3'.
    // BuildFoals therefore always has riders of non-zero weight to pick from, provided there are
    // jockeys at all.
    jo.qualification = j < 3 ? '1' : q < 75 ? '1' : q < 90 ? '2' : '3';
    jo.apprentice = YmdOf(jo.licenceDays).year >= 2016 ? static_cast<char>('1' + rng.Below(3)) : '0';
    jo.eastWest = j % 10 == 9 ? '3' : j % 2 == 0 ? '1' : '2';
    jo.deregistered = rng.PerMille(100);
    jo.weight = j == 0 ? 3000 : HeavyWeight(rng, 2000);
    jo.trainer = rng.Below(c.trainers);
    const int yearsBefore = kFirstRaceYear - YmdOf(jo.licenceDays).year;
    jo.careerExtra = j == 0 ? 90000 : yearsBefore > 0 ? yearsBefore * rng.Between(100, 600) : 0;
  }
  w.breeders.resize(static_cast<std::size_t>(c.breeders));
  for (std::size_t b = 0; b < w.breeders.size(); ++b) {
    Breeder& br = w.breeders[b];
    // The first two always breed: one name whose 70-byte cut splits a
    // character, one of 36 whole characters.
    const int k = rng.Below(1000);
    br.names = b == 0 ? LongName::kSplitAt70 : b == 1 ? LongName::kWhole72 : k < 60 ? LongName::kSplitAt70 : k < 90 ? LongName::kWhole72 : LongName::kShort;
    // 400 is above the 301 that HeavyWeight can reach here.
    br.weight = b < 2 ? 400 : HeavyWeight(rng, 300);
  }
  w.owners = c.owners;
}

void BuildBreeding(World& w) {
  Rng rng(Mix(w.seed, kBreedingPhase, 0));
  const int years = kLastBreedingYear - kFirstBreedingYear + 1;
  // The population grows by 3.5% a year, so most breeding horses are recent
  // while each year still has a mare: female lines reach far back.
  std::vector<double> growth(static_cast<std::size_t>(years));
  double g = 1.0, total = 0.0;
  for (int y = 0; y < years; ++y) {
    growth[static_cast<std::size_t>(y)] = g;
    total += g;
    g *= 1.035;
  }
  Parents parents;
  bool quoted = false;
  for (int y = 0; y < years; ++y) {
    const int year = kFirstBreedingYear + y;
    // The year's share of the requested count, rounded and at least 1. The minimums here and below
    // can push the total past counts.breeding.
    const int n = std::max(1, static_cast<int>(w.counts.breeding * growth[static_cast<std::size_t>(y)] / total + 0.5));
    // About 7% are stallions: n = 10 gives 120 / 100 = 1. Small years would round to none, so
    // every third year has at least one, which keeps the sire window below from running empty once
    // enough years exist.
    const int stallions = std::max(year % 3 == 0 ? 1 : 0, (n * 7 + 50) / 100);
    const int mares = std::max(1, n - stallions);
    for (int k = 0; k < stallions + mares; ++k) {
      BreedingHorse h;
      h.birthYear = year;
      h.sex = k < stallions ? '1' : '2';
      // Only horses of earlier years qualify, so a parent's index is always lower than its
      // offspring's and pedigrees cannot loop. The first years find no one and get -1.
      h.sire = parents.stallions.Pick(rng, year - 24, year - 4);
      h.dam = parents.mares.Pick(rng, year - 20, year - 4);
      if (year >= 1900 && rng.PerMille(60)) {
        h.imported = true;
        // Some imports come without a known pedigree: their female line
        // ends with them.
        if (rng.PerMille(400)) h.sire = h.dam = -1;
      }
      // A few mares have no breeding-horse record of their own.
      h.recorded = h.sex == '1' || year < kFirstBreedingYear + 10 || !rng.PerMille(30);
      // The first recorded imported mare always gets the quoted name; later ones do so at 20 in
      // 1000.
      if (h.imported && h.sex == '2' && h.recorded && (!quoted || rng.PerMille(20))) {
        h.quotedName = true;
        quoted = true;
      }
      h.weight = h.sex == '1' ? HeavyWeight(rng, 2000) : 5 + rng.Below(10);
      const int index = static_cast<int>(w.breeding.size());
      w.breeding.push_back(h);
      // Years ascend in this loop, which gives YearPicker the order it needs.
      parents.Add(h, index);
    }
  }
}

void BuildFoals(World& w) {
  Rng rng(Mix(w.seed, kFoalPhase, 0));
  const Counts& c = w.counts;
  // Leaves a surplus of foals over race horses, since the youngest are not eligible: 1000
  // offspring and 1000 horses give max(950, 1210) = 1210.
  const int foalCount = std::max(c.offspring * 95 / 100, c.horses * 6 / 5 + 10);
  const int foalYears = kLastFoalYear - kFirstFoalYear + 1;
  std::vector<int> breederWeights;
  for (const Breeder& b : w.breeders) breederWeights.push_back(b.weight);
  const WeightPicker breeders(breederWeights);
  Parents parents;
  for (std::size_t b = 0; b < w.breeding.size(); ++b) parents.Add(w.breeding[b], static_cast<int>(b));
  w.foals.resize(static_cast<std::size_t>(foalCount));
  std::vector<int> serial(static_cast<std::size_t>(foalYears), 0);
  for (int i = 0; i < foalCount; ++i) {
    Foal& f = w.foals[static_cast<std::size_t>(i)];
    // Spreads foals evenly in ascending years: with 100 foals over 10 years, foal 37 falls in year
    // 3. The product is widened so it cannot overflow an int.
    const int y = static_cast<int>(static_cast<long long>(i) * foalYears / foalCount);
    const int year = kFirstFoalYear + y;
    f.birthDays = DaysOf(year, rng.Between(1, 5), rng.Between(1, 28));
    f.serial = serial[static_cast<std::size_t>(y)]++;
    f.sire = parents.stallions.Pick(rng, year - 25, year - 4);
    // One foal in a few hundred has no known dam.
    f.dam = rng.PerMille(3) ? -1 : parents.mares.Pick(rng, year - 20, year - 3);
    f.breeder = breeders.Pick(rng);
    f.sex = rng.PerMille(500) ? '1' : '2';
    // A number from 1 to 7, not a digit character as sex is.
    f.coat = static_cast<char>(1 + rng.Below(7));
  }

  // Race horses: a sample of the foals old enough to race, in foal order;
  // one of them has no known dam.
  std::vector<int> eligible;
  for (int i = 0; i < foalCount; ++i)
    if (YmdOf(w.foals[static_cast<std::size_t>(i)].birthDays).year <= kLastRaceYear - 2) eligible.push_back(i);
  // A full shuffle, so that the cut to c.horses keeps a random sample; the sort then restores foal
  // order.
  for (std::size_t i = eligible.size(); i > 1; --i) std::swap(eligible[i - 1], eligible[static_cast<std::size_t>(rng.Below(static_cast<int>(i)))]);
  eligible.resize(std::min(eligible.size(), static_cast<std::size_t>(c.horses)));
  std::sort(eligible.begin(), eligible.end());
  w.foals[static_cast<std::size_t>(eligible[eligible.size() / 2])].dam = -1;

  std::vector<int> trainerWeights, jockeyWeights, ownerWeights;
  for (const Trainer& t : w.trainers) trainerWeights.push_back(t.weight);
  // Jumps-only and local jockeys get weight 0 and so are never a usual rider.
  for (const Jockey& j : w.jockeys) jockeyWeights.push_back(j.qualification == '3' || j.eastWest == '3' ? 0 : j.weight);
  for (int o = 0; o < w.owners; ++o) ownerWeights.push_back(HeavyWeight(rng, 200));
  const WeightPicker trainers(trainerWeights), jockeys(jockeyWeights), owners(ownerWeights);
  const int lastDays = DaysOf(kLastRaceYear, 12, 28);
  w.horses.resize(eligible.size());
  for (std::size_t h = 0; h < eligible.size(); ++h) {
    Horse& ho = w.horses[h];
    ho.foal = eligible[h];
    Foal& f = w.foals[static_cast<std::size_t>(ho.foal)];
    // Links back from the foal; foals not sampled keep -1.
    f.horse = static_cast<int>(h);
    const int year = YmdOf(f.birthDays).year;
    ho.trainer = trainers.Pick(rng);
    ho.owner = owners.Pick(rng);
    ho.jockey = jockeys.Pick(rng);
    ho.careerStart = DaysOf(year + 2, 6, 1) + rng.Below(300);
    ho.careerEnd = ho.careerStart + 365 * rng.Between(1, 5) + rng.Below(365);
    ho.registeredDays = ho.careerStart - rng.Between(30, 200);
    // Two draws added together make middling counts likeliest, between 1 and 29 runs; 50 in 1000
    // horses have none planned.
    ho.plannedRuns = rng.PerMille(50) ? 0 : 1 + rng.Below(15) + rng.Below(15);
    // A career still open on the last day leaves deregisteredDays at 0, except for half of the
    // horses with no planned runs. The date is capped at the last day.
    if (ho.careerEnd < lastDays || (ho.plannedRuns == 0 && rng.PerMille(500)))
      ho.deregisteredDays = std::min(lastDays, ho.careerEnd + rng.Below(60));
    ho.ability = static_cast<float>(rng.Normal());
    const int s = rng.Below(100);
    ho.style = static_cast<std::uint8_t>(s < 15 ? 1 : s < 50 ? 2 : s < 85 ? 3 : 4);
    ho.prefers = rng.PerMille(500) ? Surface::kTurf : Surface::kDirt;
  }
}

void BuildSales(World& w) {
  Rng rng(Mix(w.seed, kSalePhase, 0));
  const auto n = static_cast<std::size_t>(w.counts.market);
  const int foals = static_cast<int>(w.foals.size());
  while (w.sales.size() < n) {
    // Mostly horses that went on to race, so the expanded build finds them;
    // some sold as a foal and again as a yearling.
    int foal = rng.Below(foals);
    if (rng.PerMille(700) && !w.horses.empty()) foal = w.horses[static_cast<std::size_t>(rng.Below(static_cast<int>(w.horses.size())))].foal;
    const int year = YmdOf(w.foals[static_cast<std::size_t>(foal)].birthDays).year;
    const bool twice = rng.PerMille(80);
    const int first = twice ? 0 : rng.Below(2);
    // A horse sold twice passes through ages 0 and 1, others through one age. The size check stops
    // a pair from exceeding n.
    for (int age = first; age <= (twice ? 1 : first) && w.sales.size() < n; ++age) {
      Sale s;
      s.foal = foal;
      s.age = age;
      s.sale = rng.Below(4);
      s.startDays = DaysOf(year + age, 7, 1) + rng.Below(60);
      const double u = rng.Unit();
      // Whole millions of yen, mostly at the low end: u = 0 gives 303 million, u = 0.5 gives 3 + 9
      // = 12 million.
      s.price = 1000000LL * (3 + static_cast<long long>(300.0 / (1.0 + 60.0 * u)));
      w.sales.push_back(s);
    }
  }
}

// Foals need the breeding horses and the people's weights, and sales need foals and horses.
World BuildWorld(std::uint64_t seed, const Counts& counts) {
  World w;
  w.seed = seed;
  w.counts = counts;
  BuildPeople(w);
  BuildBreeding(w);
  BuildFoals(w);
  BuildRaceDays(w);
  RunRaces(w);
  BuildSales(w);
  SumResults(w);
  return w;
}

}  // namespace kvlgen
