#include "document/sounding_document.h"

#include <exception>
#include <utility>

#include "commands/calculate_command.h"
#include "commands/load_command.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/sounding_file.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "profile/line_reading.h"
#include "inversion/data_error.h"

namespace kestrava {

namespace {

// The layer table as the program starts (Calculate's default model).
LayerTableTexts DefaultLayerTable() {
  return {3, {"50", "10", "80"}, {"9", "45", kHalfSpaceThicknessText}};
}

// Start values from the layer table, nothing fixed.
std::vector<ParameterRow> RowsOf(const LayerTableTexts& table) {
  std::vector<ParameterRow> rows(static_cast<std::size_t>(table.layerCount));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].resistivity = i < table.resistivity.size() ? table.resistivity[i] : std::string();
    // The half-space's row has no thickness.
    if (i + 1 < rows.size() && i < table.thickness.size()) rows[i].thickness = table.thickness[i];
  }
  return rows;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Draws the data set: its text, its measured points and, where Calculate
// left them, its calculated ones as Calculate draws them.
void Draw(const TSoundingData& data, MemoPort& memo, PlotPort& plot) {
  memo.SetLines(FormatDataText(data));
  plot.ClearData(kMeasuredLayer);
  plot.ClearData(kCalculatedLayer);
  PlotMeasuredPoints(data, plot);
  bool calculated = false;
  for (int point = 1; point <= data.Count() && !calculated; ++point) calculated = data.Calculated(point) != 0;
  for (int point = 1; calculated && point <= data.Count(); ++point)
    plot.AddXY(data.AB2(point), data.Calculated(point), kCalculatedColor, kCalculatedLayer);
}

void DrawLayerTable(const LayerTableTexts& table, LayerCountControlPort& layerCount, LayerTablePort& cells) {
  layerCount.SetLayerCount(table.layerCount);
  for (int row = 1; row <= table.layerCount; ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    cells.SetCell(1, row, i < table.resistivity.size() ? table.resistivity[i] : std::string());
    cells.SetCell(2, row, i < table.thickness.size() ? table.thickness[i] : std::string());
  }
}

}  // namespace

