/*
 * Finds the statistics record that belongs to a field of the current run and turns its rates into
 * remapped codes. LookUp tests the skip keys, then either asks the shared look-up in the context
 * or scans the file from its first record; LookUpOnTrack adds the track number to a match.
 * Throughout, an empty optional means a failure, while a key that is skipped or not found is an
 * ordinary answer.
 */
#include "alternatives/stats_frame.h"

#include <cmath>

#include "formats/files.h"
#include "platform/convert.h"
#include "platform/record_file.h"

namespace kvl::alternatives {

namespace files = formats::files;

namespace {

struct SourceSpec {
  std::string_view path;
  int length;
  Field keyField;
  // Set for the files that the shared look-up of the context can serve; empty for those that are
  // always scanned here.
  std::optional<factors::StatsFile> live;
};

// The enumerator is the index into the table, so the rows must keep the order of StatsSource, and
// a new source needs its row at the same place.
const SourceSpec& SpecOf(StatsSource source) {
  static const SourceSpec kSpecs[] = {
      {files::kJockeyStats, person_stats::kLength, person_stats::kPersonCode,
       factors::StatsFile::kJockey},
      {files::kTrainerStats, person_stats::kLength, person_stats::kPersonCode,
       factors::StatsFile::kTrainer},
      {files::kHorseSummaries, horse_summary::kLength, horse_summary::kHorseId,
       factors::StatsFile::kHorse},
      {files::kSireStats, offspring_stats::kLength, offspring_stats::kBreedingNumber,
       factors::StatsFile::kSire},
      {files::kActiveHorseSummaries, horse_summary::kLength, horse_summary::kHorseId, std::nullopt},
      {files::kDamDamStats, offspring_stats::kLength, offspring_stats::kBreedingNumber,
       std::nullopt},
      {files::kJockeyCourseDayFile, jockey_course_day::kLength, jockey_course_day::kJockeyCode,
       std::nullopt},
      {files::kBreederStats, breeder_owner_stats::kLength, breeder_owner_stats::kBreederOwnerCode,
       std::nullopt},
      {files::kOwnerStats, breeder_owner_stats::kLength, breeder_owner_stats::kBreederOwnerCode,
       std::nullopt},
  };
  return kSpecs[static_cast<std::size_t>(source)];
}

// Every record from the first until one holds the key.
std::optional<Looked> Scan(platform::Drive& drive, const SourceSpec& spec, std::string_view key, std::string& record) {
  auto file = platform::RecordFile::OpenToRead(drive, spec.path, spec.length);
  if (!file) return std::nullopt;
  const std::int64_t count = file->Count();
  // Records count from 1. When a key occurs twice, the earlier record wins.
  for (std::int64_t i = 1; i <= count; ++i) {
    if (!file->Read(i, record)) return std::nullopt;
    if (Of(record, spec.keyField) == key) return Looked::kFound;
  }
  return Looked::kNotFound;
}

}  // namespace

std::optional<Looked> LookUp(FactorContext& context, const StatsKey& key, std::string& record) {
  const std::string_view runKey = context.Ex(key.runKey);
  for (std::string_view skip : key.skipKeys)
    if (runKey == skip) return Looked::kSkipped;
  const SourceSpec& spec = SpecOf(key.source);
  // Without a shared look-up in the context a live file is scanned as well, and the presence test
  // below does not apply to it.
  if (spec.live && context.stats) {
    const auto match = context.stats->Find(*spec.live, runKey, record);
    if (!match) return std::nullopt;
    return *match == factors::StatsMatch::kFound ? Looked::kFound : Looked::kNotFound;
  }
  if (!spec.live && !context.drive.Exists(spec.path)) return Looked::kNotFound;
  return Scan(context.drive, spec, runKey, record);
}

std::optional<Match> LookUpOnTrack(FactorContext& context, const StatsKey& key) {
  Match match;
  const auto looked = LookUp(context, key, match.record);
  if (!looked) return std::nullopt;
  match.looked = *looked;
  if (match.found()) {
    // Taken only after a match, so an unreadable track code gives no value just where the track is
    // needed.
    const auto track = TrackNumber(context);
    if (!track) return std::nullopt;
    match.track = *track;
  }
  return match;
}

std::string Percent(std::string_view rate6) {
  // "034567" gives "34" and "100000" gives "100".
  return platform::DecimalText(static_cast<std::int64_t>(std::floor(platform::ValueOf(rate6) / 1000.0)));
}

std::optional<std::string> Remap(const std::string& value, std::span<const IntStep> steps, std::string_view otherwise) {
  const auto number = platform::NumberOf(value);
  if (!number) return std::nullopt;
  const double n = std::floor(*number);
  // Converting a double outside the integer's range is undefined, and the negated test also turns
  // away NaN. Within 9e15 a double holds whole numbers exactly.
  if (!(n >= -9e15 && n <= 9e15)) return std::nullopt;
  const std::string_view code = IntLadder(steps, static_cast<std::int64_t>(n), otherwise);
  // Without a code the text comes back as it was given, not as the rounded number.
  return code.empty() ? value : std::string(code);
}

}  // namespace kvl::alternatives
