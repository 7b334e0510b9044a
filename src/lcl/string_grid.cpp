#include "lcl/string_grid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <stdexcept>

namespace lcl {

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  AssignQFont(font_, QWidget::font(), FromQColor(palette().color(QPalette::Text)));
  font_.SetOnChange([this](TObject*) { FontChanged(); });
  // The header's corner shows Cells[0, 0].
  if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) corner->installEventFilter(this);
}

void TStringGrid::SetColCount(int value) {
  if (value < 1) throw std::out_of_range("a grid keeps its fixed column");
  const int old = columnCount();
  setColumnCount(value - 1);
  // Fixed cells start empty, not numbered like Qt's default column headers.
  for (int c = old; c < value - 1; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
}

void TStringGrid::SetRowCount(int value) {
  if (value < 1) throw std::out_of_range("a grid keeps its fixed row");
  setRowCount(value - 1);
}

void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    throw std::out_of_range("grid cell [" + std::to_string(col) + ", " + std::to_string(row) + "] does not exist");
}

std::string TStringGrid::Cells(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  const QTableWidgetItem* item = nullptr;
  if (ACol == 0 && ARow == 0) return cornerText_;
  if (ARow == 0)
    item = horizontalHeaderItem(ACol - 1);
  else if (ACol == 0)
    item = verticalHeaderItem(ARow - 1);
  else
    item = this->item(ARow - 1, ACol - 1);
  return item != nullptr ? item->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  CheckCell(ACol, ARow);
  const QString text = QString::fromStdString(Value);
  if (ACol == 0 && ARow == 0) {
    cornerText_ = Value;
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) corner->update();
  } else if (ARow == 0) {
    setHorizontalHeaderItem(ACol - 1, new QTableWidgetItem(text));
  } else if (ACol == 0) {
    // An empty number cell shows the row number.
    if (Value.empty())
      delete takeVerticalHeaderItem(ARow - 1);
    else
      setVerticalHeaderItem(ARow - 1, new QTableWidgetItem(text));
  } else if (QTableWidgetItem* cell = item(ARow - 1, ACol - 1)) {
    cell->setText(text);
  } else {
    setItem(ARow - 1, ACol - 1, new QTableWidgetItem(text));
  }
}

int TStringGrid::ColWidths(int ACol) const {
  CheckCell(ACol, 0);
  if (ACol > 0) return columnWidth(ACol - 1);
  return numberColumnWidth_ >= 0 ? numberColumnWidth_ : verticalHeader()->sizeHint().width();
}

void TStringGrid::SetColWidths(int ACol, int Value) {
  CheckCell(ACol, 0);
  if (ACol > 0) {
    setColumnWidth(ACol - 1, Value);
  } else {
    numberColumnWidth_ = Value;
    verticalHeader()->setFixedWidth(Value);
  }
}

void TStringGrid::FontChanged() {
  // Pin the fixed cells to the font they have now, then give the cells theirs.
  for (QWidget* header : {static_cast<QWidget*>(horizontalHeader()), static_cast<QWidget*>(verticalHeader())})
    if (!header->testAttribute(Qt::WA_SetFont)) header->setFont(header->font());
  QTableWidget::setFont(ToQFont(font_));
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  auto* corner = qobject_cast<QAbstractButton*>(watched);
  if (corner != nullptr && event->type() == QEvent::Paint && !cornerText_.empty()) {
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = QString::fromStdString(cornerText_);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;  // a narrow column cuts the end, not both sides
    QPainter painter(corner);
    painter.setFont(verticalHeader()->font());
    option.fontMetrics = painter.fontMetrics();
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    return true;
  }
  return QTableWidget::eventFilter(watched, event);
}

}  // namespace lcl
