/*
 * Fills a GridView from a platform::Grid with known headings and values, then checks the shown
 * widget for column widths, tooltips, scrolling and copied text. The fixture's constructor writes
 * Shift-JIS text into the grid before Fill, and the tests compare what the view gives back. Grid
 * row 0 is the heading and has no row in the view's model, so tests address cells by grid row
 * through At(). The fixed column is drawn by a view of its own, which ViewOf() picks for column 0.
 */
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/grid_window.h"
#include "platform/sjis.h"
#include "support/fake_host.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

using platform::Sjis;

// Counts the heading row, so the data rows run from 1 to 1200 and loops over them start at 1.
constexpr int kRows = 1201;
// Past the thousand rows a view looks at to fit a column.
constexpr int kFarRow = 1100;
// Two digits longer than the "4071991101" in row 2 of the same column, so a fit that misses row
// 1100 comes out too narrow.
const char* const kWidest = "407199110199";

// A grid of one fixed row and column, its columns fitted to what each
// shows: the heading, a value, nothing, or a width the step set.
class GridWindowTest : public ::testing::Test {
 protected:
  GridWindowTest() : form(host, "GridForm", "GridForm"), grid(form, "Grid1", kRows, 6, 1, 1), view(nullptr) {
    // Column 4 has an empty heading and gets no values, which leaves it the default section width.
    const char* const headings[] = {"芝IC", "(26)ブリンカー", "(1)n", "(28)開催月", "", "(7)人気乖離"};
    for (int c = 0; c < 6; ++c) grid.SetTextMatrix(0, c, Sjis(headings[c]));
    for (int r = 1; r < kRows; ++r) grid.SetTextMatrix(r, 0, std::to_string(r));
    // Replaces the number the loop just wrote, so it must follow the loop. The label is too wide
    // for the 30 pixels column 0 gets below.
    grid.SetTextMatrix(2, 0, Sjis("母父馬繁殖番号+父父"));
    grid.SetTextMatrix(1, 1, "1");
    grid.SetTextMatrix(2, 2, "4071991101");
    grid.SetTextMatrix(3, 2, "12        ");
    grid.SetTextMatrix(kFarRow, 2, kWidest);
    grid.SetTextMatrix(1, 3, Sjis(std::string(kLong)));
    grid.SetTextMatrix(1, 5, Sjis("キリシハチホウオー"));
    // Grid widths are 15 to a pixel: 450 becomes 30 pixels and 1500 becomes 100. Both are set
    // before Fill, and the view keeps them instead of fitting those columns.
    grid.SetColWidth(0, 450);
    grid.SetColWidth(5, 1500);
    // Small enough that rows and columns overflow both ways; the Control+Home test needs both
    // scroll bars to move.
    view.resize(360, 240);
    view.Fill(grid);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  // Grid row 1 is model row 0. Columns are not shifted, and row 0 would give an invalid index
  // because the headings are no model row.
  QModelIndex At(int gridRow, int col) const { return view.model()->index(gridRow - 1, col); }
  QTableView& ViewOf(int col) { return col == 0 ? *view.fixedColumns() : view; }
  // The tooltip a pause over a cell shows, or nothing.
  std::string TooltipOver(int gridRow, int col) {
    // Qt hides a tooltip after a short delay. Without the wait, the text of the previous cell
    // could be taken for this one's.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QTableView& v = ViewOf(col);
    const QPoint at = v.visualRect(At(gridRow, col)).center();
    // The event goes straight to the viewport, so the test needs neither a real pointer nor the
    // hover delay.
    QHelpEvent event(QEvent::ToolTip, at, v.viewport()->mapToGlobal(at));
    QApplication::sendEvent(v.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
  }
  int HeadingWidth(int col) const { return view.horizontalHeader()->sectionSizeHint(col); }

  static constexpr std::string_view kLong =
      "青、赤袖黄一本輪、青鋸歯形、赤山形一本輪、黄縦縞、白星散らし、青袖赤二本輪";

  // Members are built in declaration order. This one stands first because a QApplication must
  // exist before the view, which is a widget.
  QApplication& app = kvl::testing::TestApp();
  kvl::testing::FakeHost host;
  platform::Form form;
  platform::Grid grid;
  GridView view;
};

TEST_F(GridWindowTest, ColumnsFitTheirHeadingAndWidestValueUpToTheLimit) {
  EXPECT_EQ(view.columnWidth(0), 450 / 15);
  EXPECT_EQ(view.columnWidth(1), HeadingWidth(1));
  EXPECT_EQ(view.columnWidth(2), view.ValueWidth(kWidest));
  // Proves that the long value really exceeds the limit; otherwise the next check would not show
  // any capping.
  EXPECT_GT(view.ValueWidth(QString::fromStdString(std::string(kLong))), GridView::kMostFitted);
  EXPECT_EQ(view.columnWidth(3), GridView::kMostFitted);
  EXPECT_EQ(view.columnWidth(4), view.horizontalHeader()->defaultSectionSize());
  EXPECT_EQ(view.columnWidth(5), 1500 / 15);
  for (int c : {1, 2}) {
    SCOPED_TRACE(c);
    EXPECT_GE(view.columnWidth(c), HeadingWidth(c));
    for (int r = 1; r < kRows; ++r) EXPECT_LE(view.ValueWidth(At(r, c).data().toString()), view.columnWidth(c));
  }
}

TEST_F(GridWindowTest, ACutValueShowsInFullAsItsTooltip) {
  struct Case {
    int row, col;
    std::string tooltip;
  } const cases[] = {
      {1, 5, "キリシハチホウオー"},
      {2, 0, "母父馬繁殖番号+父父"},  // a label of the fixed column
      {1, 3, std::string(kLong)},
      {1, 1, ""},
      {3, 2, ""},  // its blanks are cut, not its digits
      {4, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col);
    const std::string shown = TooltipOver(c.row, c.col);
    if (c.tooltip.empty()) {
      EXPECT_EQ(shown, "");
    } else {
      // Looks for the value inside the tooltip, so wrapping text or markup around it does not fail
      // the case.
      EXPECT_NE(shown.find(c.tooltip), std::string::npos) << shown;
    }
  }
}

TEST_F(GridWindowTest, ADoubleClickOnAHeadingsBorderFitsAllItShows) {
  QHeaderView& header = *view.horizontalHeader();
  // Narrowed to 20 pixels first, so the later width can only come from the double click.
  header.resizeSection(2, 20);
  // One pixel left of where section 3 starts, which is inside the grip that resizes section 2.
  const int border = header.sectionViewportPosition(3) - 1;
  QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, QPoint(border, header.height() / 2));
  EXPECT_EQ(view.columnWidth(2), view.ValueWidth(kWidest));
  // Past the limit of a default width.
  const int next = header.sectionViewportPosition(4) - 1;
  // Column 3 was capped at kMostFitted by default; a fit the user asks for goes past that. Its
  // border is read after the first fit, which moved it.
  QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, QPoint(next, header.height() / 2));
  EXPECT_EQ(view.columnWidth(3), view.ValueWidth(QString::fromStdString(std::string(kLong))));
}

