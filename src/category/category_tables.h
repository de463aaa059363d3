// The categories of the form's last categorisation: for each factor its
// distinct values in their final order, how many records carry each, and how
// many there are. One set per form instance, shared by the three surfaces'
// categorisations, each of which starts it again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/category_files.h"

namespace kvl::category {

namespace catfiles = formats::category;

struct CategoryTables {
  // CatValue(p, k) at CatValue[p][k - 1], CatCount the same; index p = 0 unused.
  catfiles::PerFactor<std::vector<std::string>> CatValue;
  catfiles::PerFactor<std::vector<std::int32_t>> CatCount;
  // CatTotal(p): nullopt until a categorisation sets it.
  catfiles::PerFactor<catfiles::Total> CatTotal{};
  // The index of each factor of the record indexed last; 0 where its value is
  // not among the categories.
  std::array<std::int16_t, catfiles::kFactors> CatIdx{};

  std::int32_t Total(int p) const { return CatTotal[static_cast<std::size_t>(p)].value_or(0); }
};

}  // namespace kvl::category
