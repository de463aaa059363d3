/*
 * Joins the rows of the families into one table on first use, looks rows up by exact name and runs
 * the function of the row found. EvaluateMember goes through FindMember, which walks Members(), so
 * lookups and evaluation share that one table.
 */
#include "alternatives/registry.h"

#include <initializer_list>
#include <vector>

#include "alternatives/count_tables.h"
#include "alternatives/course_codes.h"
#include "alternatives/female_line_codes.h"
#include "alternatives/history_scan.h"
#include "alternatives/horse_attribute_codes.h"
#include "alternatives/horse_stats.h"
#include "alternatives/interval_codes.h"
#include "alternatives/meeting_day_codes.h"
#include "alternatives/person_stats_codes.h"
#include "alternatives/previous_run_patterns.h"
#include "alternatives/previous_run_ratios.h"
#include "alternatives/race_rider_codes.h"
#include "alternatives/ride_files.h"
#include "alternatives/sire_distance.h"
#include "alternatives/sire_stats.h"

namespace kvl::alternatives {

namespace {

// Each family exports its rows; one line per family here.
std::vector<Member> JoinFamilies() {
  // The order here is the order of the table, and for a name given twice the earlier family wins
  // in FindMember.
  const std::initializer_list<std::span<const Member>> families = {
      CourseCodeMembers(),
      MeetingDayMembers(),
      HorseAttributeMembers(),
      RaceRiderMembers(),
      PreviousRunPatternMembers(),
      PreviousRunRatioMembers(),
      SireDistanceMembers(),
      HistoryScanMembers(),
      CountTableMembers(),
      IntervalMembers(),
      FemaleLineMembers(),
      SireStatsMembers(),
      RideFileMembers(),
      HorseStatsMembers(),
      PersonStatsMembers(),
  };
  std::vector<Member> all;
  // Copies the rows, but each name is still a view, so the families' name texts must outlive the
  // table.
  for (std::span<const Member> family : families) all.insert(all.end(), family.begin(), family.end());
  return all;
}

}  // namespace

std::span<const Member> Members() {
  // Built once, at the first call, and not changed afterwards, so spans and row pointers handed
  // out stay valid.
  static const std::vector<Member> table = JoinFamilies();
  return table;
}

const Member* FindMember(std::string_view name) {
  for (const Member& member : Members())
    if (member.name == name) return &member;
  return nullptr;
}

Code EvaluateMember(std::string_view name, FactorContext& context) {
  const Member* member = FindMember(name);
  if (member == nullptr) return std::nullopt;
  return member->function(context);
}

}  // namespace kvl::alternatives
