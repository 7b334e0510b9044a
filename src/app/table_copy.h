#pragma once
// Ctrl+C on a results table copies what is selected (Ctrl+A selects it all)
// as tab-separated text with the column headings, the form spreadsheets
// paste into cells; the table's own copy would give one cell alone.
#include <QString>

class QTableWidget;

namespace kestrava {

// The selected cells as text: a heading row with the selected columns'
// headings, then one line per row from the first selected to the last, its
// cells separated by tabs (unselected cells within them empty). Nothing
// selected: the whole table. Tabs and line breaks within a cell become
// blanks, so each cell stays in its place.
QString SelectedTableText(const QTableWidget& table);

// Makes Ctrl+C on table put SelectedTableText on the clipboard.
void AttachTableCopy(QTableWidget& table);

}  // namespace kestrava
