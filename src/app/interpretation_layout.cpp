// The Interpretation page's controls and where they stand on the 744 x 362
// page: the parameter table and the commands on the left, the two plots on
// the right, the results across the bottom. The controls take the form's
// font and colours like those of the other pages.

#include "app/interpretation_page.h"
#include "app/interpretation_plots.h"
#include "lcl/colors.h"
#include "lcl/font.h"
#include "lcl/label.h"

#include <QHeaderView>

namespace kestrava {

namespace {

template <typename Control>
Control* Place(Control* control, const char* name, const char* accessibleName, int left, int top, int width,
               int height) {
  control->setObjectName(name);
  control->setAccessibleName(QString::fromUtf8(accessibleName));
  control->setGeometry(left, top, width, height);
  return control;
}

QPushButton* NewButton(QWidget* page, const char* name, const char* text, int top) {
  return Place(new QPushButton(QString::fromUtf8(text), page), name, text, 250, top, 110, 25);
}

// The tables' font: Times New Roman, 9 points.
QFont TableFont() {
  lcl::TFont font;
  font.SetName("Times New Roman");
  font.SetSize(9);
  return lcl::ToQFont(font);
}

// A compact table in the layer table's font, columns of fixed widths.
QTableWidget* NewTable(QWidget* page, const char* name, const char* accessibleName, int left, int top, int width,
                       int height, const std::vector<std::pair<const char*, int>>& columns, int rowHeight) {
  auto* table = Place(new QTableWidget(0, static_cast<int>(columns.size()), page), name, accessibleName, left, top,
                      width, height);
  table->setFont(TableFont());
  QStringList headers;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    headers << QString::fromUtf8(columns[c].first);
    table->setColumnWidth(static_cast<int>(c), columns[c].second);
  }
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setFixedHeight(20);
  table->horizontalHeader()->setMinimumSectionSize(16);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(rowHeight);
  table->setTabKeyNavigation(false);  // Tab moves on to the next control
  return table;
}

lcl::TLabel* NewLegend(QWidget* page, const char* name, const char* text, std::uint32_t colour, int left, int top) {
  auto* label = Place(new lcl::TLabel(page), name, text, left, top, 90, 18);
  label->SetCaption(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, lcl::ToQColor(colour));
  label->setPalette(palette);
  return label;
}

// A line of results, word-wrapped and read out by its text (see
// ShowResultLine).
QLabel* NewResultLine(QWidget* page, const char* name, const char* purpose, int left, int top, int width,
                      int height) {
  auto* label = Place(new QLabel(page), name, purpose, left, top, width, height);
  label->setAccessibleDescription(QString::fromUtf8(purpose));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

const char* const kFactorTip =
    "factor f: the value is known within value ÷ f … value × f (one standard deviation)";
const char* const kDataTip =
    "Each point's electrodes (AB/2, MN/2 where measured with one, or the Wenner spacing a), its measured "
    "apparent resistivity, the fitted model's and the difference in % of the measured";
const char* const kRangeTip =
    "values whose refit keeps the RMS within the tolerance of the best (< or > : open on that side)";

}  // namespace

void InterpretationPage::CreateControls() {
  QWidget* page = Page;
  ParameterTable = NewTable(page, "ParameterTable", "Parameters to fit", 4, 4, 240, 156,
                            {{"layer", 34}, {"resis., ohm.m", 86}, {"fix", 26}, {"thknss.,m", 64}, {"fix", 26}}, 19);
  ParameterTable->setToolTip("Start values of the fit; a ticked fix box keeps its value as it is");
  FromLayerTableButton = NewButton(page, "FromLayerTableButton", "From layer table", 4);
  FitButton = NewButton(page, "FitButton", "Fit", 31);
  FitButton->setToolTip("Fit the model to the data in memory, starting from the table's values");
  AutoFitButton = NewButton(page, "AutoFitButton", "Auto fit", 58);
  AutoFitButton->setToolTip("Fit this number of layers from automatic start values");
  SuggestLayersButton = NewButton(page, "SuggestLayersButton", "Suggest layers", 85);
  SuggestLayersButton->setToolTip(QString("Fit %1 to %2 layers and suggest the number the data support")
                                      .arg(kFewestScanLayers)
                                      .arg(kMaxLayers));
  EquivalenceButton = NewButton(page, "EquivalenceButton", "Equivalence", 112);
  EquivalenceButton->setToolTip("How far each free parameter can move with the RMS within the tolerance of the best");
  // The tolerance of Equivalence, as kestrava-cli equivalence --tolerance
  // takes it (there as a multiple: 5 % is 1.05).
  ToleranceLabel = Place(new QLabel("within", page), "ToleranceLabel", "within", 252, 139, 44, 25);
  ToleranceBox = Place(new QDoubleSpinBox(page), "ToleranceBox", "Equivalence tolerance, percent of the best RMS",
                       296, 139, 64, 25);
  ToleranceBox->setRange(0.1, 1000);
  ToleranceBox->setDecimals(1);
  ToleranceBox->setValue(5);
  ToleranceBox->setSuffix(" %");
  ToleranceLabel->setBuddy(ToleranceBox);
  for (QWidget* control : {static_cast<QWidget*>(ToleranceLabel), static_cast<QWidget*>(ToleranceBox)})
    control->setToolTip("Equivalence: the RMS of an equivalent model may exceed the best RMS by this much");
  ApplyButton = NewButton(page, "ApplyButton", "Apply", 166);
  ApplyButton->setToolTip("Write the fitted model into the layer table and calculate");

  ProgressLabel = Place(new QLabel("Progress", page), "ProgressLabel", "Progress", 4, 166, 56, 25);
  Progress = Place(new QProgressBar(page), "FitProgress", "Fit progress", 60, 167, 122, 23);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  ProgressLabel->setBuddy(Progress);
  CancelButton = Place(new QPushButton("Cancel", page), "CancelFitButton", "Cancel", 186, 166, 58, 25);

  // In the tables' font, so that its two lines fit above the results table.
  RmsLabel = NewResultLine(page, "RmsLabel", "Misfit", 4, 193, 356, 30);
  RmsLabel->setFont(TableFont());
  RmsLabel->setToolTip(QString::fromUtf8("RMS % = 100·√(mean(((calc − meas)/meas)²))"));

  ProfilePlot = CreateProfilePlot(page, QRect(366, 4, 186, 196));
  ProfilePlot->setObjectName("ProfilePlot");
  ProfilePlot->setAccessibleName("Model profile");
  StartLegend = NewLegend(page, "StartLegend", "blue : start", kStartProfileColor, 370, 202);
  FittedLegend = NewLegend(page, "FittedLegend", "green : fitted", kFittedProfileColor, 460, 202);

  ScanPlot = CreateScanPlot(page, QRect(556, 4, 186, 196));
  ScanPlot->setObjectName("ScanPlot");
  ScanPlot->setAccessibleName("RMS for each number of layers");
  SuggestionLabel = NewResultLine(page, "SuggestionLabel", "Suggested number of layers", 560, 202, 182, 18);

  // Tabs along the left edge cost the tables a narrow strip of width and
  // none of their height, which the layers' rows need.
  ResultsTabs = Place(new QTabWidget(page), "ResultsTabs", "Results", 4, 224, 738, 134);
  ResultsTabs->setTabPosition(QTabWidget::West);
  ResultsTabs->setDocumentMode(true);
  ResultsTabs->setFont(TableFont());
  ResultsTable = NewTable(ResultsTabs, "ResultsTable", "Fitted model", 0, 0, 716, 134,
                          {{"layer", 34},
                           {"resis., ohm.m", 78},
                           {"factor", 44},
                           {"resis. range", 96},
                           {"thknss.,m", 64},
                           {"factor", 44},
                           {"thknss. range", 96},
                           {"depth, m", 62},
                           {"factor", 46},
                           {"S, siemens", 68},
                           {"T, ohm.m²", 70}},
                          16);
  ResultsTabs->addTab(ResultsTable, "model");
  DataTable = NewTable(ResultsTabs, "DataTable", "Data and fit, point by point", 0, 0, 716, 134, {}, 16);
  DataTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataTable->setToolTip(QString::fromUtf8(kDataTip));
  ResultsTabs->addTab(DataTable, "data");
  ResultsTabs->setTabToolTip(0, "The fitted model, layer by layer");
  ResultsTabs->setTabToolTip(1, QString::fromUtf8(kDataTip));
  ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultsTable->setToolTip(QString::fromUtf8(kFactorTip) + "; ranges: " + QString::fromUtf8(kRangeTip));
  for (int column = 0; column < ResultsTable->columnCount(); ++column) {
    QTableWidgetItem* header = ResultsTable->horizontalHeaderItem(column);
    if (header->text() == "factor") header->setToolTip(QString::fromUtf8(kFactorTip));
    if (header->text().endsWith("range")) header->setToolTip(QString::fromUtf8(kRangeTip));
  }
}

}  // namespace kestrava
