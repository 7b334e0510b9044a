#include "app/interpretation_page.h"

#include "app/command_binding.h"
#include "app/error_reporting.h"
#include "app/interpretation_plots.h"
#include "commands/calculate_command.h"
#include "inversion/chargeability_fit.h"
#include "inversion/data_error.h"
#include "inversion/data_view.h"
#include "inversion/fit.h"
#include "inversion/start_counts.h"
#include "lcl/qt_text.h"
#include "report/model_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrava {

namespace {

enum ParameterColumn { kLayerColumn, kRhoColumn, kRhoFixedColumn, kThicknessColumn, kThicknessFixedColumn };

// The results table's columns of the depth and of S and T, last.
constexpr int kDepthColumn = 7;
constexpr int kConductanceColumn = 9;

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Selectable, so the figures can be copied to a spreadsheet.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QTableWidgetItem* CheckItem(bool checked, const QString& accessibleText) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setData(Qt::AccessibleTextRole, accessibleText);
  return item;
}

// The parameter table as the interpretation commands see it.
class ParameterGrid final : public ParameterTablePort {
 public:
  explicit ParameterGrid(QTableWidget& table) : table_(table) {}

  std::vector<ParameterRow> Rows() const override {
    std::vector<ParameterRow> rows(static_cast<std::size_t>(table_.rowCount()));
    for (int r = 0; r < table_.rowCount(); ++r) {
      ParameterRow& row = rows[static_cast<std::size_t>(r)];
      row.resistivity = CellText(r, kRhoColumn);
      row.resistivityFixed = Checked(r, kRhoFixedColumn);
      row.thickness = CellText(r, kThicknessColumn);
      row.thicknessFixed = Checked(r, kThicknessFixedColumn);
    }
    return rows;
  }

  void SetRows(const std::vector<ParameterRow>& rows) override {
    const int n = static_cast<int>(rows.size());
    table_.setRowCount(n);
    for (int r = 0; r < n; ++r) {
      const ParameterRow& row = rows[static_cast<std::size_t>(r)];
      const QString layer = QString::number(r + 1);
      table_.setItem(r, kLayerColumn, ReadOnlyItem(layer));
      table_.setItem(r, kRhoColumn, new QTableWidgetItem(Text(row.resistivity)));
      table_.setItem(r, kRhoFixedColumn, CheckItem(row.resistivityFixed, "fix resistivity " + layer));
      if (r + 1 < n) {
        table_.setItem(r, kThicknessColumn, new QTableWidgetItem(Text(row.thickness)));
        table_.setItem(r, kThicknessFixedColumn, CheckItem(row.thicknessFixed, "fix thickness " + layer));
      } else {  // the half-space has no thickness
        table_.setItem(r, kThicknessColumn, ReadOnlyItem(QString()));
        table_.setItem(r, kThicknessFixedColumn, ReadOnlyItem(QString()));
      }
    }
  }

 private:
  std::string CellText(int row, int column) const {
    const QTableWidgetItem* item = table_.item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
  }
  bool Checked(int row, int column) const {
    const QTableWidgetItem* item = table_.item(row, column);
    return item != nullptr && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
  }

  QTableWidget& table_;
};

// Four significant digits; scientific where plain digits would mislead.
QString Number(double value) { return Text(FormatReadable(value, 4)); }

// Where the fit shown found the MN/2 segments shifted, Smooth and Suggest
// layers fit the values it corrected; the user is told what they saw.
constexpr const char* kCorrectedValuesText = "measured values divided by the segment factors";

// A fitted value that ended on its bound is marked (kAtBoundMark), and its
// cell says why.
constexpr const char* kAtBoundTip = "Ended on its bound: the data may call for a value beyond it";

// The status panel's messages begin with a blank.
std::string StatusText(const char* message) { return std::string(" ") + message; }

}  // namespace

