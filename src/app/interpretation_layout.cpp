// The Interpretation page's controls and where they stand on the 744 x 362
// page: the parameter table and the commands on the left, the two plots on
// the right, the results across the bottom. The controls take the form's
// font and colours like those of the other pages.

#include "app/interpretation_page.h"
#include "app/interpretation_plots.h"
#include "app/table_copy.h"
#include "lcl/colors.h"
#include "lcl/font.h"
#include "lcl/label.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QKeySequence>
#include <algorithm>
#include <initializer_list>

namespace kestrava {

namespace {

template <typename Control>
Control* PlaceNamed(Control* control, const char* name, const char* accessibleName, int left, int top, int width,
               int height) {
  control->setObjectName(name);
  control->setAccessibleName(QString::fromUtf8(accessibleName));
  control->setGeometry(left, top, width, height);
  return control;
}

// The command column: rows of 23 pixels, 24 apart; a button takes the
// column's width, or half of it.
constexpr int kColumnLeft = 250;
constexpr int kColumnWidth = 110;
constexpr int kRowHeight = 23;
int RowTop(int row) { return 4 + 24 * row; }

QPushButton* NewRowButton(QWidget* page, const char* name, const char* text, int row, int left = kColumnLeft,
                       int width = kColumnWidth) {
  return PlaceNamed(new QPushButton(QString::fromUtf8(text), page), name, text, left, RowTop(row), width, kRowHeight);
}

// A command's key, named at the end of its tooltip so that it can be found.
// The keys are clear of the window's menus (Open, Save, Print) and of the
// tables' Copy and Select all.
void GiveShortcut(QPushButton* button, const QKeySequence& keys) {
  button->setShortcut(keys);
  button->setToolTip(button->toolTip() + " (" + keys.toString(QKeySequence::NativeText) + ")");
}

// A labelled percentage in the command column, as Equivalence's tolerance.
QDoubleSpinBox* NewPercentBox(QWidget* page, QLabel*& label, const char* labelName, const char* labelText,
                              const char* name, const char* accessibleName, int row) {
  label = PlaceNamed(new QLabel(labelText, page), labelName, labelText, kColumnLeft + 2, RowTop(row), 44, kRowHeight);
  auto* box = PlaceNamed(new QDoubleSpinBox(page), name, accessibleName, kColumnLeft + 46, RowTop(row), 64, kRowHeight);
  // Two decimals: a project's 0.04 % or 2.25 % shows as it is.
  box->setDecimals(2);
  box->setSuffix(" %");
  label->setBuddy(box);
  return box;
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
  auto* table = PlaceNamed(new QTableWidget(0, static_cast<int>(columns.size()), page), name, accessibleName, left, top,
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
  AttachTableCopy(*table);
  return table;
}

lcl::TLabel* NewLegend(QWidget* page, const char* name, const char* text, std::uint32_t colour, int left, int top,
                       int width) {
  auto* label = PlaceNamed(new lcl::TLabel(page), name, text, left, top, width, 18);
  // In the tables' font: three fit under the profile.
  label->setFont(TableFont());
  label->SetCaption(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, lcl::ToQColor(colour));
  label->setPalette(palette);
  return label;
}

// Sets legends side by side in [left, right) as wide as their texts, with
// the room left shared out between them: fixed widths let one text run into
// the next where the font is wider than the one they were measured in.
void SpreadLegends(std::initializer_list<QLabel*> legends, int left, int right) {
  int textWidth = 0;
  for (const QLabel* legend : legends) textWidth += legend->fontMetrics().horizontalAdvance(legend->text());
  const int gaps = static_cast<int>(legends.size()) - 1;
  const int gap = gaps > 0 ? std::max(2, (right - left - textWidth) / gaps) : 0;
  int x = left;
  for (QLabel* legend : legends) {
    const int width = legend->fontMetrics().horizontalAdvance(legend->text());
    legend->setGeometry(x, legend->y(), width, legend->height());
    x += width + gap;
  }
}

// A line of results, word-wrapped and read out by its text (see
// ShowResultLine).
QLabel* NewResultLine(QWidget* page, const char* name, const char* purpose, int left, int top, int width,
                      int height) {
  auto* label = PlaceNamed(new QLabel(page), name, purpose, left, top, width, height);
  label->setAccessibleDescription(QString::fromUtf8(purpose));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

const char* const kFactorTip =
    "factor f: the value is known within value ÷ f … value × f (one standard deviation)";
const char* const kDataTip =
    "Whether each point is used in the fits (untick to leave it out; it stays in view), its electrodes (AB/2, "
    "with MN/2 where measured with one; the spacing a for Wenner or pole-pole; a and n for dipole-dipole or "
    "pole-dipole; AM, AN, BM, BN for a general array), its measured apparent resistivity, the fitted model's "
    "and the difference in % of the measured";
const char* const kRangeTip =
    "values whose refit keeps the misfit within the tolerance of the best: the RMS, weighted by the robust "
    "weights after a robust fit (< or > : open on that side)";

// Tabs along the left edge with less space about their text than the style
// gives them, so that the three of them fit the results' height and need no
// scroll buttons.
class CompactSideTabs : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? std::min(value, 10) : value;
  }
};

}  // namespace

void InterpretationPage::CreateControls() {
  QWidget* page = Page;
  // Rows of 17 pixels, room enough for the tables' font: the seven layers of
  // the largest model still show whole, and the fits' options fit beneath.
  ParameterTable = NewTable(page, "ParameterTable", "Parameters to fit", 4, 4, 240, 142,
                            {{"layer", 34}, {"resis., ohm.m", 86}, {"fix", 26}, {"thknss.,m", 64}, {"fix", 26}}, 17);
  ParameterTable->verticalHeader()->setMinimumSectionSize(17);
  ParameterTable->verticalHeader()->setDefaultSectionSize(17);
  ParameterTable->setToolTip("Start values of the fit; a ticked fix box keeps its value as it is");
  RobustBox = PlaceNamed(new QCheckBox("Robust fit", page), "RobustBox", "Robust fit", 6, 146, 96, 24);
  RobustBox->setToolTip("Fit and Auto fit weight the points again and again so that outlying points lose their "
                        "pull (Huber, then Tukey weights); the data tab shows each point's weight");
  ShiftSegmentsBox =
      PlaceNamed(new QCheckBox("Shift segments", page), "ShiftSegmentsBox", "Shift segments", 106, 146, 138, 24);
  ShiftSegmentsBox->setToolTip("Fit and Auto fit find one factor per MN/2 segment beside the model (the segment of "
                               "the smallest MN/2 held at 1), for segments that do not join; needs data of more "
                               "than one MN/2");
  FromLayerTableButton = NewRowButton(page, "FromLayerTableButton", "From layer table", 0);
  FromLayerTableButton->setToolTip("Take the start values from the layer table");
  // The error every point is fitted with, as kestrava-cli --error takes it.
  DataErrorBox = NewPercentBox(page, DataErrorLabel, "DataErrorLabel", "error", "DataErrorBox",
                               "Data error, percent of each measured value", 1);
  DataErrorBox->setRange(0, 100);
  DataErrorBox->setValue(0);
  DataErrorBox->setSpecialValueText("none");
  DataErrorBox->setAccessibleDescription(
      "Above 0 every point is fitted with this error in place of its own; none uses the data's own errors where "
      "every point has one");
  for (QWidget* control : {static_cast<QWidget*>(DataErrorLabel), static_cast<QWidget*>(DataErrorBox)})
    control->setToolTip(QString::fromUtf8(
        "Error of each measured value in %: the fits weight the points by it and give χ²; none uses the data's "
        "own errors where every point has one, else weights all points alike"));
  FitButton = NewRowButton(page, "FitButton", "Fit", 2, kColumnLeft, kColumnWidth / 2 - 1);
  FitButton->setToolTip("Fit the model to the data in memory, starting from the table's values");
  AutoFitButton =
      NewRowButton(page, "AutoFitButton", "Auto fit", 2, kColumnLeft + kColumnWidth / 2 + 1, kColumnWidth / 2 - 1);
  AutoFitButton->setToolTip("Fit this number of layers from automatic start values");
  SuggestLayersButton = NewRowButton(page, "SuggestLayersButton", "Suggest layers", 3);
  SuggestLayersButton->setToolTip(QString("Fit %1 to %2 layers and suggest the number the data support")
                                      .arg(kFewestScanLayers)
                                      .arg(kMaxLayers));
  SmoothButton = NewRowButton(page, "SmoothButton", "Smooth", 4);
  SmoothButton->setToolTip("Fit many thin layers whose resistivity changes as little as the data allow, and draw "
                           "them in the profile");
  EquivalenceButton = NewRowButton(page, "EquivalenceButton", "Equivalence", 5);
  EquivalenceButton->setToolTip(
      "How far each free parameter can move with the misfit within the tolerance of the best (the RMS; after a "
      "robust fit, weighted by its robust weights)");
  // The tolerance of Equivalence, as kestrava-cli equivalence --tolerance
  // takes it (there as a multiple: 5 % is 1.05).
  ToleranceBox = NewPercentBox(page, ToleranceLabel, "ToleranceLabel", "within", "ToleranceBox",
                               "Equivalence tolerance, percent of the best RMS", 6);
  ToleranceBox->setRange(0.01, 100000);
  ToleranceBox->setValue(5);
  for (QWidget* control : {static_cast<QWidget*>(ToleranceLabel), static_cast<QWidget*>(ToleranceBox)})
    control->setToolTip("Equivalence: the misfit of an equivalent model may exceed the best's by this much (the RMS; "
                        "after a robust fit, weighted by its robust weights)");
  ApplyButton = NewRowButton(page, "ApplyButton", "Apply", 7);
  ApplyButton->setToolTip("Write the fitted model into the layer table and calculate");

  ProgressLabel = PlaceNamed(new QLabel("Progress", page), "ProgressLabel", "Progress", 4, RowTop(7), 56, kRowHeight);
  Progress = PlaceNamed(new QProgressBar(page), "FitProgress", "Fit progress", 60, RowTop(7), 122, kRowHeight);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  ProgressLabel->setBuddy(Progress);
  CancelButton = PlaceNamed(new QPushButton("Cancel", page), "CancelFitButton", "Cancel", 186, RowTop(7), 58, kRowHeight);
  CancelButton->setToolTip("Stop the running fit");
  GiveShortcut(FromLayerTableButton, QKeySequence(Qt::CTRL | Qt::Key_T));
  GiveShortcut(FitButton, QKeySequence(Qt::CTRL | Qt::Key_F));
  GiveShortcut(AutoFitButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  GiveShortcut(SuggestLayersButton, QKeySequence(Qt::CTRL | Qt::Key_G));
  GiveShortcut(SmoothButton, QKeySequence(Qt::CTRL | Qt::Key_M));
  GiveShortcut(EquivalenceButton, QKeySequence(Qt::CTRL | Qt::Key_E));
  GiveShortcut(ApplyButton, QKeySequence(Qt::CTRL | Qt::Key_Return));
  GiveShortcut(CancelButton, QKeySequence(Qt::CTRL | Qt::Key_Period));

  // In the tables' font, so that its two lines fit above the results table.
  RmsLabel = NewResultLine(page, "RmsLabel", "Misfit", 4, 196, 356, 28);
  RmsLabel->setFont(TableFont());
  RmsLabel->setToolTip(QString::fromUtf8(
      "RMS % = 100·√(mean(((calc − meas)/meas)²)); χ² where the data carry errors; after Auto fit or Suggest "
      "layers, n of m starts: how many of the search's starts reached this model"));

  // The plots leave a row beneath their legends for the forward model,
  // beside the RMS line that names the one a fit used.
  ProfilePlot = CreateProfilePlot(page, QRect(366, 4, 186, 168));
  ProfilePlot->setObjectName("ProfilePlot");
  ProfilePlot->setAccessibleName("Model profile");
  StartLegend = NewLegend(page, "StartLegend", "blue: start", kCalculatedColor, 366, 173, 54);
  FittedLegend = NewLegend(page, "FittedLegend", "green: fitted", kFittedProfileColor, 420, 173, 60);
  SmoothLegend = NewLegend(page, "SmoothLegend", "orange: smooth", kSmoothModelColor, 480, 173, 76);
  SpreadLegends({StartLegend, FittedLegend, SmoothLegend}, 366, 556);
  ForwardLabel = PlaceNamed(new QLabel("forward", page), "ForwardLabel", "forward", 368, 196, 48, 26);
  ForwardBox = PlaceNamed(new QComboBox(page), "ForwardBox", "Forward model of the fits", 416, 196, 140, 26);
  ForwardBox->addItem("accurate engine");
  ForwardBox->addItem("70-point filter");
  ForwardLabel->setBuddy(ForwardBox);
  for (QWidget* control : {static_cast<QWidget*>(ForwardLabel), static_cast<QWidget*>(ForwardBox)})
    control->setToolTip(QString::fromUtf8(
        "Forward model of Fit, Auto fit, Suggest layers and Equivalence: the accurate engine (within 1e-7 of the "
        "exact curve at any contrast), or the 70-point filter of Calculate, to compare with it"));

  ScanPlot = CreateScanPlot(page, QRect(556, 4, 186, 168));
  ScanPlot->setObjectName("ScanPlot");
  ScanPlot->setAccessibleName("RMS for each number of layers");
  // Two lines: the count and what chose it.
  SuggestionLabel = NewResultLine(page, "SuggestionLabel", "Suggested number of layers", 560, 173, 182, 30);
  SuggestionLabel->setFont(TableFont());

  // Tabs along the left edge cost the tables a narrow strip of width and
  // none of their height, which the layers' rows need. After Equivalence
  // the S and T columns give their ranges, wide enough for them.
  ResultsTabs = PlaceNamed(new QTabWidget(page), "ResultsTabs", "Results", 4, 224, 738, 134);
  ResultsTabs->setTabPosition(QTabWidget::West);
  ResultsTabs->setDocumentMode(true);
  ResultsTabs->setFont(TableFont());
  // Owned by the tab widget, whose tab bar (made before it) goes first.
  auto* sideTabs = new CompactSideTabs();
  sideTabs->setParent(ResultsTabs);
  ResultsTabs->tabBar()->setStyle(sideTabs);
  ResultsTable = NewTable(ResultsTabs, "ResultsTable", "Fitted model", 0, 0, 716, 134,
                          {{"layer", 30},
                           {"resis., ohm.m", 72},
                           {"factor", 40},
                           {"resis. range", 90},
                           {"thknss.,m", 58},
                           {"factor", 40},
                           {"thknss. range", 90},
                           {"depth, m", 56},
                           {"factor", 40},
                           {"S, siemens", 96},
                           {"T, ohm.m²", 96}},
                          16);
  ResultsTabs->addTab(ResultsTable, "model");
  DataTable = NewTable(ResultsTabs, "DataTable", "Data and fit, point by point", 0, 0, 716, 134, {}, 16);
  DataTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataTable->setToolTip(QString::fromUtf8(kDataTip));
  ResultsTabs->addTab(DataTable, "data");
  CurveTab = PlaceNamed(new CurveView(ResultsTabs), "CurveView", "Data and fitted curves", 0, 0, 716, 134);
  ResultsTabs->addTab(CurveTab, "curve");
  ResultsTabs->setTabToolTip(0, "The fitted model, layer by layer");
  ResultsTabs->setTabToolTip(1, QString::fromUtf8(kDataTip));
  ResultsTabs->setTabToolTip(2, "The measured points with the fitted and the smooth model's curves, and each "
                                "point's misfit; click a point to leave it out of the fits or take it in again");
  ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultsTable->setToolTip(QString::fromUtf8(kFactorTip) + "; ranges: " + QString::fromUtf8(kRangeTip));
  for (int column = 0; column < ResultsTable->columnCount(); ++column) {
    QTableWidgetItem* header = ResultsTable->horizontalHeaderItem(column);
    const QString text = header->text();
    if (text == "factor") header->setToolTip(QString::fromUtf8(kFactorTip));
    if (text.startsWith("S"))
      header->setToolTip(QString::fromUtf8("S = h / ρ: the layer's conductance; after Equivalence its range"));
    if (text.startsWith("T"))
      header->setToolTip(QString::fromUtf8("T = h · ρ: the layer's transverse resistance; after Equivalence its range"));
    if (text.endsWith("range")) header->setToolTip(QString::fromUtf8(kRangeTip));
  }
}

}  // namespace kestrava
