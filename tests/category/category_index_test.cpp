#include "category/category_index.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl::category {
namespace {

TEST(ValueTable, FindsEachValueByAllItsBytesWhicheverWayItWasPacked) {
  ValueTable t;
  // Enough values to make the table grow several times.
  for (int i = 1; i <= 6000; ++i) t.Insert(ValueTable::Pack(std::to_string(i * 7) + "  "), i);
  for (int i = 1; i <= 6000; ++i) ASSERT_EQ(t.Find(std::to_string(i * 7) + "  "), i) << i;
  EXPECT_EQ(t.Find("7 "), 0);    // another width is another value
  EXPECT_EQ(t.Find("7   "), 0);
  EXPECT_EQ(t.Find("8  "), 0);
  // Packed from a longer buffer: only the value's own bytes count.
  for (std::size_t width : {1u, 3u, 7u, 8u, 9u, 11u, 15u}) {
    const std::string bytes = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, width) + "garbage-after-it";
    EXPECT_EQ(ValueTable::PackPadded(bytes.data(), width), ValueTable::Pack(bytes.substr(0, width))) << width;
  }
}

TEST(IndexItemCategories, MapsDiscoverysOrderOntoTheSortedOne) {
  CategoryTables t;
  for (int p = 1; p <= 30; ++p) t.CatTotal[static_cast<std::size_t>(p)] = 0;
  catfiles::PerFactor<ValueTable> discovered;
  // Factor 1 discovered as a, b, c and sorted to c, a, b; factor 2 has one
  // category.
  for (const char* v : {"a", "b", "c"})
    discovered[1].Insert(ValueTable::Pack(v), static_cast<std::int32_t>(v[0] - 'a' + 1));
  t.CatValue[1] = {"c", "a", "b"};
  t.CatTotal[1] = 3;
  discovered[2].Insert(ValueTable::Pack("x"), 1);
  t.CatValue[2] = {"x"};
  t.CatTotal[2] = 1;
  const CategoryIndex index(t, discovered);

  RecordSlots slots;
  for (auto& s : slots) s.assign(4, 0);
  slots[1] = {1, 2, 3, 0};  // the last record's value found no category
  slots[2] = {1, 1, 1, 1};
  const std::int16_t expected[4][2] = {{2, 1}, {3, 1}, {1, 1}, {0, 1}};
  for (std::int64_t r = 1; r <= 4; ++r) {
    IndexItemCategories(index, slots, r, t.CatIdx);
    EXPECT_EQ(t.CatIdx[0], expected[r - 1][0]) << r;
    EXPECT_EQ(t.CatIdx[1], expected[r - 1][1]) << r;
    EXPECT_EQ(t.CatIdx[5], 0);  // a factor without categories
  }
}

}  // namespace
}  // namespace kvl::category
