#include "category/category_index.h"

#include "formats/item_record.h"

namespace kvl::category {

namespace item = formats::item;

namespace {
// Twice the most values a factor can have, rounded up to a power of two.
constexpr std::size_t kSlots = 16384;
static_assert(kSlots >= 2 * static_cast<std::size_t>(catfiles::kMaxCategories));
}  // namespace

ValueTable::ValueTable() : entries_(kSlots) {}

std::size_t ValueTable::SlotOf(std::string_view value) const {
  // FNV-1a: the fields are a few bytes long.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : value) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  std::size_t slot = static_cast<std::size_t>(h ^ (h >> 29)) & (kSlots - 1);
  while (entries_[slot].number != 0 && entries_[slot].value != value) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

std::int32_t ValueTable::Find(std::string_view value) const { return entries_[SlotOf(value)].number; }

void ValueTable::Insert(std::string_view value, std::int32_t number) {
  Entry& e = entries_[SlotOf(value)];
  e.value = value;
  e.number = number;
}

void ValueTable::Clear() { std::fill(entries_.begin(), entries_.end(), Entry{}); }

CategoryIndex::CategoryIndex(const CategoryTables& tables) {
  for (int p = 1; p <= catfiles::kFactors; ++p) {
    const auto& values = tables.CatValue[static_cast<std::size_t>(p)];
    const auto total = static_cast<std::size_t>(tables.Total(p));
    // The values are distinct: the first position is the only one.
    for (std::size_t k = 1; k <= total && k <= values.size(); ++k)
      tables_[static_cast<std::size_t>(p)].Insert(values[k - 1], static_cast<std::int32_t>(k));
  }
}

void IndexItemCategories(const CategoryIndex& index, std::string_view record,
                         std::array<std::int16_t, catfiles::kFactors>& CatIdx) {
  for (int p = 1; p <= catfiles::kFactors; ++p) {
    const records::Field f = item::ItemField(p);
    CatIdx[static_cast<std::size_t>(p - 1)] =
        index.FindCategory(p, record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)));
  }
}

}  // namespace kvl::category
