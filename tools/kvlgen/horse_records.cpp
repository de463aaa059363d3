// The race-horse ("UM"), breeding-horse ("HN"), offspring ("SK") and market
// ("HS") records.
#include <algorithm>

#include "kvlgen/calendar.h"
#include "kvlgen/slots.h"
#include "kvlgen/writers.h"

namespace kvlgen {

namespace {

// Six counts of three digits; a count past 999 keeps its last digits.
std::string Counts3(const Placings& p) {
  // Placings of 3, 1, 0, 2, 0 and 5 give "003001000002000005". The width is fixed, so the counts
  // need no separators.
  std::string s;
  for (int n : p.n) s += Digits(n, 3);
  return s;
}

}  // namespace

// `entries` limits how much of the career StatsOf counts, and v.madeDays decides whether the horse
// is already deregistered. The caller must choose the two together, as ItemStream::Emit does, or
// one record would mix two moments.
void WriteUm(const Book& b, int horse, const Version& v, int entries, RecordPair& out) {
  using namespace um_at;
  const World& w = b.w;
  const Horse& h = w.horses[static_cast<std::size_t>(horse)];
  const Foal& f = w.foals[static_cast<std::size_t>(h.foal)];
  const HorseNames& n = b.names.horses[static_cast<std::size_t>(horse)];
  const HorseStats s = StatsOf(w, horse, entries);
  // Day 0 means never deregistered. With deregistration on day 17000, a version made on day 16990
  // still shows the horse in training with a zero date, while one made on day 17000 shows it as
  // gone.
  const bool deregistered = h.deregisteredDays != 0 && h.deregisteredDays <= v.madeDays;
  out.Start("UM");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  // The id comes from the foal index, not the horse index; WriteSk and WriteHs do the same, which
  // lets the records of one animal be matched.
  out.Text(kHorseId, HorseId(w, h.foal));
  out.Char(kDeregisteredFlag, deregistered ? '1' : '0');
  out.Text(kRegisteredDate, YmdText(h.registeredDays));
  out.Text(kDeregisteredDate, deregistered ? YmdText(h.deregisteredDays) : "00000000");
  out.Text(kBirthDate, YmdText(f.birthDays));
  out.Text(kHorseName, n.name);
  out.Text(kHorseNameKana, n.kana);
  out.Text(kHorseNameLatin, n.latin);
  out.Char(kInTrainingFlag, deregistered ? '0' : '1');
  out.Text(kHorseSymbolCode, "00");
  out.Char(kSexCode, SexOf(w, horse));
  out.Char(kBreedCode, '1');
  out.Num(kCoatColorCode, f.coat);
  const std::array<int, 14> ancestors = Ancestors(w, h.foal);
  for (std::size_t k = 0; k < 14; ++k) {
    // A negative index marks an ancestor that is not known. BreedingNumber is called before the
    // test and so must accept it, but the name table must not be indexed with it.
    const int a = ancestors[k];
    out.Text(kPedigreeNumber[k], BreedingNumber(a));
    if (a >= 0) out.Text(kAncestorName[k], b.names.breeding[static_cast<std::size_t>(a)]);
  }
  out.Char(kEastWestCode, w.trainers[static_cast<std::size_t>(h.trainer)].eastWest);
  out.Text(kTrainerCode, TrainerCode(h.trainer));
  out.Text(kTrainerShortName, b.names.trainers[static_cast<std::size_t>(h.trainer)].shortName);
  out.Text(kBreederCode, BreederCode(f.breeder));
  out.Text(kBreederName, b.names.breeders[static_cast<std::size_t>(f.breeder)].name);
  out.Text(kBirthplace, BirthplaceOf(w, h.foal));
  out.Text(kOwnerCode, OwnerCode(h.owner));
  out.Text(kOwnerName, b.names.owners[static_cast<std::size_t>(h.owner)].name);
  out.Num(kFlatMainPrize, s.flatMain);
  out.Num(kJumpMainPrize, s.jumpMain);
  out.Num(kFlatAddedPrize, s.flatAdded);
  out.Num(kJumpAddedPrize, s.jumpAdded);
  out.Num(kFlatEarnedPrize, s.flatEarned);
  out.Num(kJumpEarnedPrize, s.jumpEarned);
  out.Text(kPlacingsAll, Counts3(s.all));
  out.Text(kPlacingsCentral, Counts3(s.central));
  for (std::size_t k = 0; k < 7; ++k) out.Text(kPlacingsByTrack[k], Counts3(s.byTrack[k]));
  for (std::size_t k = 0; k < 12; ++k) out.Text(kPlacingsByGoing[k], Counts3(s.byGoing[k]));
  for (std::size_t k = 0; k < 6; ++k) out.Text(kPlacingsByDistance[k], Counts3(s.byDistance[k]));
  for (std::size_t k = 0; k < 4; ++k) out.Num(kRunningStyleCount[k], s.styles[k]);
  // Held at 999, so 1200 becomes 999; Counts3 would keep the last digits and give 200.
  out.Num(kRegisteredRaceCount, std::min(999, s.registered));
}

// Coat colour and birthplace are worked out from the index alone, so the older, current and
// deletion versions of a horse repeat the same values.
void WriteHn(const Book& b, int breeding, const Version& v, RecordPair& out) {
  using namespace hn_at;
  const World& w = b.w;
  const BreedingHorse& h = w.breeding[static_cast<std::size_t>(breeding)];
  out.Start("HN");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kBreedingNumber, BreedingNumber(breeding));
  out.Text(kHorseId, BreedingHorseId(w, breeding));
  out.Char(kDeletionFlag, '0');
  out.Text(kHorseName, b.names.breeding[static_cast<std::size_t>(breeding)]);
  out.Text(kHorseNameKana, b.names.breedingKana[static_cast<std::size_t>(breeding)]);
  out.Text(kHorseNameLatin, b.names.breedingLatin[static_cast<std::size_t>(breeding)]);
  out.Num(kBirthYear, h.birthYear);
  out.Char(kSexCode, h.sex);
  out.Char(kBreedCode, '1');
  // Gives codes 1 to 7: index 9 leaves remainder 2 and gets 3.
  out.Num(kCoatColorCode, 1 + breeding % 7);
  out.Char(kImportKind, h.imported ? '1' : '0');
  // An imported horse arrives two years after its birth, so one born in 1998 has 2000 here; 0
  // stands for not imported.
  out.Num(kImportYear, h.imported ? h.birthYear + 2 : 0);
  const auto place = static_cast<std::size_t>(breeding);
  out.Text(kBirthplace, h.imported ? Sj(kForeignBirthplaces[place % kForeignBirthplaces.size()]) : Sj(kBirthplaces[place % kBirthplaces.size()]));
  out.Text(kSireNumber, BreedingNumber(h.sire));
  out.Text(kDamNumber, BreedingNumber(h.dam));
}

