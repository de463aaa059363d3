/*
 * Shows a grid as a table whose leading columns stay in place while the others scroll. Fill copies
 * the cells into GridModel, which turns the fixed rows into the column header, and then sets the
 * column widths. The fixed columns are a second table laid over the left edge of the main one;
 * both share the model, the selection and the delegate, and signals keep their widths and vertical
 * positions equal. Place puts the overlay where it belongs and has to run after whatever changes
 * the fixed width, the header or the size of the view.
 */
#include "app/grid_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <set>

#include "app/fit.h"
#include "platform/sjis.h"

namespace kvl::app {

namespace {

QString Raw(std::string_view sjis) {
  const std::string utf8 = platform::ToDisplay(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A value without the blanks at its end, which take no room.
QString Visible(const QString& text) {
  // isSpace also takes tabs and the full-width blank, not just the plain one.
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

// Widths are in twips, fifteen to a pixel.
constexpr int kTwipsPerPixel = 15;

// A value its column cuts shows in full as the cell's tooltip.
class GridDelegate : public QStyledItemDelegate {
 public:
  // The grid is the parent and so deletes the delegate, which keeps the reference from outliving
  // it.
  explicit GridDelegate(GridView& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data().toString();
    auto* table = qobject_cast<QTableView*>(view);
    // The width comes from the table under the mouse, which may be the main view or the overlay.
    // When the value fits, a tip still open from another cell is closed, and the event counts as
    // handled.
    if (!table || text.isEmpty() || grid_.ValueWidth(text) <= table->columnWidth(index.column())) {
      QToolTip::hideText();
      return true;
    }
    // As plain text, its blanks kept and its line never wrapped.
    QToolTip::showText(event->globalPos(), "<p style='white-space:pre'>" + Visible(text).toHtmlEscaped() + "</p>",
                       view->viewport(), option.rect);
    return true;
  }

 private:
  GridView& grid_;
};

}  // namespace

void GridModel::Fill(const platform::Grid& grid) {
  // The reset makes the attached views drop their indexes and selection, which would otherwise
  // refer to the old cells.
  beginResetModel();
  rows_ = std::max(grid.rows(), 0);
  cols_ = std::max(grid.cols(), 0);
  // Held between 0 and the row count so that the number of body rows cannot turn negative.
  fixedRows_ = std::clamp(grid.fixedRows(), 0, rows_);
  fixedCols_ = std::clamp(grid.fixedCols(), 0, cols_);
  cells_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) cells_[static_cast<std::size_t>(r * cols_ + c)] = grid.TextMatrix(r, c);
  endResetModel();
}

// Takes grid rows, heading rows included, and checks no bounds; its callers have to.
const std::string& GridModel::Cell(int row, int col) const {
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

QString GridModel::Text(int gridRow, int col) const {
  if (gridRow < 0 || gridRow >= rows_ || col < 0 || col >= cols_) return {};
  return Raw(Cell(gridRow, col));
}

// The views point into cells_ and hold until the next Fill. The same goes for Values.
std::vector<std::string_view> GridModel::Headings(int col) const {
  std::vector<std::string_view> texts;
  for (int r = 0; r < fixedRows_; ++r) texts.push_back(Cell(r, col));
  return texts;
}

std::vector<std::string_view> GridModel::Values(int col) const {
  std::vector<std::string_view> texts;
  for (int r = fixedRows_; r < rows_; ++r) texts.push_back(Cell(r, col));
  return texts;
}

// A table has no children, so a valid parent has no rows.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ - fixedRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ - fixedRows_ || index.column() >= cols_) return {};
  // Model rows leave out the headings: with two fixed rows, model row 0 is grid row 2.
  if (role == Qt::DisplayRole) return Raw(Cell(index.row() + fixedRows_, index.column()));
  // Fixed columns get the button colour, which sets them apart from the scrolling ones.
  if (role == Qt::BackgroundRole && index.column() < fixedCols_) return QApplication::palette().button();
  return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= cols_) return {};
  QStringList lines;
  // Several fixed rows become one heading of several lines, top row first.
  for (int r = 0; r < fixedRows_; ++r) lines << Raw(Cell(r, section));
  return lines.join('\n');
}

GridView::GridView(QWidget* parent) : QTableView(parent), model_(this), fixed_(new QTableView(this)) {
  setModel(&model_);
  setItemDelegate(new GridDelegate(*this));
  setEditTriggers(NoEditTriggers);
  // Both views scroll by pixels so that their rows stay side by side.
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerPixel);
  verticalHeader()->hide();
  const int rowHeight = fontMetrics().height() + 6;
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  fixed_->setObjectName("fixedColumns");
  fixed_->setModel(&model_);
  // Has to follow setModel on both views, since setModel gives a view a selection model of its
  // own. Sharing one makes a selection run across the fixed and the scrolling columns.
  fixed_->setSelectionModel(selectionModel());
  fixed_->setItemDelegate(itemDelegate());
  fixed_->setEditTriggers(NoEditTriggers);
  // The keyboard stays with the main view, whose overrides handle copying and cursor moves.
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->setFrameShape(QFrame::NoFrame);
  fixed_->setVerticalScrollMode(ScrollPerPixel);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->verticalHeader()->hide();
  fixed_->verticalHeader()->setDefaultSectionSize(rowHeight);
  fixed_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Raises the overlay above the main viewport, which would otherwise cover it.
  viewport()->stackUnder(fixed_);

