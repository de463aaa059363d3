// QuickSortAscending and QuickSortDescending: the in-place quicksort with a
// middle pivot that the deduplications and the category form share. It is
// not stable, and which of several equal keys a deduplication keeps depends
// on the exact arrangement it leaves, so no library sort can stand in for it.
// The deduplications sort on every core; the ...OneCore forms give the same
// arrangement on the calling thread, for tables of a few thousand entries.
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "prep/task_pool.h"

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
  // The bytes past the size are always zero and the size comes right after
  // them: the object's 32 bytes read as four big-endian words order exactly
  // as the texts do (where one text begins the other, the padding ties and
  // the size decides). Four word comparisons in place of a library call.
  friend std::strong_ordering operator<=>(const KeyText& a, const KeyText& b) {
    for (std::size_t at = 0; at < sizeof(KeyText); at += 8) {
      const std::uint64_t x = a.Word(at), y = b.Word(at);
      if (x != y) return x < y ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return std::strong_ordering::equal;
  }

 private:
  std::uint64_t Word(std::size_t at) const {
    std::uint64_t w;
    std::memcpy(&w, reinterpret_cast<const unsigned char*>(this) + at, sizeof w);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
  }

  char bytes_[kCapacity] = {};
  unsigned char size_ = 0;
};
static_assert(sizeof(KeyText) == 32 && std::is_standard_layout_v<KeyText>);

namespace detail {

// One pass of the partition over keys[l..h] with the middle entry as pivot;
// keys equal to the pivot are exchanged too, so the arrangement of equal keys
// is fixed by this exact sequence. Gives i and j: what is left to sort is
// keys[l..i-1] and keys[j+1..h].
template <typename Keys, typename Companions, typename Before>
std::pair<std::int32_t, std::int32_t> Partition(Keys& keys, Companions& companion, std::int32_t l, std::int32_t h,
                                                Before& before) {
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
  return {i, j};
}

template <typename Keys, typename Companions>
bool InTables(const Keys& keys, const Companions& companion, std::int32_t lo, std::int32_t hi) {
  return lo >= 0 && hi >= lo && static_cast<std::size_t>(hi) < std::size(keys) &&
         static_cast<std::size_t>(hi) < std::size(companion);
}

// The two ranges left after a pass are disjoint and sorted independently;
// handling the smaller one first and keeping the larger one on an explicit
// stack bounds the stack by log2 of the length and gives the same
// arrangement as sorting the left range first by recursion.
template <typename Keys, typename Companions, typename Before>
void SortRange(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi, Before& before) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pending;
  pending.emplace_back(lo, hi);
  while (!pending.empty()) {
    auto [l, h] = pending.back();
    pending.pop_back();
    for (;;) {
      const auto [i, j] = Partition(keys, companion, l, h, before);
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

template <typename Keys, typename Companions, typename Before>
void QuickSortOneCore(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi, Before before) {
  if (InTables(keys, companion, lo, hi)) SortRange(keys, companion, lo, hi, before);
}

// Ranges up to this many entries are sorted by the task that reached them:
// below it a task costs more than it saves.
inline constexpr std::int32_t kOneTaskUpTo = 8192;

// The same arrangement on every core: since the ranges a pass leaves are
// disjoint and each one's arrangement depends only on its own entries, the
// order they are sorted in does not matter. Large ranges are partitioned by
// one task each and their right range handed to the pool.
template <typename Keys, typename Companions, typename Before>
void QuickSortEveryCore(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi, Before before) {
  // Tasks write neighbouring entries at once: the tables must hold separate
  // objects (a std::vector<bool> would not).
  static_assert(std::is_lvalue_reference_v<decltype(keys[0])> && std::is_lvalue_reference_v<decltype(companion[0])>);
  if (!InTables(keys, companion, lo, hi)) return;
  if (hi - lo < kOneTaskUpTo || TaskPool::Threads() < 2) {
    SortRange(keys, companion, lo, hi, before);
    return;
  }
  TaskPool pool;
  struct Task {
    Keys& keys;
    Companions& companion;
    Before& before;
    TaskPool& pool;
    void operator()(std::int32_t l, std::int32_t h) const {
      for (;;) {
        if (h - l < kOneTaskUpTo) {
          SortRange(keys, companion, l, h, before);
          return;
        }
        const auto [i, j] = Partition(keys, companion, l, h, before);
        const bool left = l < i - 1;
        const bool right = h > j + 1;
        if (left && right) {
          pool.Submit([this, from = j + 1, to = h] { (*this)(from, to); });
          h = i - 1;
        } else if (left) {
          h = i - 1;
        } else if (right) {
          l = j + 1;
        } else {
          return;
        }
      }
    }
  };
  const Task task{keys, companion, before, pool};
  pool.Submit([&task, lo, hi] { task(lo, hi); });
  pool.Wait();
}

}  // namespace detail

// Sorts keys[lo..hi] into ascending order in place, moving companion[k] with
// keys[k], on every core. Texts compare by their bytes, numbers by value. A
// range outside the tables changes nothing.
template <typename Keys, typename Companions>
void QuickSortAscending(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSortEveryCore(keys, companion, lo, hi, [](const auto& a, const auto& b) { return a < b; });
}

// The same into descending order.
template <typename Keys, typename Companions>
void QuickSortDescending(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSortEveryCore(keys, companion, lo, hi, [](const auto& a, const auto& b) { return b < a; });
}

// The same arrangements on the calling thread alone, for small tables.
template <typename Keys, typename Companions>
void QuickSortAscendingOneCore(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSortOneCore(keys, companion, lo, hi, [](const auto& a, const auto& b) { return a < b; });
}

template <typename Keys, typename Companions>
void QuickSortDescendingOneCore(Keys& keys, Companions& companion, std::int32_t lo, std::int32_t hi) {
  detail::QuickSortOneCore(keys, companion, lo, hi, [](const auto& a, const auto& b) { return b < a; });
}

}  // namespace kvl::prep
