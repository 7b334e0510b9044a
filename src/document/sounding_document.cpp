#include "document/sounding_document.h"

#include <algorithm>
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

SoundingDocument::SoundingDocument() {
  Held first;
  first.sounding.data = ExampleSoundingData();
  first.sounding.layerTable = DefaultLayerTable();
  soundings_.push_back(std::move(first));
}

DataView SoundingDocument::View() const {
  const InterpretationInputs& inputs = Inputs();
  const FitResult* shown = Fit() ? &Fit()->result : nullptr;
  return MakeDataView(Data(), PageChoices(inputs.dataErrorPercent, inputs.robust, inputs.shiftSegments, shown));
}

TSoundingData SoundingDocument::FitData() const { return View().all; }

std::variant<FitRequest, std::string> SoundingDocument::FitRequestFor(StartValues use) const {
  std::variant<FitRequest, std::string> read = ReadFitRequest(Inputs().rows, FitData(), use);
  if (FitRequest* request = std::get_if<FitRequest>(&read)) {
    request->robust = Inputs().robust;
    request->shiftSegments = Inputs().shiftSegments;
    request->forward = Inputs().forward;
  }
  return read;
}

EquivalenceOptions SoundingDocument::EquivalenceOptionsFor() const {
  EquivalenceOptions options;
  options.tolerance = ToleranceOfPercent(Inputs().tolerancePercent);
  return options;
}

void SoundingDocument::SetLayerTable(LayerTableTexts texts) {
  if (texts == LayerTable()) return;
  InHand().layerTable = std::move(texts);
  Changed();
}

void SoundingDocument::SetParameterRows(std::vector<ParameterRow> rows) {
  if (rows == Inputs().rows) return;
  InHand().inputs.rows = std::move(rows);
  Changed();
}

void SoundingDocument::SetTolerancePercent(double percent) {
  if (percent == Inputs().tolerancePercent) return;
  InHand().inputs.tolerancePercent = percent;
  Changed();
}

void SoundingDocument::SetDataErrorPercent(double percent) {
  if (percent == Inputs().dataErrorPercent) return;
  InHand().inputs.dataErrorPercent = percent;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetRobust(bool robust) {
  if (robust == Inputs().robust) return;
  InHand().inputs.robust = robust;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetShiftSegments(bool shift) {
  if (shift == Inputs().shiftSegments) return;
  InHand().inputs.shiftSegments = shift;
  EndResultsOfOtherData();
  Changed();
}

void SoundingDocument::SetForward(ForwardEngine forward) {
  if (forward == Inputs().forward) return;
  InHand().inputs.forward = forward;
  Changed();
}

void SoundingDocument::SetStation(StationDetails station) {
  if (station == Data().Station()) return;
  InHand().data.SetStation(std::move(station));
  Changed();
}

void SoundingDocument::EndResultsOfOtherData() {
  const SavedView now = SavedViewOf(View(), Inputs().dataErrorPercent);
  ProjectSounding& sounding = InHand();
  if (sounding.smooth && !(sounding.smooth->view == now)) sounding.smooth.reset();
  if (sounding.scan && !(sounding.scan->view == now)) sounding.scan.reset();
}

bool SoundingDocument::HoldsUnsavedResults() const {
  if (unsavedLineResults_) return true;
  return std::ranges::any_of(soundings_, [](const Held& held) { return held.unsavedResults; });
}

void SoundingDocument::NewData(TSoundingData data) {
  Held& held = soundings_[selected_];
  held.sounding.data = std::move(data);
  held.sounding.fit.reset();
  held.sounding.smooth.reset();
  held.sounding.scan.reset();
  held.generation = ++lastGeneration_;
  held.unsavedResults = false;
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
  for (const Held& held : soundings_) {
    const TSoundingData& data = held.sounding.data;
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
  if (point < 1 || point > Data().Count() || Data().Used(point) == used) return false;
  TSoundingData data = Data();
  data.SetUsed(point, used);
  // The source file and everything asked of the page stay: only the fits'
  // view of the same sounding changed.
  NewData(std::move(data));
  return true;
}

bool SoundingDocument::Load(const MemoPort& memo, StatusPort& status, PlotPort& plot) {
  TSoundingData data = Data();
  if (!RunLoad(memo, status, plot, data)) return false;
  NewData(std::move(data));
  // Typed data come from no file.
  InHand().sourceFile.clear();
  return true;
}

void SoundingDocument::Calculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status,
                                 MemoPort& memo, PlotPort& plot) {
  const TLayerModel model = LayerModel();
  const TSoundingData data = Data();
  struct Compare {
    SoundingDocument& document;
    const TLayerModel& model;
    const TSoundingData& data;
    // Also where Calculate stops at a floating-point fault: what it wrote
    // before stays.
    ~Compare() {
      if (!(document.LayerModel() == model) || !(document.Data() == data)) document.Changed();
    }
  } compare{*this, model, data};
  ProjectSounding& sounding = InHand();
  RunCalculate(layerCount, table, status, memo, plot, sounding.layerModel, sounding.data);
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
  ProjectSounding opened = FreshSounding();
  opened.data = std::move(parsed.data);
  opened.sourceFile = BaseName(path);
  soundings_.assign(1, Held{std::move(opened), ++lastGeneration_, false});
  selected_ = 0;
  // The line is made of every sounding's data.
  EndLineResults();
  Changed();
  Draw(Data(), view.memo, view.plot);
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
  Restore(ProjectOfLine(line, FreshSounding()));
  DrawOn(view);
  MarkSaved(files.empty() ? std::string() : files.front().path);
  return OpenedAs::Line;
}

ProjectSounding SoundingDocument::FreshSounding() const {
  ProjectSounding fresh;
  fresh.layerTable = LayerTable();
  fresh.layerModel = LayerModel();
  fresh.inputs.rows = RowsOf(LayerTable());
  fresh.inputs.tolerancePercent = Inputs().tolerancePercent;
  return fresh;
}

std::vector<std::string> SoundingDocument::SoundingNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < soundings_.size(); ++i) names.push_back(ProjectSoundingName(soundings_[i].sounding, i));
  return names;
}

