// Alternative codes of a run by a pattern taken from the record before it in
// the horse's file (whatever that record holds): the surfaces of the two
// runs, the changes of distance and going, the grade, corners, finish,
// popularity and odds of the earlier run.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> PreviousRunPatternMembers();

}  // namespace kvl::alternatives
