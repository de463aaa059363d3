// "着差": reads the expanded run records of every active horse. It keeps
// nothing and writes nothing, except that an active horse without an
// expanded file gets an empty one.
#pragma once

#include <optional>
#include <string_view>

#include "conversion/step.h"
#include "records/layout.h"

namespace kvl::conversion {

// The few places of the expanded run record that the scan reads.
namespace margin_scan {
inline constexpr int kExLength = 1325;
inline constexpr records::Field kRaceYear{11, 4};
inline constexpr records::Field kRacecourseCode{19, 2};
inline constexpr records::Field kMeetingNumber{21, 2};
inline constexpr records::Field kDayNumber{23, 2};
inline constexpr records::Field kRaceNumber{25, 2};
inline constexpr records::Field kArrivalOrder{663, 2};
inline constexpr records::Field kMarginCode{673, 3};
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
void WinningMarginStep(StepContext& context);

}  // namespace kvl::conversion
