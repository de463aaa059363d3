// The jockey ("KS"), trainer ("CH"), breeder ("BR") and owner ("BN") records.
#include "kvlgen/calendar.h"
#include "kvlgen/slots.h"
#include "kvlgen/writers.h"

namespace kvlgen {

namespace {

// The counts are joined in their stored order with no separator, so the text can be split again
// only by the width of six given to Digits. Changing that width shifts the counts in the results
// and the totals alike.
std::string Counts6(const Placings& p) {
  std::string s;
  for (int n : p.n) s += Digits(n, 6);
  return s;
}

// Delivered money fields are ten digits; the last one is the one the stored
// record drops, so it is rarely zero.
void PutResults(RecordPair& out, const ResultsSlots& at, const PeriodResults& pr, int year) {
  out.Num(at.year, year);
  // Multiplying by ten makes room for the extra last digit, and the remainder by seven fills it
  // without carrying into the real digits. An amount of 1234 becomes 12340 + 2 = 12342, and 0
  // stays 0.
  for (std::size_t k = 0; k < 4; ++k) out.Num(at.money[k], pr.money[k] * 10 + (pr.money[k] % 7));
  out.Text(at.flat, Counts6(pr.flat));
  out.Text(at.jump, Counts6(pr.jump));
  // The bounds 20 and 6 are written out here, so they must match the sizes of both the slot arrays
  // and the result arrays.
  for (std::size_t k = 0; k < 20; ++k) out.Text(at.byRacecourse[k], Counts6(pr.byRacecourse[k]));
  for (std::size_t k = 0; k < 6; ++k) out.Text(at.byDistance[k], Counts6(pr.byDistance[k]));
}

// Each graded win is held as an index into the entries. The entry leads to its race and horse, the
// race to its day, and the day to the course whose name goes into the race name.
void PutGradedWins(RecordPair& out, const Book& b, const std::array<GradedWinSlots, 3>& at, const PersonResults& pr) {
  const World& w = b.w;
  for (std::size_t k = 0; k < 3; ++k) {
    const int e = pr.gradedWins[k];
    // A negative index marks an empty place. It is skipped rather than ending the loop, so a later
    // place is still written.
    if (e < 0) continue;
    const Entry& x = w.entries[static_cast<std::size_t>(e)];
    const Race& r = w.races[static_cast<std::size_t>(x.race)];
    // The seed is built from the race index just as in WriteRa, so the names here agree with those
    // in the race's own record.
    const RaceNames n = RaceNamesFor(NameSeed(w, Tag::kRace, x.race), kRacecourses[static_cast<std::size_t>(w.days[static_cast<std::size_t>(r.day)].course)].name);
    out.Text(at[k].raceId, RaceKeyText(w, x.race));
    out.Text(at[k].raceName, n.name);
    out.Text(at[k].shortLong, n.shortLong);
    out.Text(at[k].shortMedium, n.shortMedium);
    out.Text(at[k].shortShort, n.shortShort);
    out.Char(at[k].grade, r.grade);
    out.Num(at[k].starters, r.fieldSize);
    out.Text(at[k].horseId, HorseId(w, w.horses[static_cast<std::size_t>(x.horse)].foal));
    out.Text(at[k].horseName, b.names.horses[static_cast<std::size_t>(x.horse)].name);
  }
}

void PutTotals(RecordPair& out, const TotalsSlots& at, const Totals& t, int year) {
  out.Num(at.year, year);
  // The same extra digit as in PutResults, but filled with the remainder by nine: 1234 becomes
  // 12341. The added prize below gets a plain zero there.
  out.Num(at.mainPrize, t.main * 10 + t.main % 9);
  out.Num(at.addedPrize, t.added * 10);
  out.Text(at.placings, Counts6(t.placings));
}

// A local course's name for the jockeys who come from one.
const std::string& InvitedRegion(int person) {
  // The choice depends on the person's number alone, so a jockey keeps the same region in repeated
  // records: number 6 gives index 2, 園田. The returned reference needs the string from Sj to
  // outlive this call.
  constexpr std::array<std::string_view, 4> kRegions{"大井", "船橋", "園田", "門別"};
  return Sj(kRegions[static_cast<std::size_t>(person) % kRegions.size()]);
}

}  // namespace

// The jockey number indexes the jockeys, their names and their results, so the three lists must
// keep the same order.
void WriteKs(const Book& b, int jockey, const Version& v, RecordPair& out) {
  using namespace ks_at;
  const World& w = b.w;
  const Jockey& j = w.jockeys[static_cast<std::size_t>(jockey)];
  const PersonNames& n = b.names.jockeys[static_cast<std::size_t>(jockey)];
  const PersonResults& pr = w.jockeyResults[static_cast<std::size_t>(jockey)];
  out.Start("KS");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kJockeyCode, JockeyCode(jockey));
  out.Char(kDeregisteredFlag, j.deregistered ? '1' : '0');
  out.Text(kLicenceIssueDate, YmdText(j.licenceDays));
  // No end date is stored for a person: a deregistered jockey's is set 30 days before the last day
  // of the world, and eight zeros stand for no date.
  out.Text(kLicenceEndDate, j.deregistered ? YmdText(w.lastDays - 30) : "00000000");
  out.Text(kBirthDate, YmdText(j.birthDays));
  out.Text(kName, n.full);
  out.Text(kNameKana, n.kana);
  out.Text(kShortName, n.shortName);
  out.Text(kNameLatin, n.latin);
  out.Char(kSexCode, j.sex);
  out.Char(kQualification, j.qualification);
  out.Char(kApprenticeCode, j.apprentice);
  out.Char(kEastWestCode, j.eastWest);
  if (j.eastWest == '3') out.Text(kInvitedRegion, InvitedRegion(jockey));
  out.Text(kTrainerCode, TrainerCode(j.trainer));
  out.Text(kTrainerShortName, b.names.trainers[static_cast<std::size_t>(j.trainer)].shortName);
  // The first ride and the first win are tested separately, because a jockey can have ridden
  // without winning. A negative index leaves that slot unwritten.
  for (std::size_t k = 0; k < 2; ++k) {
    const int ride = pr.firstRide[k];
    if (ride >= 0) {
      const Entry& e = w.entries[static_cast<std::size_t>(ride)];
      const Race& r = w.races[static_cast<std::size_t>(e.race)];
      out.Text(kFirstRide[k].raceId, RaceKeyText(w, e.race));
      out.Num(kFirstRide[k].starters, r.fieldSize);
      out.Text(kFirstRide[k].horseId, HorseId(w, w.horses[static_cast<std::size_t>(e.horse)].foal));
      out.Text(kFirstRide[k].horseName, b.names.horses[static_cast<std::size_t>(e.horse)].name);
      out.Num(kFirstRide[k].finalOrder, e.final);
      out.Char(kFirstRide[k].abnormality, e.abnormality);
    }
    const int win = pr.firstWin[k];
    if (win >= 0) {
      const Entry& e = w.entries[static_cast<std::size_t>(win)];
      out.Text(kFirstWin[k].raceId, RaceKeyText(w, e.race));
      out.Num(kFirstWin[k].starters, w.races[static_cast<std::size_t>(e.race)].fieldSize);
      out.Text(kFirstWin[k].horseId, HorseId(w, w.horses[static_cast<std::size_t>(e.horse)].foal));
      out.Text(kFirstWin[k].horseName, b.names.horses[static_cast<std::size_t>(e.horse)].name);
    }
  }
  PutGradedWins(out, b, kGradedWin, pr);
  // The first two periods are labelled with the last race year and the year before it; the third
  // carries year 0 in place of a calendar year.
  for (std::size_t k = 0; k < 3; ++k) PutResults(out, kResults[k], pr.period[k], k == 2 ? 0 : kLastRaceYear - static_cast<int>(k));
}

