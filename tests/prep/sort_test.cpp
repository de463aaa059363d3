#include "prep/sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kvl::prep {
namespace {

// The sort as a plain recursion, left range first: the arrangement the
// explicit stack must reproduce.
template <typename Key>
void Reference(std::vector<Key>& k, std::vector<int>& c, int lo, int hi, bool ascending) {
  auto before = [&](const Key& a, const Key& b) { return ascending ? a < b : b < a; };
  const Key pivot = k[static_cast<std::size_t>((lo + hi) / 2)];
  int i = lo, j = hi;
  for (;;) {
    while (before(k[i], pivot)) ++i;
    while (before(pivot, k[j])) --j;
    if (i >= j) break;
    std::swap(k[i], k[j]);
    std::swap(c[i], c[j]);
    ++i;
    --j;
  }
  if (lo < i - 1) Reference(k, c, lo, i - 1, ascending);
  if (hi > j + 1) Reference(k, c, j + 1, hi, ascending);
}

// Keys from index 1 on, companions the positions 1, 2, 3, ...
struct Sorted {
  std::vector<std::string> keys;
  std::vector<int> companions;
};

Sorted SortTexts(const std::vector<std::string>& texts, bool ascending = true) {
  std::vector<KeyText> keys(1);
  std::vector<int> index(1, 0);
  for (const std::string& t : texts) {
    keys.emplace_back(t);
    index.push_back(static_cast<int>(index.size()));
  }
  const auto hi = static_cast<std::int32_t>(texts.size());
  if (ascending) {
    QuickSortAscending(keys, index, 1, hi);
  } else {
    QuickSortDescending(keys, index, 1, hi);
  }
  Sorted out;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    out.keys.emplace_back(keys[i].view());
    out.companions.push_back(index[i]);
  }
  return out;
}

TEST(QuickSort, ArrangesEqualKeysAsThePartitionExchangesThem) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> sorted;
    std::vector<int> companions;
  };
  const Case cases[] = {
      {{"A"}, {"A"}, {1}},
      {{"A", "A"}, {"A", "A"}, {2, 1}},
      {{"A", "A", "A"}, {"A", "A", "A"}, {3, 2, 1}},
      {{"A", "A", "A", "A"}, {"A", "A", "A", "A"}, {3, 4, 1, 2}},
      {{"B", "A", "A"}, {"A", "A", "B"}, {3, 2, 1}},
      {{"A", "B"}, {"A", "B"}, {1, 2}},
      {{"C", "B", "A"}, {"A", "B", "C"}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    const Sorted s = SortTexts(c.keys);
    EXPECT_EQ(s.keys, c.sorted) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(s.companions, c.companions) << ::testing::PrintToString(c.keys);
  }
}

TEST(QuickSort, ComparesTextsByTheirBytes) {
  // A prefix first; bytes above 0x7F after ASCII, as unsigned characters.
  const Sorted s = SortTexts({"AB", "\x82\xA0", "A", "a", "B"});
  EXPECT_EQ(s.keys, (std::vector<std::string>{"A", "AB", "B", "a", "\x82\xA0"}));
}

// Key texts order as their bytes do, as unsigned characters, a text that
// begins another first: zero bytes, bytes above 0x7f, every length up to the
// capacity and texts cut at it.
TEST(QuickSort, KeyTextsOrderAsTheirBytes) {
  std::vector<std::string> texts = {"",
                                    std::string(1, '\0'),
                                    std::string("a\0", 2),
                                    "a",
                                    "ab",
                                    "a\x7f",
                                    "a\x80",
                                    "a\xff",
                                    "\xff",
                                    std::string(30, 'z'),
                                    std::string(31, 'z'),
                                    std::string(31, 'z') + "a",
                                    std::string(30, 'z') + '\0',
                                    "2019100001200201011103",
                                    "2019100001200201011104"};
  std::mt19937 random(7);
  const char alphabet[] = {'\0', '\x01', '0', '9', 'a', '\x7f', '\x80', '\xfe', '\xff'};
  for (int i = 0; i < 400; ++i) {
    std::string t(random() % 34, ' ');
    for (char& c : t) c = alphabet[random() % std::size(alphabet)];
    texts.push_back(t);
  }
  for (const std::string& x : texts) {
    for (const std::string& y : texts) {
      const std::string_view a = std::string_view(x).substr(0, KeyText::kCapacity);
      const std::string_view b = std::string_view(y).substr(0, KeyText::kCapacity);
      const int bytes = a.compare(b);
      const auto keys = KeyText(x) <=> KeyText(y);
      ASSERT_EQ(bytes < 0, keys < 0) << testing::PrintToString(x) << " " << testing::PrintToString(y);
      ASSERT_EQ(bytes == 0, keys == 0) << testing::PrintToString(x) << " " << testing::PrintToString(y);
      ASSERT_EQ(bytes == 0, KeyText(x) == KeyText(y));
    }
  }
}

TEST(QuickSort, ComparesNumbersByValue) {
  std::vector<int> keys = {0, 10, 9, 100, -1};
  std::vector<int> index = {0, 1, 2, 3, 4};
  QuickSortAscending(keys, index, 1, 4);
  EXPECT_EQ(keys, (std::vector<int>{0, -1, 9, 10, 100}));
  EXPECT_EQ(index, (std::vector<int>{0, 4, 2, 1, 3}));
}

