/*
 * Works the expanded-data form in real Qt windows on horse files made of numbered pattern records.
 * Both tests write a horse file and an ID list, press the show button to fill the list, then click
 * the listed file to fill the grid. The first test goes through the main form and checks contents
 * and layout; the second opens the form directly and checks that headings and labels hold still
 * while the values scroll.
 */
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "app/grid_window.h"
#include "app/window.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"
#include "expanded/fixture.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

using kvl::testing::VisibleTopLevel;

TEST(ExpandedWindow, OpensFromTheMainFormAndShowsAClickedHorseInTheGrid) {
  kvl::testing::TestApp();
  expanded::testing::DataFolder data;
  const std::string id = "0000000001";
  std::string records;
  // Three records back to back, each from its own pattern number, so that a value in the grid
  // tells which record it came from.
  for (int k = 1; k <= 3; ++k) records += expanded::testing::Pattern(formats::ex::kLength, k);
  data.Write("UMAGOTOEXSETUP/" + id + "EX.dat", records);
  data.Write("KETTONUM20200101Q.dat", expanded::testing::IdList({id}));

  WindowHost host("kvlprep");
  conversion::FormKVLQM7DPROJECTSETUP2019 main(host, data.drive, expanded::FormKVLQM7DEXPDSETUP2019::Create);
  QWidget* mainWindow = host.ShowMain(main);
  // Created before the first click, because a modal message box left unanswered would keep that
  // click from returning.
  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(mainWindow->findChild<QPushButton*>("Command9"), Qt::LeftButton);
  QWidget* form = VisibleTopLevel("FormKVLQM7DEXPDSETUP2019");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "KVLQM7DEXPDSETUP2019");

  auto* show = form->findChild<QPushButton*>("Command2");
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->text().toStdString(), "表示");
  QTest::mouseClick(show, Qt::LeftButton);
  auto* list = form->findChild<QListWidget*>("List1");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), id + "EX.dat");

  // List items are not widgets, so the click goes to the viewport at the centre of the item's
  // rectangle.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  auto* grid = form->findChild<GridView*>("EXPFG");
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel& cells = *grid->model();
  auto cell = [&](int row, int col) { return cells.index(row, col).data().toString().toStdString(); };
  auto heading = [&](int col) { return cells.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(); };
  // Row 0 heads the columns; the 128 field rows below it.
  EXPECT_EQ(cells.rowCount(), 128);
  // One column of labels and one for each of the three records.
  ASSERT_EQ(cells.columnCount(), 4);
  EXPECT_EQ(heading(1), "前 1走");
  EXPECT_EQ(heading(3), "前 3走");
  EXPECT_EQ(cell(0, 0), "レコードスペック");
  // Column 1 shows the third record, which starts at byte 2 * 1325 = 2650. The field at offset 474
  // in it is the 36 bytes from 3124.
  EXPECT_EQ(cell(6, 1), records.substr(2 * 1325 + 474, 36));  // the last record first
  // Integer division: the label column is 133 pixels wide and a run column 100.
  EXPECT_EQ(grid->columnWidth(0), 2000 / 15);
  EXPECT_EQ(grid->columnWidth(1), 1500 / 15);
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
  // The list stands on the grid's left, and the form shows a screenful.
  EXPECT_LT(list->mapTo(form, QPoint(0, 0)).x() + list->width(), grid->mapTo(form, QPoint(0, 0)).x() + 1);
  EXPECT_GT(form->width(), 600);
  EXPECT_GT(grid->height(), 300);
  EXPECT_TRUE(answers.texts.empty());
}

// The run headings stay on top and the field labels on the left, beside the
// values of their rows, however far the grid is scrolled.
TEST(ExpandedWindow, TheGridsHeadingsAndLabelsStayWhenItScrolls) {
  kvl::testing::TestApp();
  expanded::testing::DataFolder data;
  const std::string id = "0000000002";
  std::string records;
  // Fourteen records make fourteen run columns beside the labels, 15 in all, enough to give the
  // grid a horizontal scroll range.
  for (int k = 1; k <= 14; ++k) records += expanded::testing::Pattern(formats::ex::kLength, k);
  data.Write("UMAGOTOEXSETUP/" + id + "EX.dat", records);
  data.Write("KETTONUM20200101Q.dat", expanded::testing::IdList({id}));
  WindowHost host("kvlprep");
  auto form = expanded::FormKVLQM7DEXPDSETUP2019::Create(host, data.drive);
  auto& expandedForm = static_cast<expanded::FormKVLQM7DEXPDSETUP2019&>(*form);
  // Kept because the move into ShowModeless leaves the unique_ptr empty, while WindowOf still
  // needs the form to find its window.
  expanded::FormKVLQM7DEXPDSETUP2019* raw = &expandedForm;
  host.ShowModeless(std::move(form));
  QWidget* window = host.WindowOf(*raw);
  ASSERT_NE(window, nullptr);
  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  auto* list = window->findChild<QListWidget*>("List1");
  ASSERT_EQ(list->count(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  auto* grid = window->findChild<GridView*>("EXPFG");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->model()->columnCount(), 15);
  QTableView* labels = grid->fixedColumns();
  // Pending layout and show events have to run before the labels' visibility and the positions
  // below mean anything.
  QApplication::processEvents();
  ASSERT_TRUE(labels->isVisible());

  // Both places are taken before scrolling, as the reference for the comparisons after it.
  const QPoint headerAt = grid->horizontalHeader()->mapTo(grid, QPoint(0, 0));
  const QRect labelsAt = labels->geometry();
  EXPECT_EQ(labelsAt.width(), grid->columnWidth(0));
  // Without a range on both bars the setValue calls would move nothing, and unmoved headings would
  // prove nothing.
  ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
  ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
  grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  QApplication::processEvents();

  // The headings row is where it was, the values under it have moved.
  EXPECT_TRUE(grid->horizontalHeader()->isVisible());
  EXPECT_EQ(grid->horizontalHeader()->mapTo(grid, QPoint(0, 0)), headerAt);
  // rowAt takes a viewport coordinate, so this is the row now at the top edge. Before scrolling it
  // would be row 0.
  const int firstRow = grid->rowAt(0);
  EXPECT_GT(firstRow, 50);
  // The first column visible just right of the labels; above 5 means that the values have also
  // moved sideways.
  EXPECT_GT(grid->columnAt(labelsAt.width() + 1), 5);
  // The labels are where they were, scrolled down with the values.
  EXPECT_EQ(labels->geometry(), labelsAt);
  EXPECT_EQ(labels->rowAt(0), firstRow);
  // The same row at the top is not enough: its pixel offset must match too, or labels and values
  // would stand out of line.
  EXPECT_EQ(labels->rowViewportPosition(firstRow), grid->rowViewportPosition(firstRow));
  EXPECT_EQ(labels->columnViewportPosition(0), 0);
  EXPECT_EQ(labels->model()->index(127, 0).data().toString().toStdString(),
            grid->model()->index(127, 0).data().toString().toStdString());

  // Widening the labels widens the fixed part.
  labels->horizontalHeader()->resizeSection(0, 300);
  // The new width is checked on the grid's own column 0 and on the label view's geometry, after
  // pending events have run.
  QApplication::processEvents();
  EXPECT_EQ(grid->columnWidth(0), 300);
  EXPECT_EQ(labels->geometry().width(), 300);
  EXPECT_TRUE(answers.texts.empty());
  // The window is closed and its events are handled while the host and the data folder still
  // exist.
  window->close();
  QApplication::processEvents();
}

}  // namespace
}  // namespace kvl::app
