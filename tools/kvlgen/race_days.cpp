// The race calendar: race days at the courses over the years, and each
// race's card: surface, track, distance, class, age condition and prize.
#include <algorithm>
#include <set>

#include "kvlgen/calendar.h"
#include "kvlgen/rng.h"
#include "kvlgen/world.h"

namespace kvlgen {

namespace {

// This number goes into the seed together with the world's own, and changing it gives a different
// calendar for the same world seed.
enum : std::uint64_t { kDayPhase = 201 };

// Courses outside the group get weight 0 instead of being left out, so the position drawn is still
// a valid index into kRacecourses.
int CourseOfGroup(Rng& rng, bool central, bool abroad) {
  std::vector<int> weights;
  for (const Racecourse& c : kRacecourses) weights.push_back(c.central == central && c.abroad == abroad ? c.weight : 0);
  return rng.Weighted(weights);
}

// Returns the position in the table, not the element; callers look up the distance themselves.
template <typename T, std::size_t N>
int PickWeighted(Rng& rng, const std::array<T, N>& table) {
  std::array<int, N> weights{};
  for (std::size_t i = 0; i < N; ++i) weights[i] = table[i].weight;
  return rng.Weighted(weights);
}

// A day moved on past the end of its year goes back 52 weeks, keeping its
// weekday.
int SameYear(int days, int year) { return YmdOf(days).year > year ? days - 364 : days; }

int FirstSaturday(int year) {
  const int jan1 = DaysOf(year, 1, 1);
  // WeekdayOf counts Saturday as 6. If January 1 is a Wednesday, 3, the shift is (6 - 3 + 7) % 7 =
  // 3 and the result is January 4; if it is a Saturday, the shift is 0.
  return jan1 + (6 - WeekdayOf(jan1) + 7) % 7;
}

// A race that the small sizes must hold too: every track code and every
// distance of each surface, and the surfaces on every going.
struct Forced {
  Surface surface;
  // A track code, which TrackOf turns into the full track when the race is shaped.
  int track;
  int distance;
  // Goes to the whole day, not to the race: BuildRaceDays writes it over the dirt going for a dirt
  // race and over the turf going for turf and jumps.
  char going;
};

// Turf and dirt give one race per distance and cycle through the track codes, so the codes are all
// used only while there are at least as many distances as codes. Jumps go the other way, one race
// per track with the distances cycling. Turf distance 10 gets track 11, at index 10 % 9 = 1, and
// going '3', from 10 % 4 = 2.
std::vector<Forced> ForcedRaces() {
  std::vector<Forced> out;
  const std::array<int, 9> turfTracks{10, 11, 12, 13, 16, 17, 18, 20, 22};
  for (std::size_t i = 0; i < kTurfDistances.size(); ++i)
    out.push_back({Surface::kTurf, turfTracks[i % turfTracks.size()], kTurfDistances[i].metres, static_cast<char>('1' + i % 4)});
  const std::array<int, 7> dirtTracks{23, 24, 25, 26, 27, 28, 29};
  for (std::size_t i = 0; i < kDirtDistances.size(); ++i)
    out.push_back({Surface::kDirt, dirtTracks[i % dirtTracks.size()], kDirtDistances[i].metres, static_cast<char>('1' + i % 4)});
  for (std::size_t i = 0; i < kJumpTracks.size(); ++i)
    out.push_back({Surface::kJumps, kJumpTracks[i].code, kJumpDistances[i % kJumpDistances.size()].metres, static_cast<char>('1' + i % 4)});
  return out;
}

Track TrackOf(int code) {
  for (const auto* group : {&kTurfLeft, &kTurfRight})
    for (const Track& t : *group)
      if (t.code == code) return t;
  for (const auto* group : {&kDirtLeft, &kDirtRight})
    for (const Track& t : *group)
      if (t.code == code) return t;
  for (const Track& t : kJumpTracks)
    if (t.code == code) return t;
  // A code found in no group and not equal to the dirt straight's falls through to the turf
  // straight, so an unknown code raises no error.
  return code == kDirtStraight.code ? kDirtStraight : kTurfStraight;
}

// Track, distance, class, age condition and prize of one race.
void ShapeRace(Rng& rng, const RaceDay& day, Race& r, const Forced* forced) {
  const Racecourse& course = kRacecourses[static_cast<std::size_t>(day.course)];
  const Ymd date = YmdOf(day.days);
  // A forced race takes surface, track and distance as given and draws nothing for them; its
  // class, age condition and prize are still drawn below.
  if (forced) {
    r.surface = forced->surface;
    const Track t = TrackOf(forced->track);
    r.track = t.code;
    r.trackKind = t.kind;
    r.distance = forced->distance;
  } else {
    if (course.abroad) {
      r.surface = Surface::kTurf;
    } else if (!course.central) {
      // The chance is drawn only for course "35", about a quarter turf; the other local courses
      // are dirt and use up no random number here.
      r.surface = course.code == "35" && rng.PerMille(250) ? Surface::kTurf : Surface::kDirt;
    } else if (r.number <= 4 && course.code != "01" && course.code != "02" && rng.PerMille(300)) {
      r.surface = Surface::kJumps;
    } else {
      r.surface = rng.PerMille(520) ? Surface::kTurf : Surface::kDirt;
    }
    Track t;
    switch (r.surface) {
      case Surface::kTurf:
        r.distance = kTurfDistances[static_cast<std::size_t>(PickWeighted(rng, kTurfDistances))].metres;
        // The straight course replaces the distance just drawn, since it goes with 1000 metres.
        if (course.code == "04" && rng.PerMille(80)) {
          t = kTurfStraight;
          r.distance = 1000;
        } else {
          // The group needs at least four tracks: the first three are drawn for distances under
          // 3000, and the fourth is kept for the rest.
          const auto& group = course.leftHanded ? kTurfLeft : kTurfRight;
          // The two-lap codes for the long races.
          t = r.distance >= 3000 ? group[3] : group[static_cast<std::size_t>(rng.Below(3))];
        }
        break;
      case Surface::kDirt:
        r.distance = kDirtDistances[static_cast<std::size_t>(PickWeighted(rng, kDirtDistances))].metres;
        if (r.distance == 1000 && rng.PerMille(300)) {
          t = kDirtStraight;
        } else {
          const auto& group = course.leftHanded ? kDirtLeft : kDirtRight;
          // About 85 in 100 dirt races take the first track of the group; the others take the
          // second or third.
          t = group[static_cast<std::size_t>(rng.PerMille(850) ? 0 : rng.Between(1, 2))];
        }
        break;
      case Surface::kJumps:
        r.distance = kJumpDistances[static_cast<std::size_t>(PickWeighted(rng, kJumpDistances))].metres;
        t = kJumpTracks[static_cast<std::size_t>(rng.Below(static_cast<int>(kJumpTracks.size())))];
        break;
    }
    r.track = t.code;
    r.trackKind = t.kind;
  }

  if (!course.central) {
    // Class -1 means no class, and it cannot index kClasses. AgeConditions tests for it, and
    // WriteRa reads the class name only for central courses.
    r.cls = -1;
    r.raceType = 13;
    r.grade = course.abroad ? 'A' : ' ';
    // Steps of 100000 from 300000 to 2200000 abroad, and of 10000 from 20000 to 210000 at local
    // courses.
    r.firstPrize = course.abroad ? 300000 + 100000 * rng.Below(20) : 20000 + 10000 * rng.Below(20);
    return;
  }
  if (r.surface == Surface::kJumps) {
    r.cls = rng.PerMille(600) ? kMaidenClass : kOpenClass;
    r.raceType = rng.PerMille(600) ? 18 : 19;
  } else {
    // The table's own weights hold for races 4 to 8; the two tests below replace them for the ends
    // of the card. Their lists follow the order of kClasses, so reordering the classes means
    // reordering the lists too.
    std::array<int, kClasses.size()> weights{};
    for (std::size_t k = 0; k < kClasses.size(); ++k) weights[k] = kClasses[k].weight;
    // Early races are for maidens, late ones for the better classes.
    if (r.number <= 3) weights = {20, 60, 20, 0, 0, 0};
    if (r.number >= 9) weights = {0, 0, 15, 30, 25, 30};
    r.cls = rng.Weighted(weights);
    const int m = date.month;
    if (r.cls == kNewcomerClass) {
      // Type 11 is for two-year-olds and 12 for three-year-olds, as AgeText spells out. Newcomers
      // switch to 11 in June; maidens are mixed from July to September and are type 11 from
      // October.
      r.raceType = m >= 6 ? 11 : 12;
    } else if (r.cls == kMaidenClass) {
      r.raceType = m >= 10 || (m >= 7 && rng.PerMille(500)) ? 11 : 12;
    } else if (m <= 6) {
      // In the first half of the year, five in ten are for three-year-olds, three are type 13 and
      // two are type 14. From July the three-year-old type is no longer drawn here.
      const int k = rng.Below(10);
      r.raceType = k < 5 ? 12 : k < 8 ? 13 : 14;
    } else {
      r.raceType = rng.PerMille(700) ? 13 : 14;
    }
    if (r.raceType == 11 && r.distance > 2000) r.distance = 1600;
  }
  r.firstPrize = kClasses[static_cast<std::size_t>(r.cls)].firstPrize;
  // The grade's prize replaces the class prize set just above, so this step has to come after it.
  if (r.cls == kOpenClass && r.number >= 10 && rng.PerMille(350)) {
    const Grade& g = kGrades[static_cast<std::size_t>(rng.Below(static_cast<int>(kGrades.size())))];
    r.grade = g.code;
    r.firstPrize = g.firstPrize;
  }
}

}  // namespace

// The days are drawn first in three groups, then sorted by date, and only then numbered and given
// races. One generator serves the whole build, so an extra draw anywhere changes what follows it.
void BuildRaceDays(World& w) {
  Rng rng(Mix(w.seed, kDayPhase, 0));
  const int total = w.counts.races;
  const int abroad = std::max(2, total * 2 / 100);
  const int local = std::max(4, total * 10 / 100);
  const int central = total - abroad - local;
  // With 1000 races, 20 are abroad, 100 local and 880 central. 880 / 240 = 3 is raised to 4 per
  // day, which gives 220 central days; there are at least two for each central course.
  const int perDay = std::clamp(central / 240, 4, 12);
  const int centralDays = std::max(2 * kCentralCourses, (central + perDay - 1) / perDay);
  const int years = kLastRaceYear - kFirstRaceYear + 1;

  std::set<long long> used;  // date and course taken
  // The key holds date and course in one number, so course indices must stay below 100. A
  // successful call also reserves the pair; false means it was already taken.
  auto take = [&used](int days, int course) { return used.insert(static_cast<long long>(days) * 100 + course).second; };

  std::vector<RaceDay> days;
  std::vector<int> raceCounts;
  // Central days, spread over the years; twenty of them, spread too, give
  // each central course a Saturday and another day.
  std::vector<int> slotOf(static_cast<std::size_t>(centralDays), -1);
  // There are at least as many days as slots, so no two slots fall on the same day. With 220 days
  // they sit 11 apart.
  for (int i = 0; i < 2 * kCentralCourses; ++i) slotOf[static_cast<std::size_t>(i * centralDays / (2 * kCentralCourses))] = i;
  int dayInYear = 0, lastYear = -1, yearCount = 0;
  for (int d = 0; d < centralDays; ++d) {
    const int year = kFirstRaceYear + d * years / centralDays;
    if (year != lastYear) {
      lastYear = year;
      dayInYear = 0;
      yearCount = 0;
      // Counts ahead with the same formula that sets the year above; if one changes, the other
      // must too, or the weeks will be spread wrongly.
      for (int e = d; e < centralDays && kFirstRaceYear + e * years / centralDays == year; ++e) ++yearCount;
    }
    // With 22 days in the year, day 3 starts from week 3 * 52 / 22 = 7 and may move on by one. The
    // inner max keeps the range given to Below at 1 or more when a year has over 52 days.
    const int week = std::clamp(dayInYear * 52 / yearCount + rng.Below(std::max(1, 52 / yearCount)), 0, 51);
    ++dayInYear;
    int date = FirstSaturday(year) + 7 * week;
    const int slot = slotOf[static_cast<std::size_t>(d)];
    int course;
    if (slot >= 0) {
      // The remainder is used directly as a course index, so the central courses must come first
      // in kRacecourses.
      course = slot % kCentralCourses;
      if (slot >= kCentralCourses) date += slot % 3 == 0 ? 2 : 1;  // a Sunday, or a holiday Monday
    } else {
      const int k = rng.Below(100);
      date += k < 50 ? 0 : k < 96 ? 1 : 2;
      course = CourseOfGroup(rng, true, false);
    }
    date = SameYear(date, year);
    // A free day first tries other courses on the same date, up to 20 times, and then moves on by
    // weeks. A slotted day must keep its course, so it moves by weeks at once. Both moves keep the
    // weekday, and the loop ends only on a free pair.
    for (int tries = 0; !take(date, course); ++tries) {
      if (slot < 0 && tries < 20) {
        course = CourseOfGroup(rng, true, false);
      } else {
        date = SameYear(date + 7, year);
      }
    }
    RaceDay day;
    day.days = date;
    day.course = course;
    days.push_back(day);
    // The remainder is handed out one race at a time to the earliest days drawn, so the counts add
    // up to the central total.
    raceCounts.push_back(central / centralDays + (d < central % centralDays ? 1 : 0));
  }
  for (int assigned = 0; assigned < local;) {
    // The last day is cut to what is left, so the local races add up exactly to their share.
    const int n = std::min(rng.Between(1, 3), local - assigned);
    const int year = kFirstRaceYear + static_cast<int>(static_cast<long long>(assigned) * years / local);
    int date = DaysOf(year, 1, 1) + rng.Below(365);
    int course = CourseOfGroup(rng, false, false);
    while (!take(date, course)) date = SameYear(date + 1, year);
    RaceDay day;
    day.days = date;
    day.course = course;
    days.push_back(day);
    raceCounts.push_back(n);
    assigned += n;
  }
  for (int a = 0; a < abroad; ++a) {
    const int year = kFirstRaceYear + a * years / abroad;
    // The day after a Saturday, so races abroad fall on Sundays.
    int date = SameYear(FirstSaturday(year) + 1 + 7 * rng.Below(52), year);
    int course = CourseOfGroup(rng, false, true);
    while (!take(date, course)) date = SameYear(date + 7, year);
    RaceDay day;
    day.days = date;
    day.course = course;
    days.push_back(day);
    raceCounts.push_back(1);
  }

  // Indices are sorted instead of the days themselves, because raceCounts still follows the order
  // in which the days were drawn.
  std::vector<int> order(days.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&days](int a, int b) {
    const RaceDay& x = days[static_cast<std::size_t>(a)];
    const RaceDay& y = days[static_cast<std::size_t>(b)];
    return x.days != y.days ? x.days < y.days : x.course < y.course;
  });

