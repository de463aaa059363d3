// The synthetic world the delivery describes: people, breeding horses and
// their female lines, foals, race horses, race days, races and their
// entries with results. Every record the generator writes is a view of this
// model, so the keys join by construction.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kvlgen/names.h"
#include "kvlgen/options.h"
#include "kvlgen/rng.h"
#include "kvlgen/tables.h"

namespace kvlgen {

struct Jockey {
  int birthDays = 0;
  int licenceDays = 0;
  int trainer = -1;         // the stable the jockey belongs to
  char sex = '1';
  char qualification = '1';  // '1' flat and jumps, '2' flat only, '3' jumps only
  char apprentice = '0';
  char eastWest = '1';       // '1' east, '2' west, '3' a local course's jockey
  bool deregistered = false;
  int weight = 1;            // how many rides the jockey gets
  int careerExtra = 0;       // starts before the delivery's first year
};

struct Trainer {
  int birthDays = 0;
  int licenceDays = 0;
  char sex = '1';
  char eastWest = '1';
  bool deregistered = false;
  int weight = 1;
  int careerExtra = 0;
};

struct Breeder {
  LongName names = LongName::kShort;
  int weight = 1;
};

struct BreedingHorse {
  int birthYear = 0;
  int sire = -1;  // breeding index; -1 unknown
  int dam = -1;
  char sex = '2';  // '1' stallion, '2' mare
  bool recorded = true;  // delivered as a breeding-horse record
  bool imported = false;
  bool quotedName = false;  // a Latin name holding a double quote
  int weight = 1;
};

struct Foal {
  int birthDays = 0;
  int sire = -1;
  int dam = -1;
  int breeder = 0;
  int horse = -1;  // race-horse index, -1 for a foal without a horse record
  int serial = 0;  // number within its birth year
  char sex = '1';
  char coat = 1;
};

struct Horse {
  int foal = 0;
  int trainer = 0;
  int owner = 0;
  int jockey = 0;  // the usual rider
  int registeredDays = 0;
  int deregisteredDays = 0;  // 0 while registered
  int careerStart = 0;
  int careerEnd = 0;
  int plannedRuns = 0;
  int firstEntry = 0;  // into World::byHorse
  int entryCount = 0;
  float ability = 0;
  std::uint8_t style = 1;  // running style 1 front .. 4 closer
  Surface prefers = Surface::kTurf;
};

struct RaceDay {
  int days = 0;
  int course = 0;  // index into kRacecourses
  int meeting = 1;
  int dayNumber = 1;
  char weather = '1';
  char turfGoing = '1';
  char dirtGoing = '1';
  int firstRace = 0;
  int raceCount = 0;
};

struct Race {
  int day = 0;
  int number = 1;
  int track = 10;
  int trackKind = 0;
  Surface surface = Surface::kTurf;
  int distance = 1600;
  int cls = -1;  // index into kClasses; -1 away from the central courses
  char grade = ' ';
  int raceType = 13;  // 11 two-year-olds .. 19 jumps for four and up
  int firstPrize = 0;
  int fieldSize = 0;  // starters, also those abroad without an entry record
  int firstEntry = 0;
  int entryCount = 0;
  int finishers = 0;
  int winnerTime = 0;  // tenths of a second
  bool preview = false;     // also delivered before the race, data kind "2"
  bool corrected = false;   // delivered again after the results
  bool deleted = false;     // a later deletion record, data kind "0"
  int wrongHorseEntry = -1;  // an entry first delivered naming another horse
  int wrongHorse = -1;
};

struct Entry {
  int race = 0;
  int horse = 0;
  int jockey = 0;
  std::uint8_t horseNumber = 1;
  std::uint8_t bracket = 1;
  char abnormality = '0';
  std::uint8_t arrival = 0;  // 0: none
  std::uint8_t final = 0;
  bool deadHeat = false;
  std::uint16_t time = 0;  // tenths of a second; 0: none
  std::int16_t behind = 0;  // tenths behind the winner; the winner: minus its lead
  std::uint8_t margin = 255;  // index into kMarginCodes; 255: none
  std::array<std::uint8_t, 4> corners{};
  std::uint16_t odds = 0;  // tenths
  std::uint8_t popularity = 0;
  std::uint8_t style = 0;
  std::uint8_t age = 0;
  std::uint16_t bodyWeight = 0;
  std::int8_t weightChange = 0;
  std::uint16_t weightCarried = 0;
  std::uint16_t last3f = 0;
  std::uint16_t last4f = 0;
  bool blinker = false;
  int prize = 0;  // hundreds of yen
  int added = 0;
};

// Results of a jockey or trainer over one period, and of a breeder or owner.
struct Placings {
  std::array<int, 6> n{};  // firsts .. fifths, unplaced
  int Starts() const { return n[0] + n[1] + n[2] + n[3] + n[4] + n[5]; }
};

struct PeriodResults {
  std::array<long long, 4> money{};  // flat main, jump main, flat added, jump added
  Placings flat, jump;
  std::array<Placings, 20> byRacecourse{};  // central course k: 2k turf, 2k + 1 dirt
  std::array<Placings, 6> byDistance{};     // turf bands, then dirt bands
};

struct PersonResults {
  std::array<PeriodResults, 3> period;  // this year, last year, career
  std::array<int, 2> firstRide{-1, -1};  // entries: flat, jumps
  std::array<int, 2> firstWin{-1, -1};
  std::array<int, 3> gradedWins{-1, -1, -1};  // the latest first
};

struct Totals {
  long long main = 0;
  long long added = 0;
  Placings placings;
};

struct Sale {
  int foal = 0;
  int sale = 0;  // which market
  int age = 0;   // 0 foal, 1 yearling
  int startDays = 0;
  long long price = 0;  // yen
};

struct World {
  std::uint64_t seed = 1;
  Counts counts;
  std::vector<Jockey> jockeys;
  std::vector<Trainer> trainers;
  std::vector<Breeder> breeders;
  int owners = 0;
  std::vector<BreedingHorse> breeding;
  std::vector<Foal> foals;
  std::vector<Horse> horses;
  std::vector<RaceDay> days;
  std::vector<Race> races;
  std::vector<Entry> entries;
  std::vector<int> byHorse;  // entry indices grouped by horse, in race order
  std::vector<Sale> sales;
  std::vector<PersonResults> jockeyResults, trainerResults;
  std::vector<std::array<Totals, 2>> breederTotals, ownerTotals;  // this year, career
  int lastDays = 0;  // the day after the last race day
};

// A horse's record of its first `entries` entries: placings overall, at the
// central courses, by track kind, going and distance band; running styles;
// prize totals.
struct HorseStats {
  Placings all, central;
  std::array<Placings, 7> byTrack{};
  std::array<Placings, 12> byGoing{};  // turf, dirt, jumps; goings 1 to 4
  std::array<Placings, 6> byDistance{};
  std::array<int, 4> styles{};
  long long flatMain = 0, jumpMain = 0, flatAdded = 0, jumpAdded = 0, flatEarned = 0, jumpEarned = 0;
  int registered = 0;
};
HorseStats StatsOf(const World& w, int horse, int entries);

World BuildWorld(std::uint64_t seed, const Counts& counts);

// Parts of the build, in the order BuildWorld runs them.
void BuildPeople(World& w);
void BuildBreeding(World& w);
void BuildFoals(World& w);
void BuildRaceDays(World& w);
void RunRaces(World& w);
void BuildSales(World& w);
void SumResults(World& w);

// Identifiers as delivered.
std::string HorseId(const World& w, int foal);
std::string BreedingNumber(int breeding);  // ten characters; "0000000000" for -1
std::string BreedingHorseId(const World& w, int breeding);
std::string JockeyCode(int jockey);
std::string TrainerCode(int trainer);
std::string OwnerCode(int owner);
std::string BreederCode(int breeder);  // eight characters

// The 14 ancestors of a foal in the order of the pedigree groups: sire, dam,
// sire's sire, sire's dam, dam's sire, dam's dam, then the third generation
// in the same order. -1 where unknown.
std::array<int, 14> Ancestors(const World& w, int foal);

// Seeds of the names, one tag per kind of entity.
enum class Tag : std::uint64_t { kHorseName = 1, kBreedingName, kJockey, kTrainer, kOwner, kBreeder, kRace, kColours };
inline std::uint64_t NameSeed(const World& w, Tag tag, int index) {
  return Mix(w.seed, static_cast<std::uint64_t>(tag), static_cast<std::uint64_t>(index));
}

// Placing index of an entry (0 first .. 5 unplaced), -1 when it did not start.
int PlaceOf(const Entry& e);
bool Started(const Entry& e);
int DistanceBand(int metres);  // 0 short, 1 middle, 2 long

}  // namespace kvlgen
