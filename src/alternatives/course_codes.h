// Alternative codes of the course a run was run on: racecourse, track,
// distance, gate, weekday and meeting, two of them with the period of the
// racecourse's layout by the race date. They stand for factor 2.
#pragma once

#include <span>

#include "alternatives/registry.h"

namespace kvl::alternatives {

std::span<const Member> CourseCodeMembers();

}  // namespace kvl::alternatives
