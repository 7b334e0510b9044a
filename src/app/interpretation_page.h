#pragma once
// The Interpretation page: fits the layered model to the data set in memory,
// shows how well and how uniquely it fits, and applies it to the layer
// table. The logic lives in commands/interpretation_command.h and the
// inversion library; this class holds the page's controls (made by
// interpretation_layout.cpp) and runs the longer work through a FitJob.

#include "app/curve_view.h"
#include "app/fit_job.h"
#include "commands/interpretation_command.h"
#include "document/sounding_document.h"
#include "files/project.h"
#include "inversion/equivalence.h"
#include "inversion/fit_result.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "plotpanel/plot_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrava {

// Said in the status panel when a job ends after the data set it worked on
// was replaced: its result belongs to data no longer in memory.
inline constexpr const char* kDataChangedMessage = " The data changed while the fit ran: its result is not shown";
// Said when new data replace those a job is still working on: the job is
// stopped, and the page is free for the new data at once.
inline constexpr const char* kJobCancelledMessage =
    " New data: the job still running on the data before was cancelled";

// The RMS line of a fit: its RMS % (and chi^2 where the data carry errors),
// iterations, layers and, after an automatic search, how many of its starts
// reached the model; on a second line why it stopped, or at the iteration
// limit a warning that it may not have converged, or a warning when a single
// start found the model.
QString RmsLineText(const FitResult& result);
// Whether the RMS line warns.
bool RmsLineWarns(const FitResult& result);

// The suggestion of Suggest layers, with what chose it.
QString SuggestionText(const LayerScan& scan, bool dataCarryErrors);

// The smooth model's misfit, as the status panel says it.
std::string SmoothStatusText(const SmoothModel& smooth);

// Shows a result line (the RMS line, the suggestion) in dark red when it
// warns. A screen reader hears its text; its purpose is its accessible
// description, and names it only while it is empty.
void ShowResultLine(QLabel& label, const QString& text, bool warning);

// What the page reaches of the window.
struct InterpretationContext {
  const LayerCountPort& layerCount;
  LayerTablePort& layerTable;
  StatusPort& status;
  // The sounding in hand: the page shows its inputs and results and hands
  // it what the user changes and what the jobs find.
  SoundingDocument& document;
  // Apply's last steps, as the window's own controls do them.
  LayerCountControlPort& layerCountControl;
  std::function<void()> calculate;
  // After every change the page made to the document.
  std::function<void()> changed;
};

class InterpretationPage {
 public:
  // Makes the controls on `page` (a tab sheet of the page control).
  InterpretationPage(QWidget* page, InterpretationContext context);
  // Stops a running job and waits for it.
  ~InterpretationPage();

  // The controls; the page owns them.
  QWidget* Page = nullptr;
  QTableWidget* ParameterTable = nullptr;
  QPushButton* FromLayerTableButton = nullptr;
  QPushButton* FitButton = nullptr;
  QPushButton* AutoFitButton = nullptr;
  QPushButton* SuggestLayersButton = nullptr;
  QPushButton* SmoothButton = nullptr;
  QPushButton* EquivalenceButton = nullptr;
  QLabel* ToleranceLabel = nullptr;
  QDoubleSpinBox* ToleranceBox = nullptr;  // % of the best RMS an equivalent model may add
  // The data's error in %: above 0 every point is fitted with it (in place
  // of the data's own errors); 0 keeps the data as they are.
  QLabel* DataErrorLabel = nullptr;
  QDoubleSpinBox* DataErrorBox = nullptr;
  // Fit and Auto fit as kestrava-cli --robust and --shift-segments ask
  // them; shifting is offered only where the used points lie in more than
  // one MN/2 segment.
  QCheckBox* RobustBox = nullptr;
  QCheckBox* ShiftSegmentsBox = nullptr;
  // The forward model of Fit, Auto fit, Suggest layers and Equivalence, as
  // kestrava-cli --filter: the accurate engine (first) or the short filter
  // of Calculate (second), for comparing with it.
  QLabel* ForwardLabel = nullptr;
  QComboBox* ForwardBox = nullptr;
  QPushButton* ApplyButton = nullptr;
  QLabel* ProgressLabel = nullptr;
  QProgressBar* Progress = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* RmsLabel = nullptr;
  QLabel* SuggestionLabel = nullptr;
  // The results, on two tabs of one place: the fitted model by layer, and
  // the data point by point (where each point's electrodes stood, measured,
  // the fit's calculated value and the difference).
  QTabWidget* ResultsTabs = nullptr;
  QTableWidget* ResultsTable = nullptr;
  QTableWidget* DataTable = nullptr;
  // The third tab: the data and the curves of the results on log-log axes
  // (curve_view.h); a click on a point leaves it out of the fits or takes it
  // in again.
  CurveView* CurveTab = nullptr;
  QLabel* StartLegend = nullptr;
  QLabel* FittedLegend = nullptr;
  QLabel* SmoothLegend = nullptr;
  TPlotPanel* ProfilePlot = nullptr;
  TPlotPanel* ScanPlot = nullptr;

