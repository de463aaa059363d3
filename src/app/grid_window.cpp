/*
 * Shows a platform grid in Qt as two table views over one model: the main view scrolls, and a
 * second view laid over its left edge shows just the fixed columns. GridView::Fill has the model
 * copy the cells, then sets headings and column widths and places the overlay. Both views share
 * the model, the selection, the row height and the vertical scroll position, and a fixed column
 * resized in one is resized in the other. Place must run after whatever changes the fixed columns'
 * width or the view's size, or the overlay no longer covers the columns beneath it.
 */
#include "app/grid_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>

#include "platform/sjis.h"

namespace kvl::app {

namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString Raw(const std::string& sjis) {
  const std::string utf8 = platform::ToDisplay(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Widths are in twips, fifteen to a pixel.
constexpr int kTwipsPerPixel = 15;

}  // namespace

// Copies every cell, fixed ones included, so painting no longer needs the grid. The reset pair
// makes attached views drop their old indexes.
void GridModel::Fill(const platform::Grid& grid) {
  beginResetModel();
  rows_ = std::max(grid.rows(), 0);
  cols_ = std::max(grid.cols(), 0);
  // Clamped against the counts just set, so that rows_ - fixedRows_ cannot go below zero.
  fixedRows_ = std::clamp(grid.fixedRows(), 0, rows_);
  fixedCols_ = std::clamp(grid.fixedCols(), 0, cols_);
  cells_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) cells_[static_cast<std::size_t>(r * cols_ + c)] = grid.TextMatrix(r, c);
  endResetModel();
}

// Takes grid coordinates, counted with the fixed rows, and checks no range; callers do that first.
const std::string& GridModel::Cell(int row, int col) const {
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

// A valid parent is a cell, and cells of a table have no children. A grid of 5 rows with 1 fixed
// gives 4 model rows.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ - fixedRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ - fixedRows_ || index.column() >= cols_) return {};
  // Model row 0 is the first row below the fixed ones: with 2 fixed rows it reads grid row 2.
  if (role == Qt::DisplayRole) return Raw(Cell(index.row() + fixedRows_, index.column()));
  if (role == Qt::BackgroundRole && index.column() < fixedCols_) return QApplication::palette().button();
  return {};
}

// Stacks the fixed rows of the column into one heading, a line for each, top row first.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= cols_) return {};
  QStringList lines;
  for (int r = 0; r < fixedRows_; ++r) lines << Raw(Cell(r, section));
  return lines.join('\n');
}

GridView::GridView(QWidget* parent) : QTableView(parent), model_(this), fixed_(new QTableView(this)) {
  setModel(&model_);
  setEditTriggers(NoEditTriggers);
  // Both views scroll by pixels so that their rows stay side by side.
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerPixel);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // One height for both views, which the Fixed resize mode then keeps, so that rows line up across
  // the overlay's edge.
  const int rowHeight = fontMetrics().height() + 6;
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  fixed_->setObjectName("fixedColumns");
  fixed_->setModel(&model_);
  // Has to follow setModel, which gives the view a new selection model of its own.
  fixed_->setSelectionModel(selectionModel());
  fixed_->setEditTriggers(NoEditTriggers);
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->setFrameShape(QFrame::NoFrame);
  fixed_->setVerticalScrollMode(ScrollPerPixel);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->verticalHeader()->hide();
  fixed_->verticalHeader()->setDefaultSectionSize(rowHeight);
  fixed_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  fixed_->horizontalHeader()->setSectionsClickable(false);
  fixed_->horizontalHeader()->setHighlightSections(false);
  fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Keeps the overlay drawn above the scrolling cells.
  viewport()->stackUnder(fixed_);

  // A column widened in either view is widened in both.
  connect(fixed_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    if (col >= model_.fixedCols()) return;
    // The size test ends the exchange: the other view's signal comes back with equal widths and
    // sets nothing.
    if (columnWidth(col) != size) setColumnWidth(col, size);
    Place();
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    if (col >= model_.fixedCols()) return;
    if (fixed_->columnWidth(col) != size) fixed_->setColumnWidth(col, size);
    Place();
  });
  // Each bar drives the other; setValue signals only on a change, so the pair settles at once.
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixed_->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(fixed_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
  Place();
}

void GridView::Fill(const platform::Grid& grid) {
  model_.Fill(grid);
  headed_ = grid.fixedRows() > 0;
  horizontalHeader()->setVisible(headed_);
  fixed_->horizontalHeader()->setVisible(headed_);
  for (int c = 0; c < model_.columnCount(); ++c) {
    fixed_->setColumnHidden(c, c >= model_.fixedCols());
    // 1500 twips make 100 pixels. Anything under 15 comes to 0 and leaves the column at its
    // present width.
    const int width = grid.ColWidth(c) / kTwipsPerPixel;
    if (width > 0) setColumnWidth(c, width);
    if (c < model_.fixedCols()) fixed_->setColumnWidth(c, columnWidth(c));
  }
  Place();
}

int GridView::FixedWidth() const {
  int width = 0;
  for (int c = 0; c < model_.fixedCols(); ++c) width += columnWidth(c);
  return width;
}

void GridView::Place() {
  if (model_.fixedCols() == 0) {
    fixed_->hide();
    return;
  }
  const int header = headed_ ? horizontalHeader()->height() : 0;
  // The height takes in the heading, since the viewport starts below it; the frame's width is the
  // offset to the first cell.
  fixed_->setGeometry(frameWidth(), frameWidth(), FixedWidth(), viewport()->height() + header);
  fixed_->show();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Place();
}

// A cell moved to by the keyboard is not left under the fixed columns.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = QTableView::moveCursor(action, modifiers);
  // With the cell's left at 40, fixed columns 100 wide and the bar at 200, the bar goes to 140 and
  // the cell's left to 100.
  if (action == MoveLeft && current.column() >= model_.fixedCols() && visualRect(current).left() < FixedWidth())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(current).left() - FixedWidth());
  return current;
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (index.column() >= model_.fixedCols()) QTableView::scrollTo(index, hint);
}

}  // namespace kvl::app