QString RmsLineText(const FitResult& result) {
  // Two lines in the width beside the plots: the layer count, which the
  // model table shows, gives way to the forward model the numbers come from.
  QString first = "RMS " + Text(FormatReadable(result.rmsPercent, 4, TrailingZeros::Keep)) + " % (" +
                  (result.forward == ForwardEngine::Filter70 ? "70-point filter" : "accurate") + ")";
  if (result.chiSquared) first += QString::fromUtf8(", χ² ") + Number(*result.chiSquared);
  first += QString(", %1 %2").arg(result.iterations).arg(result.iterations == 1 ? "iteration" : "iterations");
  // An automatic search: how many of its starts reached this model.
  if (result.startsTried > 0)
    first += QString(", %1 of %2 starts").arg(result.startsReachingBest).arg(result.startsTried);
  // The shared warning is a line too long for the label: the same question, shorter.
  if (result.unexplained) return first + "\nWarning: not explained: more layers, a bad point or a shifted segment?";
  if (result.stopReason == StopReason::IterationLimit)
    return first + "\nWarning: iteration limit reached, the fit may not have converged";
  if (OneStartAloneFoundIt(result))
    return first + "\nWarning: one start alone found this model, another look is worth taking";
  return first + "\nstopped: " + StopReasonText(result.stopReason);
}

bool RmsLineWarns(const FitResult& result) {
  return result.unexplained || result.stopReason == StopReason::IterationLimit || OneStartAloneFoundIt(result);
}

QString SuggestionText(const LayerScan& scan, bool dataCarryErrors) {
  const char* chosenBy = scan.criterion == LayerCountCriterion::ChiSquared ? "χ² within the data error"
                         : dataCarryErrors                                 ? "BIC, none within the error"
                                                                           : "BIC, no data error";
  return QString("suggested: %1 layers\n").arg(scan.suggestedLayerCount) + QString::fromUtf8("by ") +
         QString::fromUtf8(chosenBy);
}

std::string SmoothStatusText(const SmoothModel& smooth) {
  std::string text = " Smooth model: RMS " + FormatReadable(smooth.rmsPercent, 4) + " %";
  if (smooth.chiSquared) text += ", χ² " + FormatReadable(*smooth.chiSquared, 4);
  text += ", " + std::to_string(smooth.model.LayerCount()) + " thin layers";
  return smooth.segmentsCorrected ? text + "; " + kCorrectedValuesText : text;
}

void ShowResultLine(QLabel& label, const QString& text, bool warning) {
  label.setText(text);
  // Read out by its text; the purpose is the description, and names the
  // label only while it is empty.
  label.setAccessibleName(text.isEmpty() ? label.accessibleDescription() : QString());
  QPalette palette;  // nothing set: the page's colours
  if (warning) palette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  label.setPalette(palette);
}

InterpretationPage::InterpretationPage(QWidget* page, InterpretationContext context)
    : Page(page), context_(std::move(context)) {
  CreateControls();
  tablePort_ = std::make_unique<ParameterGrid>(*ParameterTable);
  Connect();
  UpdateButtons();
}

InterpretationPage::~InterpretationPage() { job_.StopAndWait(); }

void InterpretationPage::Connect() {
  const std::pair<QPushButton*, void (InterpretationPage::*)()> bindings[] = {
      {FromLayerTableButton, &InterpretationPage::FromLayerTableClick},
      {FitButton, &InterpretationPage::FitClick},
      {AutoFitButton, &InterpretationPage::AutoFitClick},
      {SuggestLayersButton, &InterpretationPage::SuggestLayersClick},
      {SmoothButton, &InterpretationPage::SmoothClick},
      {EquivalenceButton, &InterpretationPage::EquivalenceClick},
      {ApplyButton, &InterpretationPage::ApplyClick},
      {CancelButton, &InterpretationPage::CancelClick},
  };
  for (const auto& [button, handler] : bindings)
    ConnectCommand(button, &QPushButton::clicked, Page, [this, handler] { (this->*handler)(); });
  ConnectCommand(ResultsTabs, &QTabWidget::currentChanged, Page, [this] {
    ShowDataTable();
    ShowCurve();
  });
  CurveTab->pointClicked = [this](int point) { CurvePointClicked(point); };
  CurveTab->enlargeRequested = [this] { OpenCurveWindow(); };
  ConnectCommand(ParameterTable, &QTableWidget::itemChanged, Page, [this] { TableEdited(); });
  ConnectCommand(ToleranceBox, &QDoubleSpinBox::valueChanged, Page, [this] { BoxEdited(ToleranceBox); });
  ConnectCommand(DataErrorBox, &QDoubleSpinBox::valueChanged, Page, [this] { BoxEdited(DataErrorBox); });
  ConnectCommand(RobustBox, &QCheckBox::toggled, Page, [this] { OptionToggled(RobustBox); });
  ConnectCommand(ShiftSegmentsBox, &QCheckBox::toggled, Page, [this] { OptionToggled(ShiftSegmentsBox); });
  ConnectCommand(ForwardBox, &QComboBox::currentIndexChanged, Page, [this] { ForwardChosen(); });
  QObject::connect(DataTable, &QTableWidget::itemChanged, Page,
                   [this](QTableWidgetItem* item) { DataTableItemChanged(*item); });
}