  // The page's commands, bound to the buttons.
  void PageOpened();  // refills the table if the layer table changed since
  void FromLayerTableClick();
  void FitClick();
  void AutoFitClick();
  void SuggestLayersClick();
  void SmoothClick();
  void EquivalenceClick();
  void ApplyClick();
  void CancelClick();
  // Ends a running job at once (the window is closing).
  void EndJob() { job_.StopAndWait(); UpdateButtons(); }
  // Leaves a point (1 ... count) out of the fits or takes it back in, as its
  // use box in the data tab does: the document ends the results of the data
  // before, so they go from the page like those of replaced data.
  void SetPointUsed(int point, bool used);
  // The data set in memory was replaced: every result shown belongs to the
  // one before, so all go (RMS line, suggestion, profile, bars, results),
  // and a job still running is stopped and delivers nothing.
  void DataChanged();
  // Draws the document's inputs and results anew (after Open).
  void ShowDocument();

  bool JobRunning() const { return job_.Running(); }
  // The result shown, if any: what Apply would write.
  const FitResult* Result() const { return Fit() ? &Fit()->result : nullptr; }
  // The equivalence ranges shown with it, if any.
  const std::vector<EquivalenceRange>& Ranges() const { return Fit() ? Fit()->ranges : kNoFit.ranges; }
  // The S and T ranges found with them.
  const std::vector<LayerProductRange>& Products() const { return Fit() ? Fit()->products : kNoFit.products; }
  // And the interface depths' spread over the equivalent models.
  const std::vector<DepthRange>& Depths() const { return Fit() ? Fit()->depths : kNoFit.depths; }
  // The smooth model drawn in the profile, if any.
  const SmoothModel* Smooth() const { return Sounding().smooth ? &Sounding().smooth->smooth : nullptr; }
  const std::vector<ParameterRow>& Rows() const { return context_.document.Inputs().rows; }
  kestrava::ParameterTablePort& ParameterTablePort() { return *tablePort_; }

  // What a project keeps of the page (interpretation_state.cpp): the start
  // values and fixed flags as the table holds them (none while it was never
  // filled), the tolerance of Equivalence, the data error, and the fit shown
  // with its ranges.
  std::vector<ParameterRow> SavedRows() const;
  double TolerancePercent() const;
  double DataErrorPercent() const;
  std::optional<SavedFit> ShownFit() const;
  // Puts them back into the document for its data set and shows them.
  void Restore(const std::vector<ParameterRow>& rows, double tolerancePercent, double dataErrorPercent,
               const std::optional<SavedFit>& fit);

 private:
  void CreateControls();  // interpretation_layout.cpp
  void Connect();

  // The layer table's texts, so a change since the last fill shows.
  std::vector<std::string> LayerTableSnapshot() const;
  void FillFromLayerTable();
  const ProjectSounding& Sounding() const { return context_.document.Sounding(); }
  const std::optional<SavedFit>& Fit() const { return context_.document.Fit(); }
  // What the accessors above give without a fit: nothing.
  static inline const SavedFit kNoFit{};
  std::optional<FitRequest> ReadRequest(StartValues use);
  // What the user changed in the table or the boxes goes to the document;
  // what the page draws itself does not come back.
  void TableEdited();
  void BoxEdited(const QDoubleSpinBox* box);
  void OptionToggled(const QCheckBox* box);
  void ForwardChosen();
  // After a change of the page's choices: where the document ended the
  // smooth model or the scan (they were of other data), they go from view.
  void RedrawIfResultsEnded(bool hadResults);
  // Whether the used points lie in more than one MN/2 segment.
  bool SeveralSegments() const;
  void RunJob(FitJob::Work work);
  void UpdateButtons();
  // Whether the data set is still the one of a job started at `generation`;
  // if not, says so in the status panel.
  bool SameData(std::uint64_t generation);
  void ShowResult(std::uint64_t generation, const FitRequest& request, FitResult result);
  void ShowRanges(std::uint64_t generation, Equivalence equivalence, double tolerance);
  void ShowSmooth(std::uint64_t generation, SmoothModel smooth);
  void DrawResult();
  // The profile: the table's start model, the result and the smooth model.
  void DrawProfiles();
  void FillResultsTable();
  // interpretation_data_table.cpp: the data set in memory with the result's
  // curve, if a result is shown. Filled when it is seen: a data text of
  // 100 000 points costs nothing until a user looks at them.
  void FillDataTable();
  void DataTableChanged();
  // A use box of the data tab clicked: the point's new state.
  void DataTableItemChanged(const QTableWidgetItem& item);
  void ShowDataTable();
  // interpretation_curve.cpp: the curve tab and its larger window, drawn
  // when seen, as the data table is.
  void CurveChanged();
  void ShowCurve();
  void CurvePointClicked(int point);
  void OpenCurveWindow();

  InterpretationContext context_;
  std::unique_ptr<kestrava::ParameterTablePort> tablePort_;
  std::vector<std::string> filledFrom_;
  bool dataTableStale_ = true;
  bool curveStale_ = true;
  QPointer<CurveView> curveWindow_;
  // While the page fills the data tab, its use boxes change by its hand.
  bool fillingDataTable_ = false;
  // While the page draws the document, the changes of its controls are its
  // own, not the user's.
  bool drawing_ = false;
  // Declared last: destroyed first, so the worker has stopped before
  // anything it reports to goes.
  FitJob job_;
};

}  // namespace kestrava