std::string PointsText(int count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

SoundingDocument::SoundingDocument()
    : data_(ExampleSoundingData()), layerTable_(DefaultLayerTable()), layerModel_(DefaultLayerModel()) {}

DataView SoundingDocument::View() const {
  const FitResult* shown = results_.result ? &*results_.result : nullptr;
  return MakeDataView(data_, PageChoices(inputs_.dataErrorPercent, inputs_.robust, inputs_.shiftSegments, shown));
}

TSoundingData SoundingDocument::FitData() const { return View().all; }

void SoundingDocument::SetLayerTable(LayerTableTexts texts) {
  if (texts == layerTable_) return;
  layerTable_ = std::move(texts);
  Changed();
}

void SoundingDocument::SetParameterRows(std::vector<ParameterRow> rows) {
  if (rows == inputs_.rows) return;
  inputs_.rows = std::move(rows);
  Changed();
}

void SoundingDocument::SetTolerancePercent(double percent) {
  if (percent == inputs_.tolerancePercent) return;
  inputs_.tolerancePercent = percent;
  Changed();
}

void SoundingDocument::SetDataErrorPercent(double percent) {
  if (percent == inputs_.dataErrorPercent) return;
  inputs_.dataErrorPercent = percent;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetRobust(bool robust) {
  if (robust == inputs_.robust) return;
  inputs_.robust = robust;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetShiftSegments(bool shift) {
  if (shift == inputs_.shiftSegments) return;
  inputs_.shiftSegments = shift;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetForward(ForwardEngine forward) {
  if (forward == inputs_.forward) return;
  inputs_.forward = forward;
  Changed();
}

void SoundingDocument::SetStation(StationDetails station) {
  if (station == data_.Station()) return;
  data_.SetStation(std::move(station));
  Changed();
}

void SoundingDocument::EndResultsOfOtherData() {
  const SavedView now = SavedViewOf(View(), inputs_.dataErrorPercent);
  if (results_.smooth && !(results_.smoothView == now)) results_.smooth.reset();
  if (results_.scan && !(results_.scanView == now)) results_.scan.reset();
}

bool SoundingDocument::HoldsUnsavedResults() const {
  if (unsavedResults_ || unsavedLineResults_) return true;
  for (std::size_t i = 0; i < soundings_.size(); ++i)
    if (i != selected_ && soundings_[i].unsavedResults) return true;
  return false;
}

void SoundingDocument::NewData(TSoundingData data) {
  data_ = std::move(data);
  generation_ = ++lastGeneration_;
  results_ = Interpretation{};
  results_.generation = generation_;
  unsavedResults_ = false;
  // The line is made of every sounding's data.
  EndLineResults();
  Changed();
}

void SoundingDocument::EndLineResults() {
  ++lineGeneration_;
  lineFit_.reset();
  lineSmooth_.reset();
  unsavedLineResults_ = false;
}

std::vector<SavedView> SoundingDocument::LineViews() const {
  std::vector<SavedView> views;
  for (std::size_t i = 0; i < soundings_.size(); ++i) {
    const TSoundingData& data = i == selected_ ? data_ : soundings_[i].data;
    SavedView view;
    for (int point = 1; point <= data.Count(); ++point)
      if (data.Used(point)) view.points.push_back(point);
    views.push_back(std::move(view));
  }
  return views;
}

bool SoundingDocument::SetLineFit(std::uint64_t lineGeneration, int layers,
                                  std::optional<LateralConstraint> constraint, LateralResult result) {
  if (lineGeneration != lineGeneration_ || result.soundings.size() != soundings_.size()) return false;
  lineFit_ = SavedLineFit{layers, constraint, std::move(result), LineViews()};
  unsavedLineResults_ = true;
  return true;
}

bool SoundingDocument::SetLineSmooth(std::uint64_t lineGeneration, std::vector<TLayerModel> models) {
  if (lineGeneration != lineGeneration_ || models.size() != soundings_.size()) return false;
  lineSmooth_ = SavedLineSmooth{std::move(models), LineViews()};
  unsavedLineResults_ = true;
  return true;
}

bool SoundingDocument::SetPointUsed(int point, bool used) {
  if (point < 1 || point > data_.Count() || data_.Used(point) == used) return false;
  TSoundingData data = data_;
  data.SetUsed(point, used);
  // The source file and everything asked of the page stay: only the fits'
  // view of the same sounding changed.
  NewData(std::move(data));
  return true;
}

bool SoundingDocument::Load(const MemoPort& memo, StatusPort& status, PlotPort& plot) {
  TSoundingData data = data_;
  if (!RunLoad(memo, status, plot, data)) return false;
  NewData(std::move(data));
  // Typed data come from no file.
  sourceFile_.clear();
  return true;
}

void SoundingDocument::Calculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status,
                                 MemoPort& memo, PlotPort& plot) {
  const TLayerModel model = layerModel_;
  const TSoundingData data = data_;
  struct Compare {
    SoundingDocument& document;
    const TLayerModel& model;
    const TSoundingData& data;
    // Also where Calculate stops at a floating-point fault: what it wrote
    // before stays.
    ~Compare() {
      if (!(document.layerModel_ == model) || !(document.data_ == data)) document.Changed();
    }
  } compare{*this, model, data};
  RunCalculate(layerCount, table, status, memo, plot, layerModel_, data_);
}

std::variant<OpenedAs, std::string> SoundingDocument::Open(std::string_view contents, const std::string& path,
                                                           DocumentView& view) {
  if (IsProjectFile(path, contents)) {
    std::variant<Project, std::string> parsed = ParseProjectFile(contents);
    if (std::string* refusal = std::get_if<std::string>(&parsed)) return BaseName(path) + ": " + *refusal;
    Restore(std::get<Project>(std::move(parsed)));
    DrawOn(view);
    MarkSaved(path);
    return OpenedAs::Project;
  }
  // A long table of several stations is a line; anything else, a table of
  // one station included, opens exactly as a sounding file always has.
  try {
    if (ReadLineStations(contents, BaseName(path)).stations.size() > 1)
      return OpenLine({OpenedFile{path, std::string(contents)}}, view);
  } catch (const std::exception&) {
    // The sounding reader below says why, as it always has.
  }
  SoundingFileParse parsed = ParseSoundingFile(contents);
  if (parsed.refusal) return BaseName(path) + ", " + parsed.refusal->Text();
  NewData(std::move(parsed.data));
  soundings_.assign(1, SoundingState{});
  selected_ = 0;
  x_.reset();
  y_.reset();
  elevation_.reset();
  sourceFile_ = BaseName(path);
  inputs_.rows = RowsOf(layerTable_);
  inputs_.dataErrorPercent = 0;
  inputs_.robust = false;
  inputs_.shiftSegments = false;
  inputs_.forward = kDefaultForwardEngine;
  Draw(data_, view.memo, view.plot);
  MarkSaved(path);
  return OpenedAs::Sounding;
}

std::variant<OpenedAs, std::string> SoundingDocument::OpenLine(const std::vector<OpenedFile>& files,
                                                               DocumentView& view) {
  std::vector<LineFile> lineFiles;
  for (const OpenedFile& file : files) {
    const std::string name = BaseName(file.path);
    if (IsProjectFile(file.path, file.contents))
      return name + ": a project opens on its own, not among other files";
    std::string stem = name;
    if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    lineFiles.push_back({name, std::move(stem), file.contents});
  }
  SoundingLine line;
  try {
    line = ReadLineFiles(lineFiles, std::nullopt, kDefaultStationSpacing).line;
  } catch (const LineRefused& refused) {
    return std::string(refused.what());
  }
  // Each starts from the layer table in hand, as one opened alone does.
  ProjectSounding start;
  start.layerTable = layerTable_;
  start.layerModel = layerModel_;
  start.parameters = RowsOf(layerTable_);
  start.equivalenceTolerancePercent = inputs_.tolerancePercent;
  Restore(ProjectOfLine(line, start));
  DrawOn(view);
  MarkSaved(files.empty() ? std::string() : files.front().path);
  return OpenedAs::Line;
}

std::vector<std::string> SoundingDocument::SoundingNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < soundings_.size(); ++i) {
    ProjectSounding named;
    named.data.SetStation(i == selected_ ? data_.Station() : soundings_[i].data.Station());
    named.sourceFile = i == selected_ ? sourceFile_ : soundings_[i].sourceFile;
    names.push_back(ProjectSoundingName(named, i));
  }
  return names;
}

bool SoundingDocument::SelectSounding(std::size_t index, DocumentView& view) {
  if (index >= soundings_.size()) return false;
  if (index != selected_) {
    soundings_[selected_] = InHand();
    selected_ = index;
    TakeUp(std::move(soundings_[index]));
  }
  DrawOn(view);
  return true;
}

SoundingDocument::SoundingState SoundingDocument::InHand() const {
  return {data_, generation_, sourceFile_, x_, y_, elevation_, layerTable_, layerModel_, inputs_, results_,
          unsavedResults_};
}

void SoundingDocument::TakeUp(SoundingState state) {
  data_ = std::move(state.data);
  generation_ = state.generation;
  sourceFile_ = std::move(state.sourceFile);
  x_ = state.x;
  y_ = state.y;
  elevation_ = state.elevation;
  layerTable_ = std::move(state.layerTable);
  layerModel_ = std::move(state.layerModel);
  inputs_ = std::move(state.inputs);
  results_ = std::move(state.results);
  unsavedResults_ = state.unsavedResults;
}

void SoundingDocument::DrawOn(DocumentView& view) const {
  DrawLayerTable(layerTable_, view.layerCount, view.layerTable);
  Draw(data_, view.memo, view.plot);
}

std::optional<SavedFit> Interpretation::Fit() const {
  if (!request || !result) return std::nullopt;
  // A fit without ranges keeps no tolerance for them.
  const bool withRanges = !ranges.empty() || !products.empty() || !depths.empty();
  return SavedFit{*request, *result, ranges, products, withRanges ? rangeTolerance : 0.0, depths};
}

bool SoundingDocument::Apply(LayerCountControlPort& layerCount, LayerTablePort& table) {
  if (!results_.result) return false;
  ApplyFittedModel(results_.result->model, layerCount, table);
  return true;
}

bool SoundingDocument::SetFit(std::uint64_t generation, FitRequest request, FitResult result) {
  if (!Current(generation)) return false;
  results_.request = std::move(request);
  results_.result = std::move(result);
  results_.ranges.clear();
  results_.products.clear();
  results_.depths.clear();
  results_.rangeTolerance = 0;
  unsavedResults_ = true;
  return true;
}

bool SoundingDocument::SetRanges(std::uint64_t generation, Equivalence equivalence, double tolerance) {
  if (!Current(generation) || !results_.result) return false;
  results_.ranges = std::move(equivalence.parameters);
  results_.products = std::move(equivalence.products);
  results_.depths = std::move(equivalence.depths);
  results_.rangeTolerance = tolerance;
  unsavedResults_ = true;
  return true;
}

bool SoundingDocument::SetSmooth(std::uint64_t generation, SmoothModel smooth) {
  return SetSmooth(generation, std::move(smooth), View());
}

bool SoundingDocument::SetSmooth(std::uint64_t generation, SmoothModel smooth, const DataView& view) {
  if (!Current(generation)) return false;
  results_.smooth = std::move(smooth);
  results_.smoothView = SavedViewOf(view, inputs_.dataErrorPercent);
  unsavedResults_ = true;
  return true;
}

bool SoundingDocument::SetScan(std::uint64_t generation, LayerScan scan) {
  return SetScan(generation, std::move(scan), View());
}

bool SoundingDocument::SetScan(std::uint64_t generation, LayerScan scan, const DataView& view) {
  if (!Current(generation)) return false;
  results_.scan = std::move(scan);
  results_.scanView = SavedViewOf(view, inputs_.dataErrorPercent);
  unsavedResults_ = true;
  return true;
}

Project SoundingDocument::ToProject() const {
  Project project({}, selected_);
  for (std::size_t i = 0; i < soundings_.size(); ++i)
    project.soundings.push_back(SoundingOf(i == selected_ ? InHand() : soundings_[i]));
  project.lineFit = lineFit_;
  project.lineSmooth = lineSmooth_;
  return project;
}

ProjectSounding SoundingDocument::SoundingOf(const SoundingState& state) {
  ProjectSounding sounding;
  sounding.sourceFile = state.sourceFile;
  sounding.data = state.data;
  sounding.x = state.x;
  sounding.y = state.y;
  sounding.elevation = state.elevation;
  sounding.layerTable = state.layerTable;
  sounding.layerModel = state.layerModel;
  sounding.parameters = state.inputs.rows;
  sounding.equivalenceTolerancePercent = state.inputs.tolerancePercent;
  sounding.dataErrorPercent = state.inputs.dataErrorPercent;
  sounding.robust = state.inputs.robust;
  sounding.shiftSegments = state.inputs.shiftSegments;
  sounding.forward = state.inputs.forward;
  sounding.fit = state.results.Fit();
  if (state.results.smooth) sounding.smooth = SavedSmooth{*state.results.smooth, state.results.smoothView};
  if (state.results.scan) sounding.scan = SavedScan{*state.results.scan, state.results.scanView};
  return sounding;
}

SoundingDocument::SoundingState SoundingDocument::StateOf(ProjectSounding sounding) {
  SoundingState state;
  state.data = std::move(sounding.data);
  state.sourceFile = std::move(sounding.sourceFile);
  state.x = sounding.x;
  state.y = sounding.y;
  state.elevation = sounding.elevation;
  state.layerTable = std::move(sounding.layerTable);
  state.layerModel = std::move(sounding.layerModel);
  state.inputs.rows = std::move(sounding.parameters);
  state.inputs.tolerancePercent = sounding.equivalenceTolerancePercent;
  state.inputs.dataErrorPercent = sounding.dataErrorPercent;
  state.inputs.robust = sounding.robust;
  state.inputs.shiftSegments = sounding.shiftSegments;
  state.inputs.forward = sounding.forward;
  if (sounding.fit) {
    state.results.request = std::move(sounding.fit->request);
    state.results.result = std::move(sounding.fit->result);
    state.results.ranges = std::move(sounding.fit->ranges);
    state.results.products = std::move(sounding.fit->products);
    state.results.depths = std::move(sounding.fit->depths);
    state.results.rangeTolerance = sounding.fit->rangeTolerance;
  }
  if (sounding.smooth) {
    state.results.smooth = std::move(sounding.smooth->smooth);
    state.results.smoothView = std::move(sounding.smooth->view);
  }
  if (sounding.scan) {
    state.results.scan = std::move(sounding.scan->scan);
    state.results.scanView = std::move(sounding.scan->view);
  }
  return state;
}

void SoundingDocument::Restore(Project project) {
  soundings_.clear();
  for (ProjectSounding& sounding : project.soundings) {
    SoundingState state = StateOf(std::move(sounding));
    // Every sounding's data are new to the document.
    state.generation = ++lastGeneration_;
    state.results.generation = state.generation;
    soundings_.push_back(std::move(state));
  }
  if (soundings_.empty()) soundings_.emplace_back();
  selected_ = project.selected < soundings_.size() ? project.selected : 0;
  TakeUp(std::move(soundings_[selected_]));
  EndLineResults();
  // A line's results only with one entry per sounding (a project file
  // holds no other, but a project made here may).
  if (project.lineFit && project.lineFit->result.soundings.size() == soundings_.size())
    lineFit_ = std::move(project.lineFit);
  if (project.lineSmooth && project.lineSmooth->models.size() == soundings_.size())
    lineSmooth_ = std::move(project.lineSmooth);
  Changed();
}

void SoundingDocument::MarkSaved(const std::string& path) {
  filePath_ = path;
  modified_ = false;
  unsavedResults_ = false;
  unsavedLineResults_ = false;
  for (SoundingState& sounding : soundings_) sounding.unsavedResults = false;
}

ReportSubject SoundingDocument::ReportContents(const std::string& date) const {
  const std::string fileName = sourceFile_.empty() ? "the data text of the window" : sourceFile_;
  ReportSubject subject;
  if (const std::optional<SavedFit> fit = results_.Fit()) {
    subject = FitReportContents(data_, fileName, *fit, date);
  } else {
    subject.data = data_;
    subject.fileName = fileName;
    subject.source = ModelSource::LastCalculate;
    subject.model = layerModel_;
    subject.date = date;
  }
  subject.smooth = results_.smooth;
  subject.scan = results_.scan;
  return subject;
}

ReportSubject FitReportContents(const TSoundingData& data, const std::string& fileName, const SavedFit& fit,
                                const std::string& date) {
  ReportSubject subject;
  subject.data = data;
  // The data as the fit weighted them: with the page's data error where the
  // fit was made with one, so an exported table states the error it used.
  // The station may have been named since the fit, and Calculate may have
  // filled the calculated column: only the points' errors are the fit's.
  if (fit.request.data.Count() == data.Count()) {
    TSoundingData fitted = fit.request.data;
    fitted.SetStation(data.Station());
    // One error on every point, the data's own errors aside: the page's.
    if (fitted.HasErrors() && fitted.ErrorPercent(1) > 0 && WithErrorPercent(data, fitted.ErrorPercent(1)) == fitted)
      subject.dataErrorPercent = fitted.ErrorPercent(1);
    for (int point = 1; point <= data.Count(); ++point) fitted.SetCalculated(point, data.Calculated(point));
    subject.data = std::move(fitted);
  }
  subject.fileName = fileName;
  subject.source = ModelSource::LastFit;
  subject.model = fit.result.model;
  subject.fit = fit.result;
  subject.ranges = fit.ranges;
  subject.products = fit.products;
  subject.depths = fit.depths;
  subject.rangeTolerance = fit.rangeTolerance;
  subject.date = date;
  return subject;
}

}  // namespace kestrava