// The first cell beside the fixed column, selected.
TEST_F(GridWindowTest, ControlHomeGoesToTheFirstCell) {
  view.setFocus();
  view.setCurrentIndex(At(kRows - 1, 5));
  view.scrollTo(At(kRows - 1, 5));
  // The view must be scrolled both ways here, or the zeros checked at the end would prove nothing.
  ASSERT_GT(view.horizontalScrollBar()->value(), 0);
  ASSERT_GT(view.verticalScrollBar()->value(), 0);
  QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.currentIndex(), At(1, 1));
  EXPECT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{At(1, 1)});
  EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(GridWindowTest, ASelectedRangeCopiesAsTabSeparatedLines) {
  QItemSelectionModel& selection = *view.selectionModel();
  auto copied = [&] {
    // Emptied first, so a key press that copies nothing reads as "" and not as the previous copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text().toStdString();
  };
  // Cells of the fixed column come along; the headings only with a whole column.
  selection.select(QItemSelection(At(1, 0), At(3, 2)), QItemSelectionModel::ClearAndSelect);
  // Three rows by three columns: empty cells keep their tabs, row 3 keeps its trailing blanks, and
  // the last line also ends in a newline.
  EXPECT_EQ(copied(), "1\t1\t\n母父馬繁殖番号+父父\t\t4071991101\n3\t\t12        \n");

  QHeaderView& header = *view.horizontalHeader();
  const int y = header.height() / 2;
  // Five pixels into the section keeps the click off the resize grip, so it selects the whole
  // column.
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionViewportPosition(2) + 5, y));
  std::string column = "(1)n\n";
  for (int r = 1; r < kRows; ++r) column += grid.TextMatrix(r, 2) + "\n";
  EXPECT_EQ(copied(), column);

  selection.select(QItemSelection(At(2, 2), At(2, 2)), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(copied(), "4071991101\n");
}

}  // namespace
}  // namespace kvl::app
