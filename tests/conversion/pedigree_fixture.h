// Records of the pedigree steps' tests: offspring, race horses with their
// placing counts, breeding horses; and reading back the text files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "records/hn.h"
#include "records/sk.h"
#include "records/um.h"

namespace kvl::conversion::testing {

using Counts = std::array<int, 6>;

// An offspring record: its data kind, sire, dam and dam's dam.
inline std::string Offspring(std::string_view horseId, std::string_view kind, std::string_view sire,
                             std::string_view dam, std::string_view damDam) {
  namespace sk = records::sk;
  return RecordBuilder(sk::kLength)
      .Set(sk::kDataKind, kind)
      .Set(sk::kHorseId, horseId)
      .Set(sk::kSireNumber, sire)
      .Set(sk::kDamNumber, dam)
      .Set(sk::kDamDamNumber, damDam);
}

// Sets the six 3-digit placing counts of one element of a race-horse record.
inline void SetCounts(RecordBuilder& r, records::Field element, const Counts& counts) {
  for (int i = 0; i < 6; ++i) r.Set({element.offset + 3 * i, 3}, Digits(counts[static_cast<std::size_t>(i)], 3));
}

// The element of a race-horse record behind six-value group g of a block.
inline records::Field GroupElement(int g) {
  namespace um = records::um;
  if (g < 7) return um::PlacingsByTrack(g);
  if (g < 19) return um::PlacingsByGoing(g - 7);
  return um::PlacingsByDistance(g - 19);
}

// A race horse without starts or prizes, of the given sire and dam's dam.
inline RecordBuilder RaceHorse(std::string_view horseId, std::string_view sire, std::string_view damDam) {
  namespace um = records::um;
  RecordBuilder r(um::kLength);
  r.Set(um::kDataKind, "1").Set(um::kHorseId, horseId).Set(um::kDeregisteredFlag, "0");
  r.Set(um::kRegisteredRaceCount, "010").Set(um::PedigreeNumber(0), sire).Set(um::PedigreeNumber(5), damDam);
  for (int g = 0; g < 25; ++g) SetCounts(r, GroupElement(g), {});
  SetCounts(r, um::kPlacingsAll, {});
  SetCounts(r, um::kPlacingsCentral, {});
  for (int k = 0; k < 4; ++k) r.Set(um::RunningStyleCount(k), "000");
  for (records::Field f : {um::kFlatMainPrizeTotal, um::kJumpMainPrizeTotal, um::kFlatEarnedPrizeTotal,
                           um::kJumpEarnedPrizeTotal})
    r.Set(f, "000000000");
  return r;
}

// A breeding horse: number, name, sex and dam; the other texts fixed.
inline std::string BreedingHorse(std::string_view number, std::string_view name, std::string_view sex,
                                 std::string_view dam, std::string_view kind = "1") {
  namespace hn = records::hn;
  return RecordBuilder(hn::kLength)
      .Set(hn::kDataKind, kind)
      .Set(hn::kBreedingNumber, number)
      .Set(hn::kHorseName, name)
      .Set(hn::kBirthYear, "2001")
      .Set(hn::kSexCode, sex)
      .Set(hn::kBirthplace, "Hokkaido")
      .Set(hn::kSireBreedingNumber, "90000001")
      .Set(hn::kDamBreedingNumber, dam);
}

// An identifier list of the given numbers.
inline std::string IdLines(std::initializer_list<std::string_view> ids) {
  std::string text;
  for (std::string_view id : ids) text += "\"" + std::string(id) + "\"\r\n";
  return text;
}

}  // namespace kvl::conversion::testing
