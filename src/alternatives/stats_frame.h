// The statistics-file frame of the alternatives: the run's key tested against
// the member's own skip keys, then the first record of the key in file order.
// The four files of the live factors go through their look-up (and a missing
// one is created empty as there); the other statistics files are read only
// when present, so a missing one is a key not found and nothing is created.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "alternatives/shapes.h"
#include "factors/stats_lookup.h"
#include "formats/breeder_owner_stats.h"
#include "formats/jockey_course_day.h"
#include "records/fields.h"

namespace kvl::alternatives {

namespace horse_summary = factors::horse_summary;
namespace offspring_stats = factors::offspring_stats;
namespace person_stats = factors::person_stats;
namespace breeder_owner_stats = formats::breeder_owner_stats;
namespace jockey_course_day = formats::jockey_course_day;
using records::FieldText;

enum class StatsSource {
  kJockey,           // KISHUSEISEI.dat
  kTrainer,          // CHOKYOSEISEI.dat
  kHorse,            // OPTION1N\KYOSOBA.dat
  kSire,             // OPTION1N\STALLION.dat
  kActiveHorse,      // OPTION1N\KYOSOBAA.dat
  kDamDam,           // OPTION1N\HAHAUMA.dat
  kJockeyCourseDay,  // OPTION1N\DONICHI.dat
  kBreeder,          // BREEDERSEISEI.dat
  kOwner,            // BANUSISEISEI.dat
};

// Which file, by which field of the current run, and which keys open nothing.
struct StatsKey {
  StatsSource source;
  Field runKey;
  std::span<const std::string_view> skipKeys;
};

enum class Looked { kSkipped, kNotFound, kFound };

// Looks the key of the run in ExRec up; found, `record` holds the first
// record of the key. No value when the file cannot be read.
std::optional<Looked> LookUp(FactorContext& context, const StatsKey& key, std::string& record);

// A look-up of the frame and, on a match, the number of TrackCode taken
// after it (a skip or a key not found takes none).
struct Match {
  Looked looked = Looked::kNotFound;
  std::string record;
  std::int16_t track = 0;
  bool found() const { return looked == Looked::kFound; }
};
std::optional<Match> LookUpOnTrack(FactorContext& context, const StatsKey& key);

// The whole percentage of a six-digit rate: its value over 1000, rounded down.
std::string Percent(std::string_view rate6);

// A remap by the number of the value rounded down: the code of the first step
// that holds it, an empty code or `otherwise` keeping the value. No value when
// the value is no number.
std::optional<std::string> Remap(const std::string& value, std::span<const IntStep> steps,
                                 std::string_view otherwise = "");

}  // namespace kvl::alternatives
