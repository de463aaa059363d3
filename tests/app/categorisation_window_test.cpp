#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/category_window_fixture.h"

namespace kvl::app {
namespace {

using category::testing::FactorRecord;

using CategorisationWindow = CategoryWindowTest;

TEST_F(CategorisationWindow, TheButtonsFillTheCategoryGrid) {
  data.Write("SIBAITEM201401N2018.dat",
             FactorRecord({{1, "X"}}) + FactorRecord({{1, "Y"}}) + FactorRecord({{1, "Y"}}));

  QWidget* form = OpenCategoryForm();
  ASSERT_NE(form, nullptr);
  answers->texts.clear();  // the model files are missing

  const std::pair<const char*, const char*> buttons[] = {
      {"Command5", "芝カテゴリー化"}, {"Command6", "ダカテゴリー化"}, {"Command7", "障カテゴリー化"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = form->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text().toStdString(), caption);
  }
  auto* grid = form->findChild<QTableWidget*>("ItemCategoryFG");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 5701);
  EXPECT_EQ(grid->columnCount(), 61);

  QTest::mouseClick(form->findChild<QPushButton*>("Command5"), Qt::LeftButton);
  EXPECT_TRUE(answers->texts.empty());
  auto text = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text().toStdString() : std::string(); };
  EXPECT_EQ(text(0, 0), "芝IC");
  EXPECT_EQ(text(0, 1), "(1)年場回日ト");
  EXPECT_EQ(text(1, 1), "Y        ");
  EXPECT_EQ(text(1, 2), "2");
  EXPECT_EQ(text(5700, 0), "5700");
}

}  // namespace
}  // namespace kvl::app
