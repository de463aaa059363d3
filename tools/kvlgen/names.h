// Shift-JIS names made from a seed: horses (katakana), people (kanji with a
// full-width blank), owners, breeders (some 72 bytes long, some of those cut
// through a double-byte character at byte 70), colours, races and sales. The
// same seed always gives the same name, so a name is never stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvlgen {

// The code-page-932 bytes of a UTF-8 text of the tables, converted once.
const std::string& Sj(std::string_view utf8);

struct HorseNames {
  std::string name;   // katakana, at most 9 characters
  std::string kana;   // the same in katakana
  std::string latin;  // upper-case romaji
};
HorseNames HorseNameFor(std::uint64_t seed);

// A horse name written in Latin letters; `quote` puts a double quote in it.
std::string ForeignHorseName(std::uint64_t seed, bool quote);

struct PersonNames {
  std::string full;       // surname, full-width blank, given name
  std::string kana;       // full-width katakana
  std::string shortName;  // at most 4 characters
  std::string latin;
};
PersonNames PersonNameFor(std::uint64_t seed);

struct OrgNames {
  std::string full;  // with the corporate form
  std::string name;  // without it
  std::string kana;
  std::string latin;
};
OrgNames OwnerNamesFor(std::uint64_t seed);

// How long a breeder's names are: short ones; 72 bytes whose cut at 70
// splits a double-byte character; 72 bytes of whole characters.
enum class LongName : std::uint8_t { kShort, kSplitAt70, kWhole72 };
OrgNames BreederNamesFor(std::uint64_t seed, LongName style);

std::string RacingColoursFor(std::uint64_t seed);

struct RaceNames {
  std::string name, subtitle, latin;
  std::string shortLong, shortMedium, shortShort;
};
RaceNames RaceNamesFor(std::uint64_t seed, std::string_view courseName);

std::string SaleOrganiserFor(int sale);
std::string SaleNameFor(int sale, int year, int age);

}  // namespace kvlgen
