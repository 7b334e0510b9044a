#pragma once
// A table of texts addressed by column and row, with one fixed header row
// (row 0) and one fixed number column (column 0), over QTableWidget: row 0
// is the horizontal header, column 0 the vertical header, which shows the
// row number wherever its text is empty. The other cells are edited in place.

#include "lcl/font.h"

#include <QTableWidget>
#include <string>

namespace lcl {

class TStringGrid : public QTableWidget {
 public:
  explicit TStringGrid(QWidget* parent = nullptr);

  // Columns and rows counted with the fixed ones; both are at least 1.
  // Shrinking keeps the texts of the rows and columns that stay.
  int ColCount() const { return columnCount() + 1; }
  void SetColCount(int value);
  int RowCount() const { return rowCount() + 1; }
  void SetRowCount(int value);

  // Throw std::out_of_range outside ColCount × RowCount.
  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string& Value);

  // Column 0 is the width of the number column.
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);

  // The font of the editable cells; the fixed cells keep the font they
  // inherited from the grid's parent.
  TFont& Font() { return font_; }
  void SetFont(const TFont& value) { font_.Assign(value); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CheckCell(int col, int row) const;
  void FontChanged();

  std::string cornerText_;  // Cells[0, 0], drawn on the corner button
  int numberColumnWidth_ = -1;
  TFont font_;
};

}  // namespace lcl
