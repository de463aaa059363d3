// QuickSortAscending and QuickSortDescending: the in-place quicksort with a
// middle pivot that the deduplications and the category form share. It is
// not stable, and which of several equal keys a deduplication keeps depends
// on the exact arrangement it leaves, so no library sort can stand in for it.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl::prep {

// A key text of up to kCapacity bytes held inline, so that two million keys
// need no allocation each. Compares byte by byte as unsigned characters, a
// text that begins a longer one first: the order of the texts themselves.
class KeyText {
 public:
  static constexpr std::size_t kCapacity = 31;

  KeyText() = default;
  explicit KeyText(std::string_view text) { Append(text); }

  // Bytes beyond the capacity are dropped; the keys of the steps are shorter.
  void Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), kCapacity - size_);
    std::memcpy(bytes_ + size_, text.data(), n);
    size_ = static_cast<unsigned char>(size_ + n);
  }

  std::string_view view() const { return {bytes_, size_}; }
  std::size_t size() const { return size_; }
  // The first `n` bytes (all of them when the key is shorter).
  std::string_view Prefix(std::size_t n) const { return view().substr(0, n); }

  friend bool operator==(const KeyText& a, const KeyText& b) { return a.view() == b.view(); }
  friend std::strong_ordering operator<=>(const KeyText& a, const KeyText& b) {
    // std::string_view compares through char_traits<char>, which orders the
    // bytes as unsigned characters.
    const int c = a.view().compare(b.view());
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

 private:
  char bytes_[kCapacity] = {};
  unsigned char size_ = 0;
};

namespace detail {

// One pass of the partition exchanges keys equal to the pivot too, so the
// arrangement of equal keys is fixed by this exact sequence. The two ranges
// left after a pass are disjoint and sorted independently; handling the
// smaller one first and keeping the larger one on an explicit stack bounds
// the stack by log2 of the length and gives the same arrangement as sorting
// the left range first by recursion.
template <typename Keys, typename Companions, typename Before>
void QuickSort(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi, Before before) {
  if (lo < 0 || hi < lo || static_cast<std::size_t>(hi) >= std::size(keys) ||
      static_cast<std::size_t>(hi) >= std::size(companion))
    return;
  std::vector<std::pair<std::int32_t, std::int32_t>> pending;
  pending.emplace_back(lo, hi);
  while (!pending.empty()) {
    auto [l, h] = pending.back();
    pending.pop_back();
    for (;;) {
      const std::int32_t m = static_cast<std::int32_t>((static_cast<std::int64_t>(l) + h) / 2);
      const auto pivot = keys[m];
      std::int32_t i = l, j = h;
      for (;;) {
        while (i < h && before(keys[i], pivot)) ++i;
        while (j > l && before(pivot, keys[j])) --j;
        if (i >= j) break;
        std::swap(keys[i], keys[j]);
        std::swap(companion[i], companion[j]);
        ++i;
        --j;
      }
      const bool left = l < i - 1;
      const bool right = h > j + 1;
      if (left && right) {
        if (i - 1 - l <= h - (j + 1)) {
          pending.emplace_back(j + 1, h);
          h = i - 1;
        } else {
          pending.emplace_back(l, i - 1);
          l = j + 1;
        }
      } else if (left) {
        h = i - 1;
      } else if (right) {
        l = j + 1;
      } else {
        break;
      }
    }
  }
}

}  // namespace detail

// Sorts keys[lo..hi] into ascending order in place, moving companion[k] with
// keys[k]. Texts compare by their bytes, numbers by value. A range outside
// the tables changes nothing.
template <typename Keys, typename Companions>
void QuickSortAscending(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSort(keys, companion, lo, hi, [](const auto& a, const auto& b) { return a < b; });
}

// The same into descending order.
template <typename Keys, typename Companions>
void QuickSortDescending(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSort(keys, companion, lo, hi, [](const auto& a, const auto& b) { return b < a; });
}

}  // namespace kvl::prep
