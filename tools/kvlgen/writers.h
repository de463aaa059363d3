// One writer per delivered kind: each fills a RecordPair from the world, so
// the delivered record and its stored form come from the same field values.
#pragma once

#include <string>
#include <vector>

#include "kvlgen/names.h"
#include "kvlgen/record.h"
#include "kvlgen/world.h"

namespace kvlgen {

// The names of the world's entities, made once.
struct NameBook {
  std::vector<HorseNames> horses;     // by race-horse index
  std::vector<std::string> breeding;  // by breeding index
  std::vector<std::string> breedingKana, breedingLatin;
  std::vector<PersonNames> jockeys, trainers;
  std::vector<OrgNames> owners, breeders;
  std::vector<std::string> colours;  // by owner
};
NameBook MakeNames(const World& w);

// A delivered version of a record: its data kind and creation date.
struct Version {
  char kind = '1';
  int madeDays = 0;
};

struct Book {
  const World& w;
  const NameBook& names;
};

void WriteRa(const Book& b, int race, const Version& v, bool results, RecordPair& out);
// `horse` names the horse the entry is delivered for (-1: its own).
void WriteSe(const Book& b, int entry, const Version& v, bool results, int horse, RecordPair& out);
// The horse as its first `entries` entries show it.
void WriteUm(const Book& b, int horse, const Version& v, int entries, RecordPair& out);
void WriteHn(const Book& b, int breeding, const Version& v, RecordPair& out);
void WriteSk(const Book& b, int foal, const Version& v, RecordPair& out);
void WriteKs(const Book& b, int jockey, const Version& v, RecordPair& out);
void WriteCh(const Book& b, int trainer, const Version& v, RecordPair& out);
void WriteBr(const Book& b, int breeder, const Version& v, RecordPair& out);
void WriteBn(const Book& b, int owner, const Version& v, RecordPair& out);
void WriteHs(const Book& b, int sale, RecordPair& out);

// Records of kinds the download passes over, ending in CR LF.
void WriteOdds(const Book& b, int race, std::string& out);        // "O1"
void WriteWeather(const Book& b, int day, std::string& out);      // "WE"
void WriteEntrants(const Book& b, int race, std::string& out);    // "TK"
void WriteSchedule(const Book& b, int day, std::string& out);     // "YS"
void WriteTraining(const Book& b, int horse, int n, std::string& out);  // "HC"

// Shared texts.
std::string YmdText(int days);
std::string RaceKeyText(const World& w, int race);  // the 16 characters of the race key
char SexOf(const World& w, int horse);
std::string BirthplaceOf(const World& w, int foal);

}  // namespace kvlgen