bool SoundingDocument::SelectSounding(std::size_t index, DocumentView& view) {
  if (index >= soundings_.size()) return false;
  selected_ = index;
  DrawOn(view);
  return true;
}

void SoundingDocument::DrawOn(DocumentView& view) const {
  DrawLayerTable(LayerTable(), view.layerCount, view.layerTable);
  Draw(Data(), view.memo, view.plot);
}

bool SoundingDocument::Apply(LayerCountControlPort& layerCount, LayerTablePort& table) {
  if (!Fit()) return false;
  ApplyFittedModel(Fit()->result.model, layerCount, table);
  return true;
}

bool SoundingDocument::SetFit(std::uint64_t generation, FitRequest request, FitResult result) {
  if (!Current(generation)) return false;
  // A new fit has no ranges yet.
  InHand().fit = SavedFit{std::move(request), std::move(result), {}, {}, 0, {}};
  soundings_[selected_].unsavedResults = true;
  return true;
}

bool SoundingDocument::SetRanges(std::uint64_t generation, Equivalence equivalence, double tolerance) {
  if (!Current(generation) || !Fit()) return false;
  SavedFit& fit = *InHand().fit;
  fit.ranges = std::move(equivalence.parameters);
  fit.products = std::move(equivalence.products);
  fit.depths = std::move(equivalence.depths);
  // A fit without ranges keeps no tolerance for them.
  const bool withRanges = !fit.ranges.empty() || !fit.products.empty() || !fit.depths.empty();
  fit.rangeTolerance = withRanges ? tolerance : 0.0;
  soundings_[selected_].unsavedResults = true;
  return true;
}

bool SoundingDocument::SetSmooth(std::uint64_t generation, SmoothModel smooth) {
  return SetSmooth(generation, std::move(smooth), View());
}

bool SoundingDocument::SetSmooth(std::uint64_t generation, SmoothModel smooth, const DataView& view) {
  if (!Current(generation)) return false;
  InHand().smooth = SavedSmooth{std::move(smooth), SavedViewOf(view, Inputs().dataErrorPercent)};
  soundings_[selected_].unsavedResults = true;
  return true;
}

bool SoundingDocument::SetScan(std::uint64_t generation, LayerScan scan) {
  return SetScan(generation, std::move(scan), View());
}

bool SoundingDocument::SetScan(std::uint64_t generation, LayerScan scan, const DataView& view) {
  if (!Current(generation)) return false;
  InHand().scan = SavedScan{std::move(scan), SavedViewOf(view, Inputs().dataErrorPercent)};
  soundings_[selected_].unsavedResults = true;
  return true;
}

Project SoundingDocument::ToProject() const {
  Project project({}, selected_);
  for (const Held& held : soundings_) project.soundings.push_back(held.sounding);
  project.lineFit = lineFit_;
  project.lineSmooth = lineSmooth_;
  return project;
}

void SoundingDocument::Restore(Project project) {
  soundings_.clear();
  // Every sounding's data are new to the document.
  for (ProjectSounding& sounding : project.soundings)
    soundings_.push_back(Held{std::move(sounding), ++lastGeneration_, false});
  if (soundings_.empty()) soundings_.push_back(Held{ProjectSounding{}, ++lastGeneration_, false});
  selected_ = project.selected < soundings_.size() ? project.selected : 0;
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
  unsavedLineResults_ = false;
  for (Held& held : soundings_) held.unsavedResults = false;
}

ReportSubject SoundingDocument::ReportContents(const std::string& date) const {
  const ProjectSounding& sounding = Sounding();
  const std::string fileName = sounding.sourceFile.empty() ? "the data text of the window" : sounding.sourceFile;
  ReportSubject subject;
  if (sounding.fit) {
    subject = FitReportContents(sounding.data, fileName, *sounding.fit, date);
  } else {
    subject.data = sounding.data;
    subject.fileName = fileName;
    subject.source = ModelSource::LastCalculate;
    subject.model = sounding.layerModel;
    subject.date = date;
  }
  if (sounding.smooth) subject.smooth = sounding.smooth->smooth;
  if (sounding.scan) subject.scan = sounding.scan->scan;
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
