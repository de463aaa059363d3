// Alternative codes of when a race was run: year, month, meeting, day within
// the meeting and race number, and the race day counted through a
// racecourse's season of meetings. They stand for factors 1 and 13.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> MeetingDayMembers();

}  // namespace kvl::alternatives
