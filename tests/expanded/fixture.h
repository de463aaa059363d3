// A data folder for the expanded-data form, with its inputs written by hand:
// records are blank (CR LF at the end) but for the fields a test sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ex_record.h"
#include "platform/drive.h"
#include "platform/sjis.h"
#include "records/hn.h"
#include "records/hs.h"
#include "records/ks.h"
#include "records/ra.h"
#include "records/se.h"
#include "records/sk.h"
#include "records/um.h"
#include "support/field_text.h"
#include "support/temp_dir.h"

namespace kvl::expanded::testing {

namespace ex = formats::ex;

using records::Field;
using kvl::testing::Padded;
using kvl::testing::Text;

// length must be at least 2, or size() - 2 wraps round and replace throws.
inline std::string Blank(int length) {
  std::string r(static_cast<std::size_t>(length), ' ');
  r.replace(r.size() - 2, 2, "\r\n");
  return r;
}

// Writes `text` at the field, which it must fit.
inline void Set(std::string& record, Field f, std::string_view text) {
  // Only reports a text that is too wide; the bytes are written all the same. A shorter text
  // covers just its own length, so the rest of the field keeps the blanks or pattern bytes it had,
  // and the record's length does not change.
  EXPECT_LE(text.size(), static_cast<std::size_t>(f.width)) << "text too wide for its field";
  record.replace(static_cast<std::size_t>(f.offset), text.size(), text);
}

// Bytes that differ from position to position and from record to record, so
// that a byte copied from the wrong place shows.
inline std::string Pattern(int length, int seed) {
  constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string r(static_cast<std::size_t>(length), ' ');
  // 7 and the 62 characters have no common factor, so a character returns only after 62 positions;
  // the seed shifts the start by 13. Seed 1 begins with index 13, 'D', then 20, 'K'. Seeds that
  // differ by 62 give equal records.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = kChars[(i * 7 + static_cast<std::size_t>(seed) * 13) % kChars.size()];
  r.replace(r.size() - 2, 2, "\r\n");
  return r;
}

// The four values that an entry and a race share when they belong together; meeting and day are
// left out.
struct RaceKey {
  std::string course, year, monthDay, number;
};

inline std::string Entry(std::string_view horseId, const RaceKey& race, std::string_view jockey, int seed) {
  namespace se = records::se;
  // Pattern first, fields after, so that the keys are exact and the other bytes can still be
  // traced to their positions.
  std::string r = Pattern(se::kLength, seed);
  Set(r, se::kHorseId, horseId);
  Set(r, se::kRacecourseCode, race.course);
  Set(r, se::kRaceYear, race.year);
  Set(r, se::kRaceMonthDay, race.monthDay);
  Set(r, se::kRaceNumber, race.number);
  Set(r, se::kJockeyCode, jockey);
  return r;
}

// Two races with the same key can still be told apart by seed, meeting or day.
inline std::string Race(const RaceKey& race, int seed, std::string_view meeting = "01", std::string_view day = "01") {
  namespace ra = records::ra;
  std::string r = Pattern(ra::kLength, seed);
  Set(r, ra::kRacecourseCode, race.course);
  Set(r, ra::kRaceYear, race.year);
  Set(r, ra::kRaceMonthDay, race.monthDay);
  Set(r, ra::kRaceNumber, race.number);
  Set(r, ra::kMeetingNumber, meeting);
  Set(r, ra::kDayNumber, day);
  return r;
}

// A race-horse record: its id, birth date, breeder, places and the pedigree
// numbers of entries 0, 1, 2, 3, 5 and 13 given in that order.
struct Horse {
  std::string id, birthDate = "20020415", breeder = "BRD001", birthplace = "Hokkaido", invited = "Region";
  std::vector<std::string> pedigree = {"SIRE0001", "DAM00001", "SS000002", "SD000003", "DD000005", "P1300013"};
};

inline std::string HorseRecord(const Horse& h) {
  namespace um = records::um;
  std::string r = Blank(um::kLength);
  Set(r, um::kHorseId, h.id);
  Set(r, um::kBirthDate, h.birthDate);
  Set(r, um::kBreederCode, h.breeder);
  Set(r, um::kBirthplace, h.birthplace);
  Set(r, um::kInvitedRegion, h.invited);
  const int entries[] = {0, 1, 2, 3, 5, 13};
  // pedigree may hold six numbers at most, the size of entries; a shorter list leaves the
  // remaining numbers blank. The fourth, SD000003, goes to entry 3, the fifth to entry 5.
  for (std::size_t i = 0; i < h.pedigree.size(); ++i) Set(r, um::PedigreeNumber(entries[i]), h.pedigree[i]);
  return r;
}

// The place must already be in Shift-JIS, as its bytes go in unchanged.
inline std::string BreedingRecord(std::string_view number, std::string_view year, std::string_view place) {
  namespace hn = records::hn;
  std::string r = Blank(hn::kLength);
  Set(r, hn::kBreedingNumber, number);
  Set(r, hn::kBirthYear, year);
  Set(r, hn::kBirthplace, place);
  return r;
}

inline std::string JockeyRecord(std::string_view code, std::string_view birth, std::string_view sex,
                                std::string_view qualification, std::string_view region) {
  namespace ks = records::ks;
  std::string r = Blank(ks::kLength);
  Set(r, ks::kJockeyCode, code);
  Set(r, ks::kJockeyBirthDate, birth);
  Set(r, ks::kJockeySexCode, sex);
  Set(r, ks::kRidingQualificationCode, qualification);
  Set(r, ks::kJockeyInvitedRegion, region);
  return r;
}

// The horse's place among these records gives its foal order, so the order in which they are
// joined matters.
inline std::string Offspring(std::string_view horseId) {
  std::string r = Blank(records::sk::kLength);
  Set(r, records::sk::kHorseId, horseId);
  return r;
}

// A market line as delivered, CR LF included.
inline std::string MarketLine(std::string_view horseId, std::string_view code, std::string_view organiser,
                              std::string_view name, std::string_view start, std::string_view end,
                              std::string_view age, std::string_view price) {
  namespace hs = records::hs;
  std::string r = Blank(hs::kLength);
  Set(r, records::Field{0, 2}, "HS");
  Set(r, hs::kHorseId, horseId);
  Set(r, hs::kSaleCode, code);
  Set(r, hs::kSaleOrganiser, organiser);
  Set(r, hs::kSaleName, name);
  Set(r, hs::kSaleStartDate, start);
  Set(r, hs::kSaleEndDate, end);
  Set(r, hs::kSaleAge, age);
  Set(r, hs::kSalePrice, price);
  return r;
}

// One quoted id per line; quotes inside an id are not escaped.
inline std::string IdList(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += "\"" + id + "\"\r\n";
  return out;
}

// No separator: the records have fixed lengths and carry their own CR LF.
inline std::string Join(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r;
  return out;
}

// Drive C: with the data folder and the subfolders the form uses.
class DataFolder {
 public:
  DataFolder() : drive(dir.path()) {
    // The empty name makes KVLQM7DPROJECT itself.
    for (const char* sub : {"", "UMAGOTOSETUP", "UMAGOTOEXSETUP", "HAHAHAN"})
      std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / sub);
  }
  // An empty relative path gives the data folder itself.
  std::filesystem::path Path(std::string_view relative) const { return dir.path() / "KVLQM7DPROJECT" / relative; }
  void Write(std::string_view relative, std::string_view bytes) const { kvl::testing::WriteBytes(Path(relative), bytes); }
  std::string Read(std::string_view relative) const { return kvl::testing::ReadBytes(Path(relative)); }
  bool Exists(std::string_view relative) const { return std::filesystem::exists(Path(relative)); }

  // An empty list still makes the file, which is a different input from having no file.
  void Entries(std::string_view horseId, const std::vector<std::string>& entries) const {
    Write("UMAGOTOSETUP/" + std::string(horseId) + ".dat", Join(entries));
  }
  std::vector<std::string> Expanded(std::string_view horseId) const {
    const std::string bytes = Read("UMAGOTOEXSETUP/" + std::string(horseId) + "EX.dat");
    // A length that is no multiple reports a failure but does not stop the test; the loop then
    // takes the whole records only. 3975 bytes give the records at 0, 1325 and 2650, an empty file
    // gives none.
    EXPECT_EQ(bytes.size() % ex::kLength, 0u);
    std::vector<std::string> records;
    for (std::size_t at = 0; at + ex::kLength <= bytes.size(); at += ex::kLength) records.push_back(bytes.substr(at, ex::kLength));
    return records;
  }

  // Declared before drive, which is built from its path; members are initialised in declaration
  // order.
  kvl::testing::TempDir dir;
  platform::Drive drive;
};

}  // namespace kvl::expanded::testing
