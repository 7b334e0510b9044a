#include "app/table_copy.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QTableWidget>
#include <algorithm>

namespace kestrava {

namespace {

QString Cell(QString text) {
  for (QChar& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

class TableCopyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* table = qobject_cast<QTableWidget*>(watched);
    if (table == nullptr) return false;
    // Claimed as a shortcut first, so no window-wide Ctrl+C takes it away.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) return false;
      event->accept();
      if (event->type() == QEvent::KeyPress) QApplication::clipboard()->setText(SelectedTableText(*table));
      return true;
    }
    return false;
  }
};

}  // namespace

QString SelectedTableText(const QTableWidget& table) {
  int top = table.rowCount(), bottom = -1, left = table.columnCount(), right = -1;
  const QModelIndexList selected = table.selectionModel() ? table.selectionModel()->selectedIndexes() : QModelIndexList();
  for (const QModelIndex& index : selected) {
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
  }
  const bool all = selected.isEmpty();
  if (all) {
    top = 0;
    bottom = table.rowCount() - 1;
    left = 0;
    right = table.columnCount() - 1;
  }
  QString text;
  for (int column = left; column <= right; ++column) {
    if (column > left) text += '\t';
    const QTableWidgetItem* header = table.horizontalHeaderItem(column);
    text += Cell(header ? header->text() : QString::number(column + 1));
  }
  text += '\n';
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (column > left) text += '\t';
      const QTableWidgetItem* item = table.item(row, column);
      if (item != nullptr && (all || item->isSelected())) text += Cell(item->text());
    }
    text += '\n';
  }
  return text;
}

void AttachTableCopy(QTableWidget& table) { table.installEventFilter(new TableCopyFilter(&table)); }

}  // namespace kestrava