void InterpretationPage::OptionToggled(const QCheckBox* box) {
  if (drawing_) return;
  const bool hadResults = Sounding().smooth || Sounding().scan;
  if (box == RobustBox) context_.document.SetRobust(box->isChecked());
  if (box == ShiftSegmentsBox) context_.document.SetShiftSegments(box->isChecked());
  RedrawIfResultsEnded(hadResults);
  context_.changed();
}

void InterpretationPage::RedrawIfResultsEnded(bool hadResults) {
  if (!hadResults || (Sounding().smooth && Sounding().scan)) return;
  if (!Sounding().scan) {
    ShowResultLine(*SuggestionLabel, {}, false);
    ClearScan(*ScanPlot);
  }
  DrawProfiles();
  CurveChanged();
}

void InterpretationPage::ForwardChosen() {
  if (drawing_) return;
  context_.document.SetForward(ForwardBox->currentIndex() == 1 ? ForwardEngine::Filter70 : ForwardEngine::Accurate);
  context_.changed();
}

bool InterpretationPage::SeveralSegments() const { return MN2Segments(context_.document.Data()).size() > 1; }

void InterpretationPage::SetPointUsed(int point, bool used) {
  if (!context_.document.SetPointUsed(point, used)) return;
  DataChanged();
  context_.changed();
}

void InterpretationPage::TableEdited() {
  // A table never filled holds nothing a project keeps.
  if (drawing_ || filledFrom_.empty()) return;
  context_.document.SetParameterRows(tablePort_->Rows());
  context_.changed();
}

// The boxes show the document's values to their decimals; the document keeps
// them as they were given (a project's 0.04 % stays 0.04 %) until the user
// sets another.
void InterpretationPage::BoxEdited(const QDoubleSpinBox* box) {
  if (drawing_) return;
  const bool hadResults = Sounding().smooth || Sounding().scan;
  if (box == ToleranceBox) context_.document.SetTolerancePercent(box->value());
  if (box == DataErrorBox) context_.document.SetDataErrorPercent(box->value());
  RedrawIfResultsEnded(hadResults);
  // Without a fit the curve's error bars are those the next fit will use.
  if (box == DataErrorBox && !Fit()) CurveChanged();
  context_.changed();
}



std::vector<std::string> InterpretationPage::LayerTableSnapshot() const {
  std::vector<std::string> snapshot{context_.layerCount.Caption()};
  const int n = LayerCountFromCaption(snapshot.front());
  for (int row = 1; row <= n; ++row)
    for (int column = 1; column <= 2; ++column) snapshot.push_back(context_.layerTable.Cell(column, row));
  return snapshot;
}

void InterpretationPage::PageOpened() {
  if (!job_.Running() && LayerTableSnapshot() != filledFrom_) FillFromLayerTable();
  ShowDataTable();
  ShowCurve();
}

void InterpretationPage::FromLayerTableClick() { FillFromLayerTable(); }

void InterpretationPage::FillFromLayerTable() {
  std::vector<ParameterRow> rows = RowsFromLayerTable(context_.layerCount, context_.layerTable, tablePort_->Rows());
  drawing_ = true;
  tablePort_->SetRows(rows);
  drawing_ = false;
  filledFrom_ = LayerTableSnapshot();
  context_.document.SetParameterRows(std::move(rows));
  context_.changed();
}

std::optional<FitRequest> InterpretationPage::ReadRequest(StartValues use) {
  context_.document.SetParameterRows(tablePort_->Rows());
  auto read = context_.document.FitRequestFor(use);
  if (auto* message = std::get_if<std::string>(&read)) {
    context_.status.SetStatusText(*message);
    return std::nullopt;
  }
  return std::get<FitRequest>(std::move(read));
}

void InterpretationPage::FitClick() {
  std::optional<FitRequest> request = ReadRequest(StartValues::All);
  if (!request) return;
  RunJob([this, request = std::move(*request), generation = context_.document.Generation()](
             const JobControl&) -> FitJob::Finish {
    FitResult result = FitModel(request);
    // Chargeability soundings get their layers' chargeabilities for the
    // fitted model, as kestrava-cli fit --ip gives them.
    AddChargeabilityFit(request, result);
    return [this, generation, request, result = std::move(result)]() mutable {
      ShowResult(generation, request, std::move(result));
    };
  });
}

