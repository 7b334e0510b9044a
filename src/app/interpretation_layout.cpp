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

// A compact table in the layer table's font, columns of fixed widths.
QTableWidget* NewTable(QWidget* page, const char* name, const char* accessibleName, int left, int top, int width,
                       int height, const std::vector<std::pair<const char*, int>>& columns, int rowHeight) {
  auto* table = Place(new QTableWidget(0, static_cast<int>(columns.size()), page), name, accessibleName, left, top,
                      width, height);
  lcl::TFont font;
  font.SetName("Times New Roman");
  font.SetSize(9);
  table->setFont(lcl::ToQFont(font));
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

}  // namespace

void InterpretationPage::CreateControls() {
  QWidget* page = Page;
  ParameterTable = NewTable(page, "ParameterTable", "Parameters to fit", 4, 4, 240, 162,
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
  EquivalenceButton->setToolTip("How far each free parameter can move with the RMS within 5 % of the best");
  ApplyButton = NewButton(page, "ApplyButton", "Apply", 139);
  ApplyButton->setToolTip("Write the fitted model into the layer table and calculate");

  Progress = Place(new QProgressBar(page), "FitProgress", "Fit progress", 4, 172, 240, 22);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  CancelButton = NewButton(page, "CancelFitButton", "Cancel", 170);

  RmsLabel = Place(new QLabel(page), "RmsLabel", "Misfit", 4, 200, 356, 20);
  RmsLabel->setToolTip(QString::fromUtf8("RMS % = 100·√(mean(((calc − meas)/meas)²))"));

  ProfilePlot = CreateProfilePlot(page, QRect(366, 4, 186, 196));
  ProfilePlot->setObjectName("ProfilePlot");
  ProfilePlot->setAccessibleName("Model profile");
  StartLegend = NewLegend(page, "StartLegend", "blue : start", kStartProfileColor, 370, 202);
  FittedLegend = NewLegend(page, "FittedLegend", "green : fitted", kFittedProfileColor, 460, 202);

  ScanPlot = CreateScanPlot(page, QRect(556, 4, 186, 196));
  ScanPlot->setObjectName("ScanPlot");
  ScanPlot->setAccessibleName("RMS for each number of layers");
  SuggestionLabel = Place(new QLabel(page), "SuggestionLabel", "Suggested number of layers", 560, 202, 182, 18);

  ResultsTable = NewTable(page, "ResultsTable", "Fitted model", 4, 224, 738, 134,
                          {{"layer", 34},
                           {"resis., ohm.m", 84},
                           {"±×", 44},
                           {"resis. range", 104},
                           {"thknss.,m", 66},
                           {"±×", 44},
                           {"thknss. range", 104},
                           {"depth, m", 62},
                           {"±×", 46},
                           {"S, siemens", 70},
                           {"T, ohm.m²", 70}},
                          16);
  ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultsTable->setToolTip(QString::fromUtf8(
      "±×: the value is known within value ÷ f … value × f (one standard deviation); "
      "ranges: values that keep the RMS within 5 % of the best (< or > : open on that side)"));
}

}  // namespace kestrava
