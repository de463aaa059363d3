/*
 * Checks how a sire's number and the race distance give a one-digit class. The sire is looked up
 * in lists by surface, each with a longest distance; a race within that ceiling gives 2 and a
 * longer one 1. The cases are rows of description, member, runs and expected code, run by Check(),
 * and several take the same sire over two distances or members so that only the ceiling can
 * explain the change.
 */
#include "alternatives/sire_distance.h"

#include <gtest/gtest.h>

#include <string>

#include "cases.h"

namespace kvl::alternatives::testing {
namespace {

// Builds a run whose sire stands in breeding number slot 0; the date is fixed, as the cases vary
// only track, distance and sire.
RunRecord Race(std::string_view track, std::string_view distance, std::string_view sire) {
  RunRecord run = TypicalRun("20130105", track, distance);
  run.Set(ex::BlockBreedingNumber(0), sire);
  return run;
}

class SireDistance : public CaseTest {};

TEST_F(SireDistance, TheFirstListHoldingTheSireGivesTheCeiling) {
  // The Original codes are the class followed by the sire number. 11201157 has a turf ceiling of
  // 1100, so 1100 m gives 2 and 1150 m gives 1, but under 1000 m or on jumps it is 1 anyway. A
  // sire of zeros is written as 11201232. The limit members use their own surface's lists whatever
  // the track: 11201455 at 2200 m passes the dirt limit on a turf race.
  Check({
      {"turf 1100 m, ceiling 1100", "Factor23Original", {Race("10", "1100", "11201157")}, Code("2111201157")},
      {"turf 1150 m, ceiling 1100", "Factor23Original", {Race("10", "1150", "11201157")}, Code("1111201157")},
      {"below 1000 m", "Factor23Original", {Race("10", "0900", "11201417")}, Code("1111201417")},
      {"turf 1000 m", "Factor23Original", {Race("10", "1000", "11201157")}, Code("2111201157")},
      {"dirt 2200, ceiling 2200", "Factor23Original", {Race("24", "2200", "11201455")}, Code("2111201455")},
      {"turf 2200, ceiling 1100", "Factor23Original", {Race("10", "2200", "11201455")}, Code("1111201455")},
      {"turf 2500, ceiling 2500", "Factor23Original", {Race("10", "2500", "11201417")}, Code("2111201417")},
      {"dirt unlisted 1600", "Factor23Original", {Race("24", "1700", "11201507")}, Code("1111201507")},
      {"turf lists 2 and 3: 1200", "Factor23Original", {Race("10", "1400", "11201965")}, Code("1111201965")},
      {"dirt lists 5 and 7: 2200", "Factor23Original", {Race("24", "2200", "11201659")}, Code("2111201659")},
      {"unlisted sire", "Factor23Original", {Race("10", "1600", "11201232")}, Code("2111201232")},
      {"dirt 2300", "Factor23Original", {Race("29", "2300", "11201667")}, Code("2111201667")},
      {"jumps take no list", "Factor23Original", {Race("51", "1100", "11201157")}, Code("1111201157")},
      {"unknown sire", "Factor23Original", {Race("10", "1200", "00000000")}, Code("1111201232")},
      {"unknown sire on jumps", "Factor23Original", {Race("51", "1200", "00000000")}, Code("1111201232")},
      {"11202170 on turf 1600", "Factor23Original", {Race("10", "1600", "11202170")}, Code("1111202170")},
      {"... not in the turf limit's 1200 list", "Factor23SibaSireLimit", {Race("10", "1600", "11202170")},
       Code("2")},
      {"11201001 turf 1200", "Factor23Original", {Race("10", "1600", "11201001")}, Code("1111201001")},
      {"... 1100 in the second lists", "Factor23Original2", {Race("10", "1200", "11201001")}, Code("1111201001")},
      {"... on dirt too", "Factor23Original2", {Race("24", "1200", "11201001")}, Code("1111201001")},
      {"11200881 unlisted on turf in the second", "Factor23Original2", {Race("10", "1600", "11200881")},
       Code("2111200881")},
      {"the dirt limit on a turf race", "Factor23DirtSireLimit", {Race("10", "2200", "11201455")}, Code("2")},
      {"the turf limit on a jump race", "Factor23SibaSireLimit", {Race("51", "2200", "11201455")}, Code("1")},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
