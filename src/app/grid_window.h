// The window front end's grid: a grid's fixed rows head its columns and its
// fixed columns stay at its left edge, both in place while the rest scrolls.
// Built with the window front end only.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <string>
#include <vector>

#include "platform/forms.h"

namespace kvl::app {

// The cells of a grid as they were at its last change; the rows below the
// fixed ones are the model's rows, the fixed rows its column headings.
class GridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Fill(const platform::Grid& grid);
  int fixedCols() const { return fixedCols_; }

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

  // Shows the grid's cells and the widths it sets (in twips); the operator
  // may widen any column afterwards.
  void Fill(const platform::Grid& grid);
  // The view of the fixed columns, laid over this one's left edge.
  QTableView* fixedColumns() const { return fixed_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  int FixedWidth() const;
  void Place();

  GridModel model_;
  QTableView* fixed_;
  bool headed_ = false;
};

}  // namespace kvl::app