void WriteCh(const Book& b, int trainer, const Version& v, RecordPair& out) {
  using namespace ch_at;
  const World& w = b.w;
  const Trainer& t = w.trainers[static_cast<std::size_t>(trainer)];
  const PersonNames& n = b.names.trainers[static_cast<std::size_t>(trainer)];
  const PersonResults& pr = w.trainerResults[static_cast<std::size_t>(trainer)];
  out.Start("CH");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kTrainerCode, TrainerCode(trainer));
  out.Char(kDeregisteredFlag, t.deregistered ? '1' : '0');
  out.Text(kLicenceIssueDate, YmdText(t.licenceDays));
  // The offset is 60 days here, against 30 for jockeys in WriteKs.
  out.Text(kLicenceEndDate, t.deregistered ? YmdText(w.lastDays - 60) : "00000000");
  out.Text(kBirthDate, YmdText(t.birthDays));
  out.Text(kName, n.full);
  out.Text(kNameKana, n.kana);
  out.Text(kShortName, n.shortName);
  out.Text(kNameLatin, n.latin);
  out.Char(kSexCode, t.sex);
  out.Char(kEastWestCode, t.eastWest);
  PutGradedWins(out, b, kGradedWin, pr);
  for (std::size_t k = 0; k < 3; ++k) PutResults(out, kResults[k], pr.period[k], k == 2 ? 0 : kLastRaceYear - static_cast<int>(k));
}

void WriteBr(const Book& b, int breeder, const Version& v, RecordPair& out) {
  using namespace br_at;
  const World& w = b.w;
  const OrgNames& n = b.names.breeders[static_cast<std::size_t>(breeder)];
  out.Start("BR");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kBreederCode, BreederCode(breeder));
  out.Text(kNameFull, n.full);
  out.Text(kName, n.name);
  out.Text(kNameKana, n.kana);
  out.Text(kNameLatin, n.latin);
  // One breeder number in ten, those ending in 9, gets the first address: 19 does, 20 does not.
  out.Text(kAddress, breeder % 10 == 9 ? Sj("千葉県") : Sj("北海道"));
  const auto& totals = w.breederTotals[static_cast<std::size_t>(breeder)];
  PutTotals(out, kTotals[0], totals[0], kLastRaceYear);
  // Year 0 marks the block that belongs to no single year, as in the last results block of WriteKs
  // and WriteCh.
  PutTotals(out, kTotals[1], totals[1], 0);
}

void WriteBn(const Book& b, int owner, const Version& v, RecordPair& out) {
  using namespace bn_at;
  const World& w = b.w;
  const OrgNames& n = b.names.owners[static_cast<std::size_t>(owner)];
  out.Start("BN");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kOwnerCode, OwnerCode(owner));
  out.Text(kNameFull, n.full);
  out.Text(kName, n.name);
  out.Text(kNameKana, n.kana);
  out.Text(kNameLatin, n.latin);
  // WriteSe reads the same list by the owner's number, so an entry shows the colours given here.
  out.Text(kRacingColours, b.names.colours[static_cast<std::size_t>(owner)]);
  const auto& totals = w.ownerTotals[static_cast<std::size_t>(owner)];
  PutTotals(out, kTotals[0], totals[0], kLastRaceYear);
  PutTotals(out, kTotals[1], totals[1], 0);
}

}  // namespace kvlgen
