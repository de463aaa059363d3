/*
 * Fills the name book of a world in one pass and gives the text forms of dates, race keys, sexes
 * and birthplaces. Names go into vectors in the order of the world's own lists, so an entity's
 * index there also finds its name. The smaller functions compute their answer from the world on
 * each call and store nothing.
 */
#include "kvlgen/calendar.h"
#include "kvlgen/writers.h"

namespace kvlgen {

NameBook MakeNames(const World& w) {
  NameBook n;
  n.horses.reserve(w.horses.size());
  // The seed comes from the foal's number and not from the position in the horse list, so the name
  // belongs to the foal.
  for (std::size_t h = 0; h < w.horses.size(); ++h) n.horses.push_back(HorseNameFor(NameSeed(w, Tag::kHorseName, w.horses[h].foal)));
  for (std::size_t b = 0; b < w.breeding.size(); ++b) {
    const BreedingHorse& h = w.breeding[b];
    const std::uint64_t seed = NameSeed(w, Tag::kBreedingName, static_cast<int>(b));
    if (h.imported) {
      const std::string latin = ForeignHorseName(seed, h.quotedName);
      // Imports keep their Latin name in place of a katakana one.
      n.breeding.push_back(latin);
      // The three breeding vectors must grow together, one entry per horse, or later indices would
      // point at another horse's name.
      n.breedingKana.push_back(HorseNameFor(seed).kana);
      n.breedingLatin.push_back(latin);
    } else {
      HorseNames names = HorseNameFor(seed);
      n.breeding.push_back(names.name);
      n.breedingKana.push_back(names.kana);
      n.breedingLatin.push_back(names.latin);
    }
  }
  for (std::size_t j = 0; j < w.jockeys.size(); ++j) n.jockeys.push_back(PersonNameFor(NameSeed(w, Tag::kJockey, static_cast<int>(j))));
  for (std::size_t t = 0; t < w.trainers.size(); ++t) n.trainers.push_back(PersonNameFor(NameSeed(w, Tag::kTrainer, static_cast<int>(t))));
  for (int o = 0; o < w.owners; ++o) {
    n.owners.push_back(OwnerNamesFor(NameSeed(w, Tag::kOwner, o)));
    n.colours.push_back(RacingColoursFor(NameSeed(w, Tag::kColours, o)));
  }
  for (std::size_t b = 0; b < w.breeders.size(); ++b)
    n.breeders.push_back(BreederNamesFor(NameSeed(w, Tag::kBreeder, static_cast<int>(b)), w.breeders[b].names));
  return n;
}

std::string YmdText(int days) {
  const Ymd d = YmdOf(days);
  return Digits(d.year, 4) + Digits(d.month, 2) + Digits(d.day, 2);
}

// The key is the date, course code, meeting, day of the meeting and race number, in that order.
// `race` indexes the world's races, and the race leads to its day.
std::string RaceKeyText(const World& w, int race) {
  const Race& r = w.races[static_cast<std::size_t>(race)];
  const RaceDay& d = w.days[static_cast<std::size_t>(r.day)];
  const Ymd ymd = YmdOf(d.days);
  return Digits(ymd.year, 4) + Digits(ymd.month, 2) + Digits(ymd.day, 2) + std::string(kRacecourses[static_cast<std::size_t>(d.course)].code) +
         Digits(d.meeting, 2) + Digits(d.dayNumber, 2) + Digits(r.number, 2);
}

char SexOf(const World& w, int horse) {
  const Foal& f = w.foals[static_cast<std::size_t>(w.horses[static_cast<std::size_t>(horse)].foal)];
  // Some colts are geldings.
  return f.sex == '1' && f.serial % 7 == 3 ? '3' : f.sex;
}

// Takes a foal's index, not a race horse's. Serial and breeder together choose the place, so it is
// fixed for a foal yet varies within one breeder's foals.
std::string BirthplaceOf(const World& w, int foal) {
  const Foal& f = w.foals[static_cast<std::size_t>(foal)];
  return Sj(kBirthplaces[static_cast<std::size_t>(f.serial + f.breeder) % kBirthplaces.size()]);
}

}  // namespace kvlgen
