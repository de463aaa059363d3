#include "alternatives/sire_distance.h"

#include <string>
#include <string_view>

#include "alternatives/shapes.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// One list of sire breeding numbers and the distance ceiling it gives.
struct SireList {
  std::string_view ceiling;  // metres, four digits: compared as text with Distance
  std::span<const std::string_view> sires;
};

// The lists of one surface, searched in order; a sire in none gets 1600.
using SurfaceLists = std::span<const SireList>;
constexpr std::string_view kUnlistedCeiling = "1600";

// The sires each list is known to hold.
constexpr std::string_view kTurf1100[] = {"11201157", "11201455"};
constexpr std::string_view kTurf1200[] = {"11201667", "11201965", "11202170", "11201001", "11200881"};
constexpr std::string_view kTurf1200Siba[] = {"11201667", "11201965", "11201001", "11200881"};
constexpr std::string_view kTurf2000[] = {"11201965"};
constexpr std::string_view kTurf2400[] = {"11201507"};
constexpr std::string_view kTurf2500[] = {"11201417"};
constexpr std::string_view kDirt1100[] = {"11201157"};
constexpr std::string_view kDirt2200[] = {"11201455", "11201237", "11201659"};
constexpr std::string_view kDirt2300[] = {"11201667"};
constexpr std::string_view kDirt2000Last[] = {"11201659"};
constexpr std::string_view kOriginal2Both1100[] = {"11201001"};

constexpr SireList kTurf[] = {{"1100", kTurf1100}, {"1200", kTurf1200}, {"2000", kTurf2000},
                              {"2400", kTurf2400}, {"2500", kTurf2500}};
constexpr SireList kTurfSiba[] = {{"1100", kTurf1100}, {"1200", kTurf1200Siba}, {"2000", kTurf2000},
                                  {"2400", kTurf2400}, {"2500", kTurf2500}};
constexpr SireList kDirt[] = {{"1100", kDirt1100}, {"1200", {}},      {"1800", {}},         {"2000", {}},
                              {"2200", kDirt2200}, {"2300", kDirt2300}, {"2000", kDirt2000Last}};
constexpr SireList kTurf2[] = {{"1100", kOriginal2Both1100}, {"1200", {}}, {"2000", {}},
                               {"2400", kTurf2400},          {"2500", kTurf2500}};
constexpr SireList kDirt2[] = {{"1100", kOriginal2Both1100}, {"1200", {}},      {"1800", {}}, {"2000", {}},
                               {"2200", kDirt2200},          {"2300", kDirt2300}, {"2000", {}}};

std::string_view CeilingOf(SurfaceLists lists, std::string_view sire) {
  for (const SireList& list : lists)
    for (std::string_view s : list.sires)
      if (s == sire) return list.ceiling;
  return kUnlistedCeiling;
}

// "2" when the distance lies from 1000 m up to the sire's ceiling, else "1".
std::string_view DistanceCode(const Runs& runs, SurfaceLists lists) {
  const std::string_view distance = runs[ex::kDistance];
  const std::string_view ceiling = CeilingOf(lists, runs[ex::BlockBreedingNumber(0)]);
  return distance > ceiling || distance < "1000" ? "1" : "2";
}

// The distance code by the surface of the TrackCode text, "1" and the sire
// number after it; an unknown sire stands for 11201232, which is in no list.
template <const auto& turf, const auto& dirt>
Code SireDistance(FactorContext& context) {
  const Runs runs(context);
  const std::string_view track = runs[ex::kTrackCode];
  const std::string_view p = Between(track, "10", "22")   ? DistanceCode(runs, turf)
                             : Between(track, "23", "29") ? DistanceCode(runs, dirt)
                                                          : "1";
  std::string v = std::string(p) + "1" + std::string(runs[ex::BlockBreedingNumber(0)]);
  if (v == "1100000000" || v == "2100000000") v = "1111201232";
  return v;
}

// The distance code alone, on one surface's lists whatever the track.
template <const auto& lists>
Code SireLimit(FactorContext& context) {
  const Runs runs(context);
  return std::string(DistanceCode(runs, lists));
}

}  // namespace

Code Factor23Original(FactorContext& context) { return SireDistance<kTurf, kDirt>(context); }
Code Factor23Original2(FactorContext& context) { return SireDistance<kTurf2, kDirt2>(context); }
Code Factor23SibaSireLimit(FactorContext& context) { return SireLimit<kTurfSiba>(context); }
Code Factor23DirtSireLimit(FactorContext& context) { return SireLimit<kDirt>(context); }

std::span<const Member> SireDistanceMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor23Original", 23, Factor23Original),
      MemberOf("Factor23Original2", 23, Factor23Original2),
      MemberOf("Factor23SibaSireLimit", 23, Factor23SibaSireLimit),
      MemberOf("Factor23DirtSireLimit", 23, Factor23DirtSireLimit),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
