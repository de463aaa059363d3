// IndexItemCategories: each factor of a factor record replaced by its
// category index, the value's position (from 1) in the factor's category
// order of the same categorisation, 0 when the value is not there. The
// values of a factor are distinct, so each factor's order is hashed once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "category/category_tables.h"

namespace kvl::category {

// Values of one factor's fixed-width field to whole numbers: a small open
// table, since a factor has at most 6000 values and they are looked up once
// per record.
class ValueTable {
 public:
  ValueTable();
  // The number stored for `value`; 0 when it is not there.
  std::int32_t Find(std::string_view value) const;
  // Stores `number` (not 0) for `value`, which is not there yet; the view
  // must outlive the table.
  void Insert(std::string_view value, std::int32_t number);
  void Clear();

 private:
  struct Entry {
    std::string_view value;
    std::int32_t number = 0;
  };
  std::size_t SlotOf(std::string_view value) const;
  std::vector<Entry> entries_;
};

// FindCategory for every factor: the order of CatValue hashed. The tables
// must not change while it is used.
class CategoryIndex {
 public:
  explicit CategoryIndex(const CategoryTables& tables);
  // The position of `value` among factor p's categories; 0 when it has none.
  std::int16_t FindCategory(int p, std::string_view value) const {
    return static_cast<std::int16_t>(tables_[static_cast<std::size_t>(p)].Find(value));
  }

 private:
  catfiles::PerFactor<ValueTable> tables_;
};

// CatIdx(1 .. 30) from the factor fields of `record` (an ItemRecord, read as
// fixed-width texts, trailing blanks kept).
void IndexItemCategories(const CategoryIndex& index, std::string_view record,
                         std::array<std::int16_t, catfiles::kFactors>& CatIdx);

}  // namespace kvl::category