void InterpretationPage::AutoFitClick() {
  std::optional<FitRequest> request = ReadRequest(StartValues::FixedOnly);
  if (!request) return;
  RunJob([this, request = std::move(*request), generation = context_.document.Generation()](
             const JobControl& control) -> FitJob::Finish {
    FitResult result = AutoFit(request, control);
    AddChargeabilityFit(request, result);
    return [this, generation, request, result = std::move(result)]() mutable {
      ShowResult(generation, request, std::move(result));
    };
  });
}

void InterpretationPage::SuggestLayersClick() {
  RunJob([this, view = context_.document.View(), generation = context_.document.Generation(),
          inputs = context_.document.Inputs()](const JobControl& control) -> FitJob::Finish {
    LayerScan scan = LayerScanOf(view, {}, control, {}, inputs.forward);
    return [this, view, inputs, generation, scan = std::move(scan)] {
      ShowScan(*ScanPlot, scan);
      ShowResultLine(*SuggestionLabel, SuggestionText(scan, LogErrors(view.points).has_value()), false);
      // The suggested model becomes the result shown.
      if (std::optional<SuggestedFit> suggested = SuggestedFitOf(scan, view, inputs.shiftSegments))
        ShowResult(generation, suggested->request, std::move(suggested->result));
      if (context_.document.SetScan(generation, scan, view) && scan.segmentsCorrected)
        context_.status.SetStatusText(std::string(" Suggested from the ") + kCorrectedValuesText);
    };
  });
}

void InterpretationPage::SmoothClick() {
  RunJob([this, view = context_.document.View(), generation = context_.document.Generation()](
             const JobControl& control) -> FitJob::Finish {
    SmoothModel smooth = SmoothModelOf(view, control);
    return [this, generation, smooth = std::move(smooth)]() mutable { ShowSmooth(generation, std::move(smooth)); };
  });
}

void InterpretationPage::EquivalenceClick() {
  if (!Fit()) return;
  const EquivalenceOptions options = context_.document.EquivalenceOptionsFor();
  RunJob([this, request = Fit()->request, best = Fit()->result, options,
          generation = context_.document.Generation()](const JobControl& control) -> FitJob::Finish {
    Equivalence equivalence = EquivalenceRanges(request, best, options, control);
    return [this, generation, equivalence = std::move(equivalence), tolerance = options.tolerance]() mutable {
      ShowRanges(generation, std::move(equivalence), tolerance);
    };
  });
}

void InterpretationPage::ApplyClick() {
  if (job_.Running()) return;
  if (context_.document.Apply(context_.layerCountControl, context_.layerTable)) context_.calculate();
}

void InterpretationPage::CancelClick() { job_.RequestStop(); }

void InterpretationPage::RunJob(FitJob::Work work) {
  const std::uint64_t generation = context_.document.Generation();
  // A fit that cannot check for a stop request (a single Fit) still ends
  // as cancelled: its result is not shown. Nor is one for data that have
  // been replaced since it started.
  auto checked = [this, generation, work = std::move(work)](const JobControl& control) -> FitJob::Finish {
    FitJob::Finish finish = work(control);
    if (control.stop.stop_requested()) throw FitCancelled();
    return [this, generation, finish = std::move(finish)] {
      if (SameData(generation)) finish();
    };
  };
  auto progress = [this](int done, int total) {
    Progress->setRange(0, std::max(total, 0));
    Progress->setValue(std::min(done, std::max(total, 0)));
  };
  auto onError = [this, generation](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const FitCancelled&) {
      // Nothing changes.
    } catch (const FitRefused& refused) {
      if (SameData(generation)) context_.status.SetStatusText(StatusText(refused.what()));
    } catch (...) {
      RunCommand([error] { std::rethrow_exception(error); });
    }
  };
  auto onEnd = [this] {
    Progress->setRange(0, 1);
    Progress->setValue(0);
    UpdateButtons();
  };
  Progress->setRange(0, 0);  // busy until the first progress report
  job_.Start(std::move(checked), std::move(progress), std::move(onError), std::move(onEnd));
  UpdateButtons();
}

bool InterpretationPage::SameData(std::uint64_t generation) {
  if (generation == context_.document.Generation()) return true;
  context_.status.SetStatusText(kDataChangedMessage);
  return false;
}

