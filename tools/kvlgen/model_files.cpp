// The category model prepared outside the system, "OPTION1N\" of the data
// folder, for the three surfaces: per factor a set of codes the generator's
// records lead to (race years, small numbers in the widths the factors
// write them, distances with a course kind), each at its field's full
// width, with counts and the weights of the three speed models. The weights
// of one surface add up to about 60 km/h, so that the model-residual factors
// give codes around their middle. No factor is computed here.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/category_files.h"
#include "formats/category_model.h"
#include "formats/files.h"
#include "formats/item_record.h"
#include "kvlgen/calendar.h"
#include "kvlgen/delivery.h"
#include "kvlgen/output.h"
#include "kvlgen/rng.h"

namespace kvlgen {

namespace {

namespace cat = kvl::formats::category;
namespace item = kvl::formats::item;
namespace files = kvl::formats::files;

enum : std::uint64_t { kModelWeight = 601, kModelCount };

std::string Padded(std::string code, int width) {
  code.resize(static_cast<std::size_t>(width), ' ');
  return code;
}

// The codes of factor p, distinct at its field's width, in a fixed order.
std::vector<std::string> CodesOf(const World& w, int p) {
  const int width = item::kItemWidths[static_cast<std::size_t>(p - 1)];
  std::vector<std::string> codes;
  std::set<std::string> seen;
  auto add = [&](std::string code) {
    std::string padded = Padded(std::move(code), width);
    if (seen.insert(padded).second) codes.push_back(std::move(padded));
  };
  std::set<int> years;
  for (const RaceDay& d : w.days) years.insert(YmdOf(d.days).year);
  for (int y : years) add(std::to_string(y));
  char text[16];
  for (int n = 0; n < 100; ++n) add(std::to_string(n));
  for (int n = 0; n < 100; ++n) {
    std::snprintf(text, sizeof text, "%02d", n);
    add(text);
  }
  for (int n = 0; n < 200; ++n) {
    std::snprintf(text, sizeof text, "%03d", n);
    add(text);
  }
  std::set<int> distances;
  for (const Race& r : w.races) distances.insert(r.distance);
  for (int d : distances)
    for (int kind = 0; kind <= 4; ++kind) add(std::to_string(d) + std::to_string(kind));
  if (codes.size() > static_cast<std::size_t>(cat::kMaxCategories)) codes.resize(cat::kMaxCategories);
  return codes;
}

// A weight near 2 km/h, so that thirty of them come to about 60.
float WeightOf(const World& w, int surface, int kind, int p, std::size_t k) {
  const std::uint64_t z = Mix(w.seed, kModelWeight + 10 * static_cast<std::uint64_t>(surface * 3 + kind),
                              static_cast<std::uint64_t>(p) * 10000 + k);
  return 2.0f + static_cast<float>(static_cast<int>(z % 2001) - 1000) / 10000.0f;
}

}  // namespace

std::string WriteModelFiles(const Book& b, const std::string& dataDir) {
  const World& w = b.w;
  const std::string dir = dataDir + "/OPTION1N";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<std::vector<std::string>> codes(item::kFactorCount + 1);
  for (int p = 1; p <= item::kFactorCount; ++p) codes[static_cast<std::size_t>(p)] = CodesOf(w, p);

  for (kvl::formats::Surface surface : kvl::formats::kSurfaces) {
    const files::CategoryFileSet& names = kvl::formats::FilesOf(surface).model;
    // The surface's place seeds its counts and weights.
    const int s = static_cast<int>(kvl::formats::SurfaceIndex(surface));
    std::string totals, list, counts;
    std::string weights[3];
    for (int p = 1; p <= item::kFactorCount; ++p) {
      const auto& c = codes[static_cast<std::size_t>(p)];
      // Each surface leaves out a few codes, so that some values are unknown to its model.
      std::size_t n = c.size() - static_cast<std::size_t>((p + s) % 5);
      cat::AppendCount(totals, static_cast<std::int64_t>(n));
      for (std::size_t k = 0; k < n; ++k) {
        cat::AppendCategoryValue(list, c[k]);
        cat::AppendCount(counts, 1 + static_cast<std::int64_t>(Mix(w.seed, kModelCount + static_cast<std::uint64_t>(s),
                                                                   static_cast<std::uint64_t>(p) * 10000 + k) %
                                                               500));
        for (int kind = 0; kind < 3; ++kind) cat::AppendWeight(weights[kind], WeightOf(w, s, kind, p, k + 1));
      }
    }
    const std::pair<std::string_view, const std::string*> out[] = {
        {names.totals, &totals},   {names.categories, &list}, {names.agari, &weights[0]},
        {names.pace, &weights[1]}, {names.soha, &weights[2]}, {names.counts, &counts}};
    for (const auto& [name, bytes] : out) {
      OutFile f;
      const std::string path = dir + "/" + std::string(name.substr(files::kOptionFolder.size()));
      if (!f.Open(path)) return "cannot create " + path;
      f.Write(*bytes);
      if (!f.Close()) return "cannot write " + path;
    }
  }
  return {};
}

}  // namespace kvlgen
