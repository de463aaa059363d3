/*
 * Cuts the tail off a decimal text and reads the TrackCode of the record ExRec holds as a number.
 */
#include "alternatives/shapes.h"

#include "platform/convert.h"

namespace kvl::alternatives {

std::string LastDigits(std::int64_t value, std::size_t n) {
  return std::string(Last(platform::DecimalText(value), n));
}

std::optional<std::int16_t> TrackNumber(const FactorContext& context) {
  return platform::ToInt16(context.Ex(formats::ex::kTrackCode));
}

}  // namespace kvl::alternatives