void InterpretationPage::DataChanged() {
  // A job on the data before is of no use any more: it is let go at once
  // (it stops at its next check and delivers nothing), so the page is free
  // for the new data.
  if (job_.Running()) {
    job_.Abandon();
    Progress->setRange(0, 1);
    Progress->setValue(0);
    context_.status.SetStatusText(kJobCancelledMessage);
  }
  ShowDocument();
}

void InterpretationPage::ShowDocument() {
  const SoundingDocument& document = context_.document;
  drawing_ = true;
  if (document.Inputs().rows.empty()) {
    filledFrom_.clear();
  } else {
    tablePort_->SetRows(document.Inputs().rows);
    filledFrom_ = LayerTableSnapshot();
  }
  ToleranceBox->setValue(document.Inputs().tolerancePercent);
  DataErrorBox->setValue(document.Inputs().dataErrorPercent);
  RobustBox->setChecked(document.Inputs().robust);
  ShiftSegmentsBox->setChecked(document.Inputs().shiftSegments);
  ForwardBox->setCurrentIndex(document.Inputs().forward == ForwardEngine::Filter70 ? 1 : 0);
  drawing_ = false;
  // A scan the document holds (a project keeps it) shows as it did when
  // found.
  if (const std::optional<SavedScan>& saved = Sounding().scan) {
    const LayerScan* scan = &saved->scan;
    ShowScan(*ScanPlot, *scan);
    // Its fits carry a chi^2 limit where its data carried errors.
    const bool carriedErrors = !scan->fits.empty() && scan->fits.front().chiSquaredLimit.has_value();
    ShowResultLine(*SuggestionLabel, SuggestionText(*scan, carriedErrors), false);
  } else {
    ShowResultLine(*SuggestionLabel, {}, false);
    ClearScan(*ScanPlot);
  }
  DrawResult();
  UpdateButtons();
}

void InterpretationPage::UpdateButtons() {
  const bool idle = !job_.Running();
  for (QWidget* control : {static_cast<QWidget*>(ParameterTable), static_cast<QWidget*>(FromLayerTableButton),
                           static_cast<QWidget*>(FitButton), static_cast<QWidget*>(AutoFitButton),
                           static_cast<QWidget*>(SuggestLayersButton), static_cast<QWidget*>(SmoothButton),
                           static_cast<QWidget*>(ToleranceBox), static_cast<QWidget*>(DataErrorBox),
                           static_cast<QWidget*>(RobustBox), static_cast<QWidget*>(ForwardBox)})
    control->setEnabled(idle);
  ShiftSegmentsBox->setEnabled(idle && SeveralSegments());
  EquivalenceButton->setEnabled(idle && Fit().has_value());
  ApplyButton->setEnabled(idle && Fit().has_value());
  CancelButton->setEnabled(!idle);
}

void InterpretationPage::ShowResult(std::uint64_t generation, const FitRequest& request, FitResult result) {
  if (!context_.document.SetFit(generation, request, std::move(result))) return;
  context_.status.SetStatusText("");
  DrawResult();
  context_.changed();
}

void InterpretationPage::DrawResult() {
  if (const FitResult* result = Result())
    ShowResultLine(*RmsLabel, RmsLineText(*result), RmsLineWarns(*result));
  else
    ShowResultLine(*RmsLabel, {}, false);
  DrawProfiles();
  FillResultsTable();
  CurveChanged();
}

void InterpretationPage::DrawProfiles() {
  const FitResult* fit = Result();
  const SmoothModel* smooth = Smooth();
  // The start model as the table gives it, when every value in it reads.
  const std::vector<ParameterRow> rows = tablePort_->Rows();
  std::variant<FitRequest, std::string> start = std::string();
  if (fit && !rows.empty()) start = ReadFitRequest(rows, context_.document.Data(), StartValues::All);
  const TLayerModel* startModel =
      std::holds_alternative<FitRequest>(start) ? &std::get<FitRequest>(start).start : nullptr;
  std::optional<double> doi;
  double nearSurface = 0;
  if (smooth && smooth->depthOfInvestigation) {
    doi = smooth->depthOfInvestigation->depth;
    nearSurface = smooth->depthOfInvestigation->nearSurface;
  }
  ShowProfiles(*ProfilePlot, startModel, fit ? &fit->model : nullptr, smooth ? &smooth->model : nullptr, doi,
               nearSurface);
}

