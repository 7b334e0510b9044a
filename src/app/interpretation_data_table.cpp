// The Interpretation page's data tab: every point of the data set in memory,
// where its electrodes stood, its measured value, and with a result shown
// the fitted model's value and the difference, so a user sees which points
// (which segment) the model misses.

#include "app/interpretation_page.h"
#include "data/number_format.h"
#include "data/point_geometry.h"

#include <QHeaderView>
#include <algorithm>
#include <utility>
#include <vector>

namespace kestrava {

namespace {

// Headings and widths of the columns that say where the electrodes stood.
std::vector<std::pair<QString, int>> GeometryHeadings(GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {{"AB/2, m", 80}};
    case GeometryColumns::AB2AndMN2: return {{"AB/2, m", 80}, {"MN/2, m", 80}};
    case GeometryColumns::WennerSpacing: return {{"a, m", 80}};
  }
  return {};
}

// The data as they were read, every digit.
QString DataNumber(double value) { return QString::fromStdString(FormatAllDigits(value)); }

QStringList GeometryCells(const TSoundingData& data, int point, GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {DataNumber(data.AB2(point))};
    case GeometryColumns::AB2AndMN2: return {DataNumber(data.AB2(point)), DataNumber(data.MN2(point))};
    case GeometryColumns::WennerSpacing: return {DataNumber(WennerSpacingOf(data, point))};
  }
  return {};
}

}  // namespace

void InterpretationPage::DataTableChanged() {
  dataTableStale_ = true;
  ShowDataTable();
}

void InterpretationPage::ShowDataTable() {
  if (!dataTableStale_ || !DataTable->isVisible()) return;
  dataTableStale_ = false;
  FillDataTable();
}

void InterpretationPage::FillDataTable() {
  // A result belongs to the data it was fitted to, and only a result of the
  // data in memory is ever shown.
  const TSoundingData& data = result_ && request_ ? request_->data : context_.data();
  const GeometryColumns geometry = GeometryColumnsOf(data);
  std::vector<std::pair<QString, int>> columns = GeometryHeadings(geometry);
  columns.insert(columns.end(), {{"measured, ohm.m", 104}, {"calculated, ohm.m", 110}, {"difference, %", 90}});

  DataTable->clear();
  DataTable->setColumnCount(static_cast<int>(columns.size()));
  QStringList headings;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    headings << columns[c].first;
    DataTable->setColumnWidth(static_cast<int>(c), columns[c].second);
  }
  DataTable->setHorizontalHeaderLabels(headings);

  const bool fitted = result_ && result_->calculated.size() == static_cast<std::size_t>(data.Count());
  DataTable->setRowCount(std::max(data.Count(), 0));
  for (int point = 1; point <= data.Count(); ++point) {
    QStringList cells = GeometryCells(data, point, geometry);
    cells << DataNumber(data.Measured(point));
    if (fitted) {
      const double calculated = result_->calculated[static_cast<std::size_t>(point - 1)];
      const double measured = data.Measured(point);
      cells << QString::fromStdString(FormatReadable(calculated, 4))
            << QString::fromStdString(FormatReadable(100 * (calculated - measured) / measured, 3));
    }
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      DataTable->setItem(point - 1, column, item);
    }
  }
  // Values read with many digits widen their column rather than lose them.
  for (int c = 0; c < DataTable->columnCount(); ++c) {
    DataTable->resizeColumnToContents(c);
    DataTable->setColumnWidth(c, std::max(DataTable->columnWidth(c), columns[static_cast<std::size_t>(c)].second));
  }
}

}  // namespace kestrava