  // Meetings and days within them, per course and year; the weather and
  // goings of the day, every going of both surfaces among the central days.
  std::vector<std::vector<int>> dayCount(static_cast<std::size_t>(years), std::vector<int>(kRacecourses.size(), 0));
  const std::vector<Forced> forced = ForcedRaces();
  int centralOrdinal = 0, centralRace = 0;
  for (int i : order) {
    RaceDay day = days[static_cast<std::size_t>(i)];
    const Racecourse& course = kRacecourses[static_cast<std::size_t>(day.course)];
    const int y = YmdOf(day.days).year - kFirstRaceYear;
    int& count = dayCount[static_cast<std::size_t>(y)][static_cast<std::size_t>(day.course)];
    const int perMeeting = course.central ? 8 : 5;
    // Counting works only because the days come in date order. At a central course the tenth day
    // of the year, count 9, is day 2 of meeting 2.
    day.meeting = course.abroad ? 1 : 1 + count / perMeeting;
    day.dayNumber = course.abroad ? 1 : 1 + count % perMeeting;
    ++count;
    day.weather = static_cast<char>('1' + rng.Weighted(kWeatherWeights));
    const bool wet = day.weather == '3' || day.weather == '4';
    std::array<int, 4> goingWeights = kGoingWeights;
    if (wet) goingWeights = {15, 30, 30, 25};
    day.turfGoing = static_cast<char>('1' + rng.Weighted(goingWeights));
    day.dirtGoing = static_cast<char>('1' + rng.Weighted(goingWeights));
    if (course.central) {
      const int nc = centralDays;
      // Eight evenly spaced central days run through goings 1 to 4 twice. The draws above are made
      // anyway, so this override does not disturb the random sequence.
      for (int k = 0; k < 8; ++k)
        if (centralOrdinal == k * nc / 8) day.turfGoing = day.dirtGoing = static_cast<char>('1' + k % 4);
      ++centralOrdinal;
    }

    const int n = std::clamp(raceCounts[static_cast<std::size_t>(i)], 1, 12);
    day.firstRace = static_cast<int>(w.races.size());
    day.raceCount = n;
    // Race numbers: the whole card, or an ordered choice from it.
    std::array<int, 12> shuffled{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The first n numbers of the shuffled card are the choice; marking them and walking from 1 to
    // 12 puts them back in order. A start of 9, 2, 5 with three races gives 2, 5, 9.
    for (int k = 11; k > 0; --k) std::swap(shuffled[static_cast<std::size_t>(k)], shuffled[static_cast<std::size_t>(rng.Below(k + 1))]);
    std::array<bool, 13> chosen{};
    for (int k = 0; k < n; ++k) chosen[static_cast<std::size_t>(shuffled[static_cast<std::size_t>(k)])] = true;
    std::array<int, 12> numbers{};
    for (int number = 1, k = 0; number <= 12; ++number)
      if (chosen[static_cast<std::size_t>(number)]) numbers[static_cast<std::size_t>(k++)] = number;
    if (course.abroad) numbers[0] = rng.Between(8, 11);
    // The day is stored only after its races are shaped, so this is the index it will get.
    const int dayIndex = static_cast<int>(w.days.size());
    for (int k = 0; k < n; ++k) {
      Race r;
      r.day = dayIndex;
      r.number = numbers[static_cast<std::size_t>(k)];
      const Forced* f = nullptr;
      if (course.central) {
        // Spreads the forced races evenly over the central ones: with 880 central races and a list
        // of 44, every twentieth would be forced. If two fall on the same race, the later one in
        // the list wins.
        for (std::size_t q = 0; q < forced.size(); ++q)
          if (centralRace == static_cast<int>(q * static_cast<std::size_t>(central) / forced.size())) f = &forced[q];
        ++centralRace;
      }
      ShapeRace(rng, day, r, f);
      // This has to happen before the day is copied into the world below. With two forced races on
      // the same surface in a day, the later going stands.
      if (f) (f->surface == Surface::kDirt ? day.dirtGoing : day.turfGoing) = f->going;
      w.races.push_back(r);
    }
    w.days.push_back(day);
  }
}

}  // namespace kvlgen
