/*
 * Opens the category form from the main window, clicks its first button and checks the grid that
 * results. The records written beforehand are counted by value, and the grid lists the values of a
 * factor with the most frequent first. The fixture must open the form before anything is looked
 * up, and it answers the message boxes, whose texts the test reads back.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/category_window_fixture.h"
#include "app/grid_window.h"

namespace kvl::app {
namespace {

using category::testing::FactorRecord;

using CategorisationWindow = CategoryWindowTest;

TEST_F(CategorisationWindow, TheButtonsFillTheCategoryGrid) {
  // X comes first in the file but Y occurs twice, so the order of the grid shows sorting by count
  // and not by arrival.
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
  auto* grid = form->findChild<GridView*>("ItemCategoryFG");
  ASSERT_NE(grid, nullptr);
  // The fixed row heads the columns; the model holds the rows below it.
  const QAbstractItemModel& cells = *grid->model();
  EXPECT_EQ(cells.rowCount(), 5700);
  EXPECT_EQ(cells.columnCount(), 61);

  QTest::mouseClick(form->findChild<QPushButton*>("Command5"), Qt::LeftButton);
  // The texts were cleared after opening, so an empty list means that the click itself raised no
  // message.
  EXPECT_TRUE(answers->texts.empty());
  // Takes grid coordinates with the heading as row 0, so row 1 is model row 0 and row 5700 the
  // last one.
  auto text = [&cells](int r, int c) {
    const QVariant v = r == 0 ? cells.headerData(c, Qt::Horizontal, Qt::DisplayRole)
                              : cells.index(r - 1, c).data(Qt::DisplayRole);
    return v.toString().toStdString();
  };
  EXPECT_EQ(text(0, 0), "芝IC");
  EXPECT_EQ(text(0, 1), "(1)年場回日ト");
  // Values keep their padding in the cell; the count 2 stands in the next column.
  EXPECT_EQ(text(1, 1), "Y        ");
  EXPECT_EQ(text(1, 2), "2");
  EXPECT_EQ(text(5700, 0), "5700");
  // Each heading shows whole ("(26)ブリンカー", "(30)前々走馬体重増減" among them).
  for (int c = 0; c < 61; ++c) {
    SCOPED_TRACE(text(0, c));
    EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
    // The upper limit keeps one long value from taking over the window, yet it has to leave room
    // for the longest heading.
    EXPECT_LE(grid->columnWidth(c), GridView::kMostFitted);
  }
  // The fixed column is a view of its own, so its width has to be kept equal to the column it
  // covers.
  EXPECT_EQ(grid->fixedColumns()->columnWidth(0), grid->columnWidth(0));
}

}  // namespace
}  // namespace kvl::app
