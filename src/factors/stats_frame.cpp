/*
 * Pairs a statistics look-up with the run's track number, so that a caller gets both together or
 * no value at all.
 */
#include "factors/stats_frame.h"

#include "platform/convert.h"

namespace kvl::factors {

std::optional<std::int16_t> TrackNumber(const FactorContext& context) {
  return platform::ToInt16(context.Ex(formats::ex::kTrackCode));
}

std::optional<Match> LookUpOnTrack(FactorContext& context, const StatsKey& key, std::string& record,
                                   TrackRead when) {
  Match match;
  const auto looked = LookUp(context, key, record);
  if (!looked) return std::nullopt;
  match.looked = *looked;
  // Under kOnMatch a skip or a miss leaves `track` at 0, so a TrackCode that is no number fails
  // only the look-ups that read it.
  const bool read = when == TrackRead::kAlways || match.found() ||
                    (when == TrackRead::kUnlessNotFound && match.looked == StatsMatch::kSkipped);
  if (read) {
    const auto track = TrackNumber(context);
    if (!track) return std::nullopt;
    match.track = *track;
  }
  return match;
}

}  // namespace kvl::factors
