// The Interpretation page's data tab: every point of the data set in memory,
// where its electrodes stood, its measured value, and with a result shown
// the fitted model's value and the difference, so a user sees which points
// (which segment) the model misses.

#include "app/error_reporting.h"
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
    case GeometryColumns::SpacingAndSeparation: return {{"a, m", 80}, {"n", 50}};
    case GeometryColumns::PolePoleSpacing: return {{"a, m", 80}};
    case GeometryColumns::Distances: return {{"AM, m", 70}, {"AN, m", 70}, {"BM, m", 70}, {"BN, m", 70}};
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
    case GeometryColumns::SpacingAndSeparation: return {DataNumber(data.SpacingA(point)), DataNumber(data.SeparationN(point))};
    case GeometryColumns::PolePoleSpacing: return {DataNumber(data.SpacingA(point))};
    case GeometryColumns::Distances: {
      // An absent electrode (far away) has an empty cell.
      const ElectrodeSpacing s = data.Spacing(point);
      QStringList cells;
      for (const double r : {s.am, s.an, s.bm, s.bn}) cells.push_back(r != 0 ? DataNumber(r) : QString());
      return cells;
    }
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
  const TSoundingData& data = Fit() ? Fit()->request.data : context_.document.Data();
  const GeometryColumns geometry = GeometryColumnsOf(data);
  // The use box first: the point's place in the fits, whatever follows.
  std::vector<std::pair<QString, int>> columns{{"use", 30}};
  const std::vector<std::pair<QString, int>> geometryColumns = GeometryHeadings(geometry);
  columns.insert(columns.end(), geometryColumns.begin(), geometryColumns.end());
  columns.insert(columns.end(), {{"measured, ohm.m", 104}, {"calculated, ohm.m", 110}, {"difference, %", 90}});
  const FitResult* result = Result();
  const bool fitted = result && result->calculated.size() == static_cast<std::size_t>(data.Count());
  // What the fit said of each point, only where it says anything: the
  // segment factor, the robust weight, and whether the point was left out or
  // stands out as an outlier.
  const bool shifted = fitted && !result->segmentFactors.empty();
  const bool weighted = fitted && result->weights.size() == static_cast<std::size_t>(data.Count());
  const bool noted = data.HasUnused() || (fitted && !result->outliers.empty());
  if (shifted) columns.push_back({"segment factor", 90});
  if (weighted) columns.push_back({"weight", 60});
  if (noted) columns.push_back({"note", 70});

  fillingDataTable_ = true;
  DataTable->clear();
  DataTable->setColumnCount(static_cast<int>(columns.size()));
  QStringList headings;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    headings << columns[c].first;
    DataTable->setColumnWidth(static_cast<int>(c), columns[c].second);
  }
  DataTable->setHorizontalHeaderLabels(headings);

  DataTable->setRowCount(std::max(data.Count(), 0));
  for (int point = 1; point <= data.Count(); ++point) {
    QStringList cells = GeometryCells(data, point, geometry);
    cells << DataNumber(data.Measured(point));
    if (fitted) {
      // Against a shifted segment's corrected value: what the fit compared.
      const double factor = SegmentFactorOf(*result, data.MN2(point));
      const double calculated = result->calculated[static_cast<std::size_t>(point - 1)];
      const double measured = data.Measured(point);
      cells << QString::fromStdString(FormatReadable(calculated, 4))
            << QString::fromStdString(FormatReadable(100 * (factor * calculated - measured) / measured, 3));
      if (shifted) cells << QString::fromStdString(FormatReadable(factor, 4));
      if (weighted) cells << QString::fromStdString(FormatReadable(result->weights[static_cast<std::size_t>(point - 1)], 3));
    } else if (noted) {
      while (cells.size() < static_cast<int>(columns.size()) - 2) cells << QString();
    }
    if (noted) cells << QString::fromStdString(PointNote(fitted ? result : nullptr, data, point));
    auto* use = new QTableWidgetItem;
    use->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    use->setCheckState(data.Used(point) ? Qt::Checked : Qt::Unchecked);
    use->setData(Qt::AccessibleTextRole, QString("use point %1 in the fits").arg(point));
    DataTable->setItem(point - 1, 0, use);
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      DataTable->setItem(point - 1, column + 1, item);
    }
  }
  // Values read with many digits widen their column rather than lose them.
  for (int c = 0; c < DataTable->columnCount(); ++c) {
    DataTable->resizeColumnToContents(c);
    DataTable->setColumnWidth(c, std::max(DataTable->columnWidth(c), columns[static_cast<std::size_t>(c)].second));
  }
  fillingDataTable_ = false;
}

void InterpretationPage::DataTableItemChanged(const QTableWidgetItem& item) {
  if (fillingDataTable_ || item.column() != 0) return;
  const int point = item.row() + 1;
  const bool used = item.checkState() == Qt::Checked;
  // The change refills this table, and the item still in Qt's hands would
  // go with it: the point's new state is taken up once the click is done.
  QMetaObject::invokeMethod(
      Page, [this, point, used] { RunCommand([this, point, used] { SetPointUsed(point, used); }); },
      Qt::QueuedConnection);
}

}  // namespace kestrava