void InterpretationPage::ShowRanges(std::uint64_t generation, Equivalence equivalence, double tolerance) {
  if (!context_.document.SetRanges(generation, std::move(equivalence), tolerance)) return;
  context_.status.SetStatusText("");
  FillResultsTable();
  context_.changed();
}

void InterpretationPage::ShowSmooth(std::uint64_t generation, SmoothModel smooth) {
  if (!context_.document.SetSmooth(generation, std::move(smooth))) return;
  context_.status.SetStatusText(SmoothStatusText(*Smooth()));
  DrawProfiles();
  CurveChanged();
  context_.changed();
}

void InterpretationPage::FillResultsTable() {
  DataTableChanged();
  ResultsTable->clearContents();
  if (!Fit()) {
    ResultsTable->setRowCount(0);
    return;
  }
  const FitResult& result = Fit()->result;
  const std::vector<EquivalenceRange>& ranges = Fit()->ranges;
  const std::vector<LayerProductRange>& products = Fit()->products;
  const std::vector<FittedLayer>& layers = result.layers;
  ResultsTable->setRowCount(static_cast<int>(layers.size()));
  auto rangeOf = [&ranges](ParameterKind kind, int layer) -> QString {
    for (const EquivalenceRange& range : ranges)
      if (range.parameter == ParameterId{kind, layer}) return Text(RangeText(range));
    return {};
  };
  auto productRangeOf = [&products](LayerProduct product, int layer) -> QString {
    for (const LayerProductRange& range : products)
      if (range.product == product && range.layer == layer)
        return Text(RangeText(range));
    return {};
  };
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const FittedLayer& l = layers[i];
    const int row = static_cast<int>(i);
    const int layer = row + 1;
    QStringList cells{QString::number(layer), Text(FittedValueText(l.resistivity, l.resistivityAtBound)),
                      Text(FactorText(l.resistivityFactor, l.resistivityFixed)),
                      rangeOf(ParameterKind::Resistivity, layer)};
    if (l.thickness) {
      cells << Text(FittedValueText(*l.thickness, l.thicknessAtBound))
            << Text(FactorText(l.thicknessFactor, l.thicknessFixed))
            << rangeOf(ParameterKind::Thickness, layer);
    } else {
      cells << QString::fromUtf8("half-space") << QString() << QString();
    }
    // The depth of the layer's top: the interface above it, whose spread
    // over the equivalent models replaces the value once Equivalence ran.
    QString depthTip;
    const auto depthRange = std::ranges::find_if(
        Fit()->depths, [row](const DepthRange& range) { return range.interface == row; });
    if (depthRange != Fit()->depths.end()) {
      const QString range = Text(RangeText(depthRange->low, depthRange->high, false, false));
      cells << range;
      depthTip = "best " + Number(l.depth) + ", over the equivalent models " + range;
    } else {
      cells << Number(l.depth);
    }
    cells << Text(DepthFactorText(result, i));
    // S and T: the value, or once Equivalence found it, the range around it.
    const std::pair<std::optional<double>, LayerProduct> layerProducts[] = {
        {l.conductance, LayerProduct::Conductance}, {l.transverseResistance, LayerProduct::TransverseResistance}};
    QStringList productTips;
    for (const auto& [value, product] : layerProducts) {
      const QString range = productRangeOf(product, layer);
      cells << (range.isEmpty() ? (value ? Number(*value) : QString()) : range);
      productTips << (range.isEmpty() || !value ? QString() : "best " + Number(*value) + ", range " + range);
    }
    for (int column = 0; column < cells.size(); ++column) {
      QTableWidgetItem* item = ReadOnlyItem(cells[column]);
      if (cells[column].endsWith(kAtBoundMark)) item->setToolTip(kAtBoundTip);
      if (column >= kConductanceColumn) item->setToolTip(productTips[column - kConductanceColumn]);
      if (column == kDepthColumn && !depthTip.isEmpty()) item->setToolTip(depthTip);
      ResultsTable->setItem(row, column, item);
    }
  }
  // A range or a long value widens its column rather than lose its end; the
  // table scrolls where the columns outgrow it.
  for (int column = 0; column < ResultsTable->columnCount(); ++column) {
    const int width = ResultsTable->columnWidth(column);
    ResultsTable->resizeColumnToContents(column);
    ResultsTable->setColumnWidth(column, std::max(width, ResultsTable->columnWidth(column)));
  }
}

}  // namespace kestrava
