// The race ("RA") and race-entry ("SE") records.
#include <algorithm>

#include "kvlgen/calendar.h"
#include "kvlgen/slots.h"
#include "kvlgen/writers.h"

namespace kvlgen {

namespace {

const RaceDay& DayOf(const World& w, const Race& r) { return w.days[static_cast<std::size_t>(r.day)]; }

// Weekday codes: Saturday 1, Sunday 2, then Monday 3 to Friday 7.
char WeekdayCode(int days) {
  // Indexed by WeekdayOf, which counts from Sunday as 0 to Saturday as 6, so Saturday's code
  // stands last.
  constexpr char kCodes[] = {'2', '3', '4', '5', '6', '7', '1'};
  return kCodes[WeekdayOf(days)];
}

// The default covers type 13, which includes the races at local courses and abroad. The cases must
// stay in step with AgeConditions.
std::string AgeText(int raceType) {
  switch (raceType) {
    case 11: return Sj("2歳");
    case 12: return Sj("3歳");
    case 14: return Sj("4歳以上");
    case 18: return Sj("障害3歳以上");
    case 19: return Sj("障害4歳以上");
    default: return Sj("3歳以上");
  }
}

// The five age-condition codes: 2-year-olds, 3, 4, 5 and up, youngest.
std::array<std::string, 5> AgeConditions(const Race& r) {
  // A race without a class has the index -1, which must not reach kClasses; it gets "999" instead.
  const std::string c = r.cls < 0 ? std::string("999") : std::string(kClasses[static_cast<std::size_t>(r.cls)].condition);
  const std::string none = "000";
  switch (r.raceType) {
    case 11: return {c, none, none, none, c};
    case 12: return {none, c, none, none, c};
    case 14:
    case 19: return {none, none, c, c, c};
    // Types 13 and 18 end here, open to three-year-olds and up. The last place repeats the
    // condition in each case, since it stands for the youngest age admitted.
    default: return {none, c, c, c, c};
  }
}

// Graded races have a name. Of the others, those of class index 2 or more from race 9 on get one
// about one time in three, decided by a hash of seed and race, so repeated records of a race
// agree.
bool Named(const World& w, int race) {
  const Race& r = w.races[static_cast<std::size_t>(race)];
  return r.grade != ' ' || (r.cls >= 2 && r.number >= 9 && Mix(w.seed, 77, static_cast<std::uint64_t>(race)) % 3 == 0);
}

// One digit of minutes, then three for seconds and tenths: 945 tenths is 1 minute and 345 tenths,
// written "1345".
std::string TimeText(int tenths) { return Digits(tenths / 600, 1) + Digits(tenths % 600, 3); }

}  // namespace

void WriteRa(const Book& b, int race, const Version& v, bool results, RecordPair& out) {
  using namespace ra_at;
  const World& w = b.w;
  const Race& r = w.races[static_cast<std::size_t>(race)];
  const RaceDay& d = DayOf(w, r);
  const Racecourse& course = kRacecourses[static_cast<std::size_t>(d.course)];
  const Ymd ymd = YmdOf(d.days);
  // Seeded by the race, not by the version, so the symbol, weight rule and course kind come out
  // the same before and after the race. The lap times, drawn only with results, must therefore
  // stay after them.
  Rng rng(Mix(w.seed, 78, static_cast<std::uint64_t>(race)));
  out.Start("RA");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Num(kRaceYear, ymd.year);
  out.Text(kRaceMonthDay, Digits(ymd.month, 2) + Digits(ymd.day, 2));
  out.Text(kRacecourseCode, course.code);
  out.Num(kMeetingNumber, d.meeting);
  out.Num(kDayNumber, d.dayNumber);
  out.Num(kRaceNumber, r.number);
  out.Char(kWeekdayCode, WeekdayCode(d.days));
  if (Named(w, race)) {
    const RaceNames n = RaceNamesFor(NameSeed(w, Tag::kRace, race), course.name);
    // Keeps the number within 100 to 999; race 950 gets 150. Races 900 apart share a number.
    out.Num(kSpecialRaceNumber, 100 + race % 900);
    out.Text(kRaceName, n.name);
    out.Text(kRaceSubtitle, n.subtitle);
    out.Text(kRaceNameLatin, n.latin);
    out.Text(kRaceShortNameLong, n.shortLong);
    out.Text(kRaceShortNameMedium, n.shortMedium);
    out.Text(kRaceShortNameShort, n.shortShort);
    out.Char(kRaceNameKind, '1');
    // Runs from 1 to 90 and then starts again; 2024 gives 1 + 74 = 75.
    out.Num(kEditionNumber, 1 + (ymd.year - 1950) % 90);
  } else {
    out.Num(kSpecialRaceNumber, 0);
    out.Char(kRaceNameKind, '0');
    out.Num(kEditionNumber, 0);
  }
  out.Char(kGradeCode, r.grade);
  out.Char(kGradeCodeBefore, ' ');
  out.Num(kRaceTypeCode, r.raceType);
  constexpr std::array<std::string_view, 5> kSymbols{"000", "A01", "A03", "B00", "C01"};
  out.Text(kRaceSymbolCode, course.central ? kSymbols[static_cast<std::size_t>(rng.Below(5))] : "000");
  // Races for one age group have a fixed rule and draw nothing. The doubled 4 makes that rule come
  // up half the time elsewhere.
  out.Char(kWeightRuleCode, r.raceType == 11 || r.raceType == 12 ? '3' : "1244"[rng.Below(4)]);
  const auto ages = AgeConditions(r);
  for (std::size_t k = 0; k < 5; ++k) out.Text(kAgeCondition[k], ages[k]);
  // Testing for a central course also guards the lookup, because other courses have class -1.
  if (course.central) out.Text(kConditionName, AgeText(r.raceType) + Sj(kClasses[static_cast<std::size_t>(r.cls)].name));
  out.Num(kDistance, r.distance);
  out.Num(kDistanceBefore, 0);
  out.Num(kTrackCode, r.track);
  out.Num(kTrackCodeBefore, 0);
  out.Text(kCourseKind, r.surface == Surface::kTurf && course.central ? std::string(1, "ABCD"[rng.Below(4)]) : "");
  for (std::size_t k = 0; k < 7; ++k) out.Num(kPrizeMoney[k], k < 5 ? Share(r.firstPrize, kPlaceShares[k]) : 0);
  for (std::size_t k = 0; k < 5; ++k) out.Num(kPrizeMoneyBefore[k], 0);
  const bool added = r.grade != ' ' || r.cls == kOpenClass;
  // The added money is shared out of a fifth of the first prize, over three places, and only for
  // graded or open races.
  for (std::size_t k = 0; k < 5; ++k) out.Num(kAddedMoney[k], added && k < 3 ? Share(r.firstPrize / 5, kAddedShares[k]) : 0);
  for (std::size_t k = 0; k < 3; ++k) out.Num(kAddedMoneyBefore[k], 0);
  // Race 1 is off at 9:50 and the others follow 35 minutes apart: race 5 is at 730 minutes,
  // written 1210.
  const int minutes = 9 * 60 + 50 + 35 * (r.number - 1);
  out.Num(kPostTime, (minutes / 60) * 100 + minutes % 60);
  out.Num(kPostTimeBefore, 0);
  int started = 0;
  for (int e = r.firstEntry; e < r.firstEntry + r.entryCount; ++e) started += Started(w.entries[static_cast<std::size_t>(e)]) ? 1 : 0;
  // Their results are not known here, so with results they count as both starters and finishers.
  const int abroadOthers = r.fieldSize - r.entryCount;  // runners without an entry record
  out.Num(kRegisteredCount, r.fieldSize);
  out.Num(kStarterCount, results ? started + abroadOthers : r.fieldSize);
  out.Num(kFinisherCount, results ? r.finishers + abroadOthers : 0);
  out.Char(kWeatherCode, results ? d.weather : '0');
  out.Char(kTurfGoingCode, results ? d.turfGoing : '0');
  out.Char(kDirtGoingCode, results ? d.dirtGoing : '0');

  // Furlong times of the winner, first the odd part of the distance.
  const int laps = (r.distance + 199) / 200;
  // Twenty-five laps of 200 metres cover distances up to 5000; laps past the end of the race stay
  // 0.
  std::array<int, 25> lap{};
  if (results && r.finishers > 0) {
    int left = r.winnerTime;
    for (int k = 0; k < laps; ++k) {
      // A race of 1700 metres has nine laps, the first of 100 metres.
      const int metres = k == 0 && r.distance % 200 != 0 ? r.distance % 200 : 200;
      // A lap gets its share of the time by length, give or take 4 tenths, and the last takes what
      // is left so that the laps add up to the winner's time unless a limit below cuts in. For 945
      // tenths over 1600 metres the share is 118.
      const int share = k + 1 == laps ? left : r.winnerTime * metres / r.distance + rng.Below(9) - 4;
      lap[static_cast<std::size_t>(k)] = std::clamp(share, 50, 999);
      left -= lap[static_cast<std::size_t>(k)];
    }
  }
  for (std::size_t k = 0; k < 25; ++k) out.Num(kLapTime[k], lap[k]);
  const bool jumps = r.surface == Surface::kJumps;
  // The winner's average pace over a mile: 2000 tenths for 3000 metres gives 1066, written "1466".
  out.Text(kJumpMileTime, results && jumps && r.finishers > 0 ? TimeText(r.winnerTime * 1600 / r.distance) : "0000");
  auto sum = [&lap](int from, int n) {
    int s = 0;
    for (int k = from; k < from + n; ++k) s += lap[static_cast<std::size_t>(std::clamp(k, 0, 24))];
    return s;
  };
  // At least four laps are required because the sums below start at laps - 4, which must not go
  // below 0.
  const bool timed = results && r.finishers > 0 && laps >= 4;
  out.Num(kFirst3F, timed ? sum(0, 3) : 0);
  out.Num(kFirst4F, timed ? sum(0, 4) : 0);
  out.Num(kLast3F, timed ? sum(laps - 3, 3) : 0);
  out.Num(kLast4F, timed ? sum(laps - 4, 4) : 0);

  // Passing orders: saddle-cloth numbers in order at each corner.
  for (std::size_t c = 0; c < 4; ++c) {
    std::vector<std::pair<int, int>> at;
    if (results)
      for (int e = r.firstEntry; e < r.firstEntry + r.entryCount; ++e) {
        const Entry& x = w.entries[static_cast<std::size_t>(e)];
        // A corner position of 0 means the horse has none there, so it stays out of the order.
        if (x.corners[c] > 0) at.push_back({x.corners[c], x.horseNumber});
      }
    if (at.empty()) {
      out.Char(kCornerNumber[c], '0');
      out.Char(kCornerLapCount[c], '0');
      continue;
    }
    // Pairs compare by position first and horse number second, so horses level at a corner are
    // listed by number.
    std::sort(at.begin(), at.end());
    std::string order;
    for (std::size_t p = 0; p < at.size(); ++p) {
      const std::string n = std::to_string(at[p].second);
      // A dash goes before every fifth horse and a comma before the others: 3,7,1,5-2.
      const std::string sep = p == 0 ? "" : p % 4 == 0 ? "-" : ",";
      // Stops before a number that would take the text past 70 characters, so no number is cut in
      // half; the horses after it are left out.
      if (order.size() + sep.size() + n.size() > 70) break;
      order += sep + n;
    }
    out.Char(kCornerNumber[c], static_cast<char>('1' + c));
    out.Char(kCornerLapCount[c], jumps ? '2' : '1');
    out.Text(kPassingOrder[c], order);
  }
  out.Char(kCourseRecordFlag, '0');
}

// Before the race the result fields get their zero values, while the card itself is written in
// full. The horse may be given in place of the entry's own.
void WriteSe(const Book& b, int entry, const Version& v, bool results, int horse, RecordPair& out) {
  using namespace se_at;
  const World& w = b.w;
  const Entry& e = w.entries[static_cast<std::size_t>(entry)];
  const Race& r = w.races[static_cast<std::size_t>(e.race)];
  const RaceDay& d = DayOf(w, r);
  const Racecourse& course = kRacecourses[static_cast<std::size_t>(d.course)];
  // A given horse brings its own name, sex, coat, trainer and owner; the jockey, age, weight and
  // results still come from the entry.
  if (horse < 0) horse = e.horse;
  const Horse& h = w.horses[static_cast<std::size_t>(horse)];
  const Foal& f = w.foals[static_cast<std::size_t>(h.foal)];
  const Ymd ymd = YmdOf(d.days);
  out.Start("SE");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Num(kRaceYear, ymd.year);
  out.Text(kRaceMonthDay, Digits(ymd.month, 2) + Digits(ymd.day, 2));
  out.Text(kRacecourseCode, course.code);
  out.Num(kMeetingNumber, d.meeting);
  out.Num(kDayNumber, d.dayNumber);
  out.Num(kRaceNumber, r.number);
  out.Num(kBracketNumber, e.bracket);
  out.Num(kHorseNumber, e.horseNumber);
  out.Text(kHorseId, HorseId(w, h.foal));
  out.Text(kHorseName, b.names.horses[static_cast<std::size_t>(horse)].name);
  out.Text(kHorseSymbolCode, "00");
  out.Char(kSexCode, SexOf(w, horse));
  out.Char(kBreedCode, '1');
  out.Num(kCoatColorCode, f.coat);
  out.Num(kHorseAge, e.age);
  out.Char(kEastWestCode, w.trainers[static_cast<std::size_t>(h.trainer)].eastWest);
  out.Text(kTrainerCode, TrainerCode(h.trainer));
  out.Text(kTrainerShortName, b.names.trainers[static_cast<std::size_t>(h.trainer)].shortName);
  out.Text(kOwnerCode, OwnerCode(h.owner));
  out.Text(kOwnerName, b.names.owners[static_cast<std::size_t>(h.owner)].name);
  out.Text(kRacingColours, b.names.colours[static_cast<std::size_t>(h.owner)]);
  out.Num(kWeightCarried, e.weightCarried);
  out.Num(kWeightCarriedBefore, 0);
  out.Char(kBlinkerCode, e.blinker ? '1' : '0');
  const Jockey& j = w.jockeys[static_cast<std::size_t>(e.jockey)];
  out.Text(kJockeyCode, JockeyCode(e.jockey));
  out.Text(kJockeyCodeBefore, "00000");
  out.Text(kJockeyShortName, b.names.jockeys[static_cast<std::size_t>(e.jockey)].shortName);
  out.Char(kApprenticeCode, j.apprentice);
  out.Char(kApprenticeCodeBefore, '0');
  // A horse withdrawn before the race was neither weighed nor ran.
  const bool ran = results && Started(e);
  out.Num(kBodyWeight, ran ? e.bodyWeight : 0);
  out.Char(kBodyWeightChangeSign, !ran || e.weightChange == 0 ? ' ' : e.weightChange > 0 ? '+' : '-');
  out.Num(kBodyWeightChange, ran ? e.weightChange : 0);
  // Depends on results and not on having run, so that a horse that did not start still shows its
  // code.
  out.Char(kAbnormalityCode, results ? e.abnormality : '0');
  out.Num(kArrivalOrder, results ? e.arrival : 0);
  out.Num(kFinalOrder, results ? e.final : 0);
  out.Char(kDeadHeatCode, results && e.deadHeat ? '1' : '0');
  out.Char(kDeadHeatCount, results && e.deadHeat ? '2' : '0');
  out.Text(kFinishTime, results && e.time > 0 ? TimeText(e.time) : "0000");
  // The winner and horses without an arrival have no margin and leave the field unwritten. A dead
  // heat takes its own code in place of the table's.
  if (results && e.arrival > 1) out.Text(kMarginCode, e.deadHeat ? std::string_view("D  ") : kMarginCodes[e.margin]);
  out.Num(kCorner1Order, results ? e.corners[0] : 0);
  out.Num(kCorner2Order, results ? e.corners[1] : 0);
  out.Num(kCorner3Order, results ? e.corners[2] : 0);
  out.Num(kCorner4Order, results ? e.corners[3] : 0);
  out.Num(kWinOdds, ran ? e.odds : 0);
  out.Num(kWinPopularity, ran ? e.popularity : 0);
  out.Num(kWonPrizeMoney, results ? e.prize : 0);
  out.Num(kWonAddedMoney, results ? e.added : 0);
  out.Num(kLast4F, results && e.time > 0 ? e.last4f : 0);
  out.Num(kLast3F, results && e.time > 0 ? e.last3f : 0);
  if (results && e.arrival > 0) {
    // The rival of the winner is the second; of every other horse, the winner.
    int k = 0;
    // There is room for three rivals, so the search stops once they are filled. The horse itself
    // and those without an arrival are passed over.
    for (int x = r.firstEntry; x < r.firstEntry + r.entryCount && k < 3; ++x) {
      const Entry& o = w.entries[static_cast<std::size_t>(x)];
      if (x == entry || o.arrival == 0) continue;
      if (e.arrival == 1 ? o.arrival == 2 : o.arrival == 1) {
        out.Text(kRivalHorseId[static_cast<std::size_t>(k)], HorseId(w, w.horses[static_cast<std::size_t>(o.horse)].foal));
        out.Text(kRivalHorseName[static_cast<std::size_t>(k)], b.names.horses[static_cast<std::size_t>(o.horse)].name);
        ++k;
      }
    }
    // A sign and three digits, limited to 999: -125 gives "-125" and 1500 gives "+999". No
    // difference counts as plus.
    out.Text(kTimeDifference, std::string(1, e.behind < 0 ? '-' : '+') + Digits(std::min(999, std::abs(static_cast<int>(e.behind))), 3));
  }
  out.Char(kCourseRecordFlag, '0');
  out.Char(kPredictionKind, '0');
  out.Text(kPredictedTime, "00000");
  out.Text(kPredictedErrorPlus, "0000");
  out.Text(kPredictedErrorMinus, "0000");
  out.Text(kPredictedOrder, "00");
  // Adding to '0' gives a digit only for styles 0 to 9.
  out.Char(kRunningStyle, ran ? static_cast<char>('0' + e.style) : '0');
}

}  // namespace kvlgen
