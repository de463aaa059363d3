#include "category/category_index.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/item_record.h"

namespace kvl::category {
namespace {

namespace item = formats::item;

TEST(IndexItemCategories, GivesEachFieldsPositionInItsFactorsOrderOrZero) {
  CategoryTables t;
  for (int p = 1; p <= 30; ++p) t.CatTotal[static_cast<std::size_t>(p)] = 0;
  t.CatValue[1] = {"2015     ", "2014     ", "2016     "};
  t.CatTotal[1] = 3;
  // Factor 2 holds a value beyond its total, which is not looked at.
  t.CatValue[2] = {"a          ", "b          "};
  t.CatTotal[2] = 1;
  t.CatValue[30] = {"x   "};
  t.CatTotal[30] = 1;
  const CategoryIndex index(t);

  const struct {
    const char *f1, *f2, *f30;
    std::int16_t i1, i2, i30;
  } cases[] = {
      {"2014", "a", "x", 2, 1, 1},
      {"2016", "b", "x", 3, 0, 1},
      {"20150", "a", " x", 0, 1, 0},  // the whole fixed-width text counts, blanks included
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f1);
    item::Buffer b{};
    item::Fill(b, item::ItemField(1), c.f1);
    item::Fill(b, item::ItemField(2), c.f2);
    item::Fill(b, item::ItemField(30), c.f30);
    t.CatIdx.fill(-1);
    IndexItemCategories(index, std::string_view(b.data(), b.size()), t.CatIdx);
    EXPECT_EQ(t.CatIdx[0], c.i1);
    EXPECT_EQ(t.CatIdx[1], c.i2);
    EXPECT_EQ(t.CatIdx[29], c.i30);
    EXPECT_EQ(t.CatIdx[5], 0);  // a factor without categories
  }
}

}  // namespace
}  // namespace kvl::category