  for (QHeaderView* header : {horizontalHeader(), fixed_->horizontalHeader()}) {
    // A click on a heading selects its column.
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The views' own fit looks at the first thousand rows only.
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    // A double click fits the column without a limit, while Fill stops at kMostFitted.
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int col) { FitColumnWidth(col, 0); });
  }
  // A column widened in either view is widened in both.
  connect(fixed_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    if (col >= model_.fixedCols()) return;
    // Setting a width makes the other header report back. The comparison ends that exchange once
    // both are equal.
    if (columnWidth(col) != size) setColumnWidth(col, size);
    Place();
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    if (col >= model_.fixedCols()) return;
    if (fixed_->columnWidth(col) != size) fixed_->setColumnWidth(col, size);
    Place();
  });
  // Each bar drives the other. The loop ends by itself because a slider reports only a value that
  // has changed.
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
    // Set for each column on every Fill, as the number of fixed columns may differ from the last
    // grid's.
    fixed_->setColumnHidden(c, c >= model_.fixedCols());
    // 1500 twips make 100 pixels. Anything below 15 twips rounds to 0 and is fitted to its
    // contents like a column without a width.
    const int width = grid.ColWidth(c) / kTwipsPerPixel;
    if (width > 0) {
      setColumnWidth(c, width);
    } else {
      FitColumnWidth(c, kMostFitted);
    }
    // The resize signal comes only when the main view's width changes, so the overlay's width is
    // also set here.
    if (c < model_.fixedCols()) fixed_->setColumnWidth(c, columnWidth(c));
  }
  Place();
}

int GridView::ValueWidth(const QString& text) const {
  // The margins the cell's text is drawn within, and the grid line.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(Visible(text)) + 2 * margin + (showGrid() ? 1 : 0);
}

void GridView::FitColumnWidth(int col, int most) {
  // The heading's lines as its section draws them, all at once.
  const auto heading = [this, col](std::string_view) { return horizontalHeader()->sectionSizeHint(col); };
  const auto value = [this](std::string_view text) { return ValueWidth(Raw(text)); };
  const int width = FitColumn(model_.Headings(col), heading, model_.Values(col), value, most);
  // A column with nothing to show keeps the width it has.
  if (width > 0) setColumnWidth(col, width);
}

