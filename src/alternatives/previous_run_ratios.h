// Alternative codes from the times of an earlier run of the horse (whatever
// that record holds): ratios of section times and speeds, and ladders of the
// time difference to the winner.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> PreviousRunRatioMembers();

}  // namespace kvl::alternatives
