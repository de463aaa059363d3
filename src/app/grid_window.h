// The window front end's grid: a grid's fixed rows head its columns and its
// fixed columns stay at its left edge, both in place while the rest scrolls.
// Built with the window front end only.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace kvl::app {

// The cells of a grid as they were at its last change; the rows below the
// fixed ones are the model's rows, the fixed rows its column headings.
class GridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Fill(const platform::Grid& grid);
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  // A cell by its row in the grid, the fixed rows first, as shown.
  QString Text(int gridRow, int col) const;
  // The raw texts of a column's headings and of its values.
  std::vector<std::string_view> Headings(int col) const;
  std::vector<std::string_view> Values(int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::string& Cell(int row, int col) const;

  int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
  std::vector<std::string> cells_;  // Shift-JIS, decoded when shown
};

class GridView : public QTableView {
 public:
  explicit GridView(QWidget* parent);

  // Shows the grid's cells and the widths it sets (in twips); a column it
  // sets no width for fits what it shows, up to kMostFitted pixels. The
  // operator may widen any column afterwards, or fit it to all it shows by
  // a double-click on its heading's border.
  void Fill(const platform::Grid& grid);
  // The view of the fixed columns, laid over this one's left edge.
  QTableView* fixedColumns() const { return fixed_; }
  // The width a column needs to show `text` whole.
  int ValueWidth(const QString& text) const;
  // The selected cells as tab-separated lines, the headings first when a
  // column is selected whole.
  QString SelectedText() const;

  // A cell in a fixed column is in view across already: only its row is
  // brought into view.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  static constexpr int kMostFitted = 300;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;

 private:
  int FixedWidth() const;
  void Place();
  // Column `col` as wide as its heading and its widest value, at most `most`
  // (0: no limit); left as it is when it shows nothing.
  void FitColumnWidth(int col, int most);

  GridModel model_;
  QTableView* fixed_;
  bool headed_ = false;
};

}  // namespace kvl::app
