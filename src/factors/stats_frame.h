// The statistics frame of the factors, live and alternative: a look-up of the
// run's key in a statistics file, then the number of the run's TrackCode,
// which picks the classes the record found is coded by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "factors/factor_context.h"
#include "factors/stats_lookup.h"

namespace kvl::factors {

// The number of the run's TrackCode as a 16-bit whole number.
std::optional<std::int16_t> TrackNumber(const FactorContext& context);

// When a look-up reads the number of TrackCode: on a match; on a match or a
// skip key; or after every look-up.
enum class TrackRead { kOnMatch, kUnlessNotFound, kAlways };

// A look-up and, where the rule read it, the number of TrackCode (else 0).
struct Match {
  StatsMatch looked = StatsMatch::kNotFound;
  std::int16_t track = 0;
  bool found() const { return looked == StatsMatch::kFound; }
};

// Looks the key of the run in ExRec up into `record`, then reads the track
// number as `when` says. No value when the file cannot be read or the track
// number read is no number.
std::optional<Match> LookUpOnTrack(FactorContext& context, const StatsKey& key, std::string& record,
                                   TrackRead when = TrackRead::kOnMatch);

}  // namespace kvl::factors
