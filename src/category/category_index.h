// IndexItemCategories: each factor of a factor record replaced by its
// category index, the value's position (from 1) in the factor's category
// order of the same categorisation, 0 when the value is not there. The
// values of a factor are distinct: discovery notes each record's category
// in the order of first appearance, and once the categories are sorted the
// index maps that order onto theirs through a hash of the values.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "category/category_tables.h"

namespace kvl::category {

// Values of one factor's fixed-width field to whole numbers: a small open
// table that grows with what it holds, since a factor has at most 6000
// values and each is looked up once per record. A value is held as its
// bytes packed into two words, so that a look-up compares two numbers; the
// table itself holds only positions in the value list, so that it stays in
// the cache.
class ValueTable {
  static_assert(std::endian::native == std::endian::little, "keys are packed with the first byte lowest");

 public:
  // The longest value it holds; the factor fields are shorter.
  static constexpr std::size_t kMaxLength = 15;
  // The most values it holds.
  static constexpr std::size_t kMaxValues = 65535;

  // A value as the table holds it: its bytes packed into two words, then
  // its length in the last byte.
  struct Key {
    std::uint64_t low = 0, high = 0;
    bool operator==(const Key&) const = default;
  };
  static Key Pack(std::string_view value) {
    char bytes[16] = {};
    std::memcpy(bytes, value.data(), value.size() < kMaxLength ? value.size() : kMaxLength);
    return Packed(bytes, value.size());
  }
  // The same from `size` bytes at `p` (at most kMaxLength) of which 16 can be
  // read: one load in place of a copy of each length.
  static Key PackPadded(const char* p, std::size_t size) {
    char bytes[16];
    std::memcpy(bytes, p, 16);
    Key k = Packed(bytes, size);
    // Only the value's own bytes.
    if (size < 8) {
      k.low &= (std::uint64_t{1} << (8 * size)) - 1;
      k.high &= std::uint64_t{0xFF} << 56;
    } else {
      k.high &= ((std::uint64_t{1} << (8 * (size - 8))) - 1) | (std::uint64_t{0xFF} << 56);
    }
    return k;
  }

  ValueTable() { Clear(); }
  // The number stored for `key`; 0 when it is not there.
  std::int32_t Find(const Key& key) const {
    for (std::size_t slot = Hash(key);; slot = (slot + 1) & mask_) {
      const std::uint16_t at = slots_[slot];
      if (at == 0) return 0;
      if (keys_[at - 1u] == key) return numbers_[at - 1u];
    }
  }
  std::int32_t Find(std::string_view value) const { return Find(Pack(value)); }
  // Stores `number` (not 0) for `value`, which is not there yet; nothing
  // once it holds kMaxValues.
  void Insert(const Key& key, std::int32_t number);
  void Clear();

 private:
  static Key Packed(char (&bytes)[16], std::size_t size) {
    bytes[15] = static_cast<char>(size);
    Key k;
    std::memcpy(&k.low, bytes, 8);
    std::memcpy(&k.high, bytes + 8, 8);
    return k;
  }
  std::size_t Hash(const Key& key) const {
    // The high bits of the product depend on every byte.
    const std::uint64_t h = ((key.low * 0x9E3779B97F4A7C15ull) ^ key.high) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h >> shift_);
  }
  void Place(std::uint16_t at);

  std::vector<std::uint16_t> slots_;  // 1-based positions in keys_, 0 for none
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::vector<Key> keys_;
  std::vector<std::int32_t> numbers_;
};

// Discovery's category of each record: RecordSlots[p][r - 1] is the
// position, in the order of first appearance, of record r's factor p; 0
// when its value found no category.
using RecordSlots = catfiles::PerFactor<std::vector<std::uint16_t>>;

// Where the categories of discovery ended in the sorted order: built once
// the tables are sorted, from the values discovery numbered (`discovered`,
// value to position of first appearance).
class CategoryIndex {
 public:
  CategoryIndex(const CategoryTables& tables, const catfiles::PerFactor<ValueTable>& discovered);
  // FindCategory for the value discovery put at `slot` of factor p.
  std::int16_t FindCategory(int p, std::uint16_t slot) const {
    return sorted_[static_cast<std::size_t>(p)][slot];
  }

 private:
  // sorted_[p][slot]: the category index; [p][0] is 0.
  catfiles::PerFactor<std::vector<std::int16_t>> sorted_;
};

// CatIdx(1 .. 30) of record r (from 1).
void IndexItemCategories(const CategoryIndex& index, const RecordSlots& slots, std::int64_t r,
                         std::array<std::int16_t, catfiles::kFactors>& CatIdx);

}  // namespace kvl::category