QString GridView::SelectedText() const {
  // The sets put rows and columns in order, whatever order the cells were picked in, and drop
  // duplicates.
  std::set<int> rows, cols;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    rows.insert(index.row());
    cols.insert(index.column());
  }
  // Headings are copied as soon as one whole column is selected, and then for all the columns in
  // the copy.
  const bool headings =
      std::any_of(cols.begin(), cols.end(), [this](int c) { return selectionModel()->isColumnSelected(c, {}); });
  QString text;
  auto line = [&](auto cell) {
    QStringList cells;
    for (int c : cols) cells << cell(c);
    text += cells.join('\t') + '\n';
  };
  if (headings)
    for (int r = 0; r < model_.fixedRows(); ++r) line([&](int c) { return model_.Text(r, c); });
  for (int r : rows)
    line([&](int c) {
      const QModelIndex index = model_.index(r, c);
      // A cell inside the range but not selected is left empty, which keeps the columns aligned.
      // Picking "a" in row 0, column 1 and "b" in row 2, column 3 gives the lines "a", tab and
      // tab, "b".
      return selectionModel()->isSelected(index) ? index.data().toString() : QString();
    });
  return text;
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
  // The header's height counts only while the grid has fixed rows; without them the overlay is as
  // high as the viewport.
  const int header = headed_ ? horizontalHeader()->height() : 0;
  fixed_->setGeometry(frameWidth(), frameWidth(), FixedWidth(), viewport()->height() + header);
  fixed_->show();
}

void GridView::resizeEvent(QResizeEvent* event) {
  // Comes first so that Place finds the viewport at its new size.
  QTableView::resizeEvent(event);
  Place();
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    // With nothing selected the clipboard keeps its contents, yet the key is still used up.
    if (const QString text = SelectedText(); !text.isEmpty()) QApplication::clipboard()->setText(text);
    return;
  }
  QTableView::keyPressEvent(event);
}

// A cell moved to by the keyboard is not left under the fixed columns. Home
// goes to the first cell beside them, in its row or, with Ctrl, in the first.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Needs a scrolling column and a row to go to; otherwise the key is left to the base class.
  if (action == MoveHome && model_.fixedCols() < model_.columnCount() && model_.rowCount() > 0) {
    horizontalScrollBar()->setValue(0);
    // Without a current cell the row is -1, which becomes the first row.
    const int row = modifiers & Qt::ControlModifier ? 0 : std::max(currentIndex().row(), 0);
    return model_.index(row, model_.fixedCols());
  }
  const QModelIndex current = QTableView::moveCursor(action, modifiers);
  // The base class counts a cell under the overlay as visible. With its left edge at 40 and fixed
  // columns 100 wide, the bar moves back by 60 and the cell lands beside them.
  if (action == MoveLeft && current.column() >= model_.fixedCols() && visualRect(current).left() < FixedWidth())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(current).left() - FixedWidth());
  return current;
}

// The cell Ctrl+Home goes to is selected, as an arrow's is.
QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  // The type is tested before the cast, and an event may be absent, as when a selection is made
  // from code.
  if (event && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Home && key->modifiers() == Qt::ControlModifier)
      return QItemSelectionModel::ClearAndSelect;
  }
  return QTableView::selectionCommand(index, event);
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  // A cell in a fixed column is in sight at any horizontal position, so the code below moves the
  // rows only; the base class would also scroll the columns back to the start.
  if (index.column() >= model_.fixedCols()) {
    QTableView::scrollTo(index, hint);
    return;
  }
  const int top = rowViewportPosition(index.row());
  // How far the row reaches past the lower edge. A row at 290 that is 20 high in a viewport of 300
  // gives 10, which the pixel-wise bar can take as it is.
  const int below = top + rowHeight(index.row()) - viewport()->height();
  QScrollBar& bar = *verticalScrollBar();
  if (top < 0) {
    bar.setValue(bar.value() + top);
  } else if (below > 0) {
    bar.setValue(bar.value() + below);
  }
}

}  // namespace kvl::app
