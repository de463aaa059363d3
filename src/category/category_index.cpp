/*
 * Implements the hash from a factor's values to numbers and the map from discovery order to sorted
 * order. Discovery numbers each value as it first appears; CategoryIndex looks every sorted value
 * up once and notes where it ended. After that a record's category is found by its slot alone,
 * with no hashing of its text.
 */
#include "category/category_index.h"

#include <algorithm>

#include "formats/item_record.h"

namespace kvl::category {

namespace item = formats::item;

// A key keeps 15 bytes and uses the sixteenth for the length, so a longer field would be cut.
static_assert(*std::max_element(item::kItemWidths.begin(), item::kItemWidths.end()) <=
              static_cast<int>(ValueTable::kMaxLength));

static_assert(static_cast<std::size_t>(catfiles::kMaxCategories) <= ValueTable::kMaxValues);

void ValueTable::Clear() {
  // Sixteen slots are indexed by the top 4 bits of the hash, hence the shift of 60; size, mask and
  // shift must change together.
  slots_.assign(16, 0);
  mask_ = slots_.size() - 1;
  shift_ = 64 - 4;
  keys_.clear();
  numbers_.clear();
}

void ValueTable::Place(std::uint16_t at) {
  std::size_t slot = Hash(keys_[at - 1u]);
  while (slots_[slot] != 0) slot = (slot + 1) & mask_;
  slots_[slot] = at;
}

void ValueTable::Insert(const Key& key, std::int32_t number) {
  if (keys_.size() >= kMaxValues) return;
  keys_.push_back(key);
  numbers_.push_back(number);
  // At most half full, so that a look-up ends after a few slots.
  if (2 * keys_.size() > slots_.size()) {
    // The ninth key makes this 32 slots and the shift 59. Every key moves, as its slot depends on
    // the shift; the new one is already in keys_ and is placed in the same loop.
    slots_.assign(2 * slots_.size(), 0);
    mask_ = slots_.size() - 1;
    --shift_;
    for (std::size_t at = 1; at <= keys_.size(); ++at) Place(static_cast<std::uint16_t>(at));
  } else {
    Place(static_cast<std::uint16_t>(keys_.size()));
  }
}

CategoryIndex::CategoryIndex(const CategoryTables& tables, const catfiles::PerFactor<ValueTable>& discovered) {
  for (int p = 1; p <= catfiles::kFactors; ++p) {
    const auto pi = static_cast<std::size_t>(p);
    const auto& values = tables.CatValue[pi];
    const auto total = static_cast<std::size_t>(tables.Total(p));
    auto& sorted = sorted_[pi];
    // Slot 0, a value without a category, keeps index 0.
    sorted.assign(total + 1, 0);
    // The values are distinct: each has one position.
    for (std::size_t k = 1; k <= total && k <= values.size(); ++k) {
      // A value discovered third but sorted first gives sorted[3] = 1.
      const std::int32_t slot = discovered[pi].Find(values[k - 1]);
      if (slot > 0 && static_cast<std::size_t>(slot) <= total) sorted[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(k);
    }
  }
}

void IndexItemCategories(const CategoryIndex& index, const RecordSlots& slots, std::int64_t r,
                         std::array<std::int16_t, catfiles::kFactors>& CatIdx) {
  for (int p = 1; p <= catfiles::kFactors; ++p)
    CatIdx[static_cast<std::size_t>(p - 1)] =
        index.FindCategory(p, slots[static_cast<std::size_t>(p)][static_cast<std::size_t>(r - 1)]);
}

}  // namespace kvl::category