// Shares its id, birth date, coat, breeder and birthplace sources with WriteUm, so a foal that
// becomes a race horse reads the same in both records. A change to one of these belongs in both.
void WriteSk(const Book& b, int foal, const Version& v, RecordPair& out) {
  using namespace sk_at;
  const World& w = b.w;
  const Foal& f = w.foals[static_cast<std::size_t>(foal)];
  out.Start("SK");
  out.Char(kDataKind, v.kind);
  out.Text(kMadeDate, YmdText(v.madeDays));
  out.Text(kHorseId, HorseId(w, foal));
  out.Text(kBirthDate, YmdText(f.birthDays));
  out.Char(kSexCode, f.sex);
  out.Char(kBreedCode, '1');
  out.Num(kCoatColorCode, f.coat);
  // Foals count as born at home, hence the fixed '0' and the year 0.
  out.Char(kImportKind, '0');
  out.Num(kImportYear, 0);
  out.Text(kBreederCode, BreederCode(f.breeder));
  out.Text(kBirthplace, BirthplaceOf(w, foal));
  const std::array<int, 14> ancestors = Ancestors(w, foal);
  // Unlike WriteUm, this writes the ancestors' numbers without their names, so unknown ones need
  // no test here.
  for (std::size_t k = 0; k < 14; ++k) out.Text(kPedigreeNumber[k], BreedingNumber(ancestors[k]));
}

// Takes no Version: a sale has a single record, with a fixed data kind and a creation date 30 days
// after the sale starts.
void WriteHs(const Book& b, int sale, RecordPair& out) {
  using namespace hs_at;
  const World& w = b.w;
  const Sale& s = w.sales[static_cast<std::size_t>(sale)];
  const Foal& f = w.foals[static_cast<std::size_t>(s.foal)];
  const Ymd start = YmdOf(s.startDays);
  out.Start("HS");
  out.Char(kDataKind, '1');
  out.Text(kMadeDate, YmdText(s.startDays + 30));
  out.Text(kHorseId, HorseId(w, s.foal));
  out.Text(kSireNumber, BreedingNumber(f.sire));
  out.Text(kDamNumber, BreedingNumber(f.dam));
  out.Num(kBirthYear, YmdOf(f.birthDays).year);
  // Sale 3 of 2007 for age 1 gives "07" and 3 * 100 + 1 * 10 + 1 = 311, so "070311". The age must
  // stay below 10, since sale 3 at age 10 would give 401, the same as sale 4 at age 0; the sale
  // number must stay below 100 to fit the four digits.
  out.Text(kSaleCode, Digits(start.year % 100, 2) + Digits(s.sale * 100 + s.age * 10 + 1, 4));
  out.Text(kSaleOrganiser, SaleOrganiserFor(s.sale));
  out.Text(kSaleName, SaleNameFor(s.sale, start.year, s.age));
  out.Text(kSaleStartDate, YmdText(s.startDays));
  // The sale ends one to three days after it starts: sale 5 leaves remainder 2 and ends three days
  // later.
  out.Text(kSaleEndDate, YmdText(s.startDays + 1 + s.sale % 3));
  out.Num(kSaleAge, s.age);
  out.Num(kSalePrice, s.price);
}

}  // namespace kvlgen