// Code and creation date: the latest date of each code comes first.
TEST(QuickSort, DescendingPutsTheLatestDateFirstWithinEachCode) {
  const Sorted s = SortTexts({"0010020220101", "0050020230101", "0010020230601", "0030020200101"}, false);
  EXPECT_EQ(s.keys, (std::vector<std::string>{"0050020230101", "0030020200101", "0010020230601", "0010020220101"}));
  EXPECT_EQ(s.companions, (std::vector<int>{2, 4, 3, 1}));
}

TEST(QuickSort, LeavesEverythingOutsideTheRangeAlone) {
  std::vector<int> keys = {9, 5, 4, 3, 0};
  std::vector<int> index = {0, 1, 2, 3, 4};
  QuickSortAscending(keys, index, 1, 3);
  EXPECT_EQ(keys, (std::vector<int>{9, 3, 4, 5, 0}));
  // An empty range, or one past the tables, changes nothing.
  QuickSortAscending(keys, index, 1, 0);
  QuickSortAscending(keys, index, 0, 5);
  EXPECT_EQ(keys, (std::vector<int>{9, 3, 4, 5, 0}));
}

// Many equal keys in every arrangement the middle pivot meets: the explicit
// stack must give the recursion's arrangement exactly, in both directions.
TEST(QuickSort, MatchesTheRecursiveArrangement) {
  std::mt19937 random(20200101);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 200);
    const int distinct = 1 + static_cast<int>(random() % 12);
    std::vector<int> keys(static_cast<std::size_t>(n) + 1), index(keys.size());
    for (int i = 1; i <= n; ++i) {
      keys[static_cast<std::size_t>(i)] = static_cast<int>(random() % static_cast<unsigned>(distinct));
      index[static_cast<std::size_t>(i)] = i;
    }
    if (round % 5 == 0) std::sort(keys.begin() + 1, keys.end());  // arriving in order
    for (bool ascending : {true, false}) {
      std::vector<int> k1 = keys, c1 = index, k2 = keys, c2 = index, k3 = keys, c3 = index;
      Reference(k1, c1, 1, n, ascending);
      if (ascending) {
        QuickSortAscending(k2, c2, 1, n);
        QuickSortAscendingOneCore(k3, c3, 1, n);
      } else {
        QuickSortDescending(k2, c2, 1, n);
        QuickSortDescendingOneCore(k3, c3, 1, n);
      }
      ASSERT_EQ(k2, k1) << "round " << round;
      ASSERT_EQ(c2, c1) << "round " << round;
      ASSERT_EQ(k3, k1) << "round " << round;
      ASSERT_EQ(c3, c1) << "round " << round;
    }
  }
}

// Large tables are sorted on every core: the arrangement, equal keys
// included, must be the one-core sort's exactly. Few distinct keys make long
// runs of ties, which is where an arrangement differs first.
TEST(QuickSort, EveryCoreGivesTheOneCoreArrangement) {
  std::mt19937 random(20240615);
  struct Case {
    int n;
    int distinct;
    bool ordered;  // arriving already sorted, then a few entries moved
  };
  const Case cases[] = {{200'000, 3, false}, {150'000, 40, false}, {120'000, 100'000, false}, {100'000, 5, true},
                        {9'000, 2, false}};
  for (const Case& c : cases) {
    std::vector<int> keys(static_cast<std::size_t>(c.n) + 2);
    std::vector<std::int32_t> index(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      keys[i] = static_cast<int>(random() % static_cast<unsigned>(c.distinct));
      index[i] = static_cast<std::int32_t>(i);
    }
    if (c.ordered) {
      std::sort(keys.begin() + 1, keys.end() - 1);
      for (int k = 0; k < 50; ++k) std::swap(keys[1 + random() % c.n], keys[1 + random() % c.n]);
    }
    for (bool ascending : {true, false}) {
      std::vector<int> k1 = keys, k2 = keys;
      std::vector<std::int32_t> c1 = index, c2 = index;
      if (ascending) {
        QuickSortAscendingOneCore(k1, c1, 1, c.n);
        QuickSortAscending(k2, c2, 1, c.n);
      } else {
        QuickSortDescendingOneCore(k1, c1, 1, c.n);
        QuickSortDescending(k2, c2, 1, c.n);
      }
      ASSERT_EQ(c2, c1) << c.n << " keys, " << c.distinct << " distinct";
      ASSERT_EQ(k2, k1);
      EXPECT_EQ(k2.front(), keys.front());  // outside the range
      EXPECT_EQ(k2.back(), keys.back());
    }
  }

  // Key texts as the deduplications build them: a code and a date, many alike.
  std::vector<KeyText> texts(1);
  std::vector<std::int32_t> index(1, 0);
  for (int i = 1; i <= 100'000; ++i) {
    const std::string code = std::to_string(2019100000 + static_cast<int>(random() % 700));
    texts.emplace_back(code + (random() % 4 == 0 ? "20200101" : "20190601"));
    index.push_back(i);
  }
  const auto hi = static_cast<std::int32_t>(texts.size() - 1);
  std::vector<KeyText> t1 = texts, t2 = texts;
  std::vector<std::int32_t> c1 = index, c2 = index;
  QuickSortDescendingOneCore(t1, c1, 1, hi);
  QuickSortDescending(t2, c2, 1, hi);
  EXPECT_EQ(c2, c1);
  EXPECT_TRUE(t2 == t1);
}

}  // namespace
}  // namespace kvl::prep
