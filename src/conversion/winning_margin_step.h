// "着差": reads the expanded run records of every active horse. It keeps
// nothing and writes nothing, except that an active horse without an
// expanded file gets an empty one.
#pragma once

#include <optional>
#include <string_view>

#include "conversion/form_storage.h"
#include "formats/ex_record.h"
#include "prep/step.h"
#include "records/layout.h"

namespace kvl::conversion {

// The places of the expanded run record that the scan reads.
namespace margin_scan {
namespace ex = formats::ex;
inline constexpr int kExLength = ex::kLength;
inline constexpr records::Field kRaceYear = ex::kRaceYear;
inline constexpr records::Field kRacecourseCode = ex::kRacecourseCode;
inline constexpr records::Field kMeetingNumber = ex::kMeetingNumber;
inline constexpr records::Field kDayNumber = ex::kDayNumber;
inline constexpr records::Field kRaceNumber = ex::kRaceNumber;
inline constexpr records::Field kArrivalOrder = ex::kArrivalOrder;
inline constexpr records::Field kMarginCode = ex::kMarginCode;
}  // namespace margin_scan

// A win of the horse and the margin it won by.
struct WinningMargin {
  std::string_view raceYear, racecourseCode, meetingNumber, dayNumber, raceNumber;
  std::string_view marginCode;
};

// The win an expanded run record tells of; nullopt when the run was no win.
std::optional<WinningMargin> WinOf(std::string_view exRecord);

// No failure rule: the first failure ends the step with a message box that
// says what failed; files created before it stay.
void WinningMarginStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
