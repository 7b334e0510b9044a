#pragma once
// The soundings of a document and the one in hand: its data set, the layer
// table as typed, the model of the last Calculate, the Interpretation page's
// inputs and the one interpretation made of them, with the rules that tie them together (new
// data end the interpretation of the old; a sounding file opens with a fresh
// interpretation, a project with exactly what it saved; Apply writes a model
// the layer table can hold). A project may hold several soundings (a line):
// the document keeps each whole in its one shape (ProjectSounding), and
// everything below works on the one selected. The window draws it and passes its clicks on;
// the command line makes its report through it. Plain C++: whatever shows it
// reaches it through the ports of command_ports.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/command_ports.h"
#include "commands/interpretation_command.h"
#include "files/project.h"
#include "inversion/data_view.h"
#include "inversion/equivalence.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "report/report_subject.h"

namespace kestrava {

// What a document shows itself on when its data set or layer table change
// as a whole (Open): the data text, the curve plot, the layer table and its
// layer count.
struct DocumentView {
  MemoPort& memo;
  PlotPort& plot;
  LayerTablePort& layerTable;
  LayerCountControlPort& layerCount;
};

// Line: several sounding files, or one table with a station column, opened
// as a project of several soundings.
enum class OpenedAs { Sounding, Project, Line };

// A file's name (with its folders) and its contents.
struct OpenedFile {
  std::string path;
  std::string contents;
};

// The status panel's words for a fresh interpretation after Open.
inline constexpr const char* kFreshInterpretationText = "; a fresh interpretation: start values from the layer table";

class SoundingDocument {
 public:
  // The sounding of a program just started: the example data set, the
  // default layer table and model, no file and no interpretation.
  SoundingDocument();

  // The sounding in hand, whole: its data, tables, model, the page's inputs
  // and what was found for it (the fit shown with its ranges, the smooth
  // model and the scan, each with the data it was computed on).
  const ProjectSounding& Sounding() const { return soundings_[selected_].sounding; }
  const TSoundingData& Data() const { return Sounding().data; }
  // Names the data set in hand, unique among all the document has held (of
  // every sounding); a result names the one it came from.
  std::uint64_t Generation() const { return soundings_[selected_].generation; }
  // The sounding file the data came from, as the report names it; empty for
  // data loaded from the text.
  const std::string& SourceFile() const { return Sounding().sourceFile; }
  // The file the document was last opened from or saved to (a sounding file
  // or a project); empty while there is none.
  const std::string& FilePath() const { return filePath_; }
  const LayerTableTexts& LayerTable() const { return Sounding().layerTable; }
  const TLayerModel& LayerModel() const { return Sounding().layerModel; }
  const InterpretationInputs& Inputs() const { return Sounding().inputs; }
  // The fit shown with what it was asked and its ranges; none without one.
  const std::optional<SavedFit>& Fit() const { return Sounding().fit; }
  // The data as the user decided them, which every computation of the page
  // takes: the points in use with the page's data error where one is set,
  // less those the fit shown set aside when the fits are robust, corrected
  // by the fit shown's segment factors when segments are shifted.
  DataView View() const;
  // The data set as the fits see it: every point with the page's data error
  // where one is set (View().all).
  TSoundingData FitData() const;
  // What the page's Fit (StartValues::All) or Auto fit (FixedOnly) asks:
  // the parameter rows' start values and fixed flags over FitData(), with
  // the page's robust, segment and forward choices; or the status message
  // naming the first cell that does not read.
  std::variant<FitRequest, std::string> FitRequestFor(StartValues use) const;
  // The Equivalence options of the page's tolerance.
  EquivalenceOptions EquivalenceOptionsFor() const;

  // Whether anything changed since the document was opened from or saved to
  // a file (without a file there is nothing to compare with), and whether it
  // holds results of the Interpretation page never saved.
  bool Modified() const { return !filePath_.empty() && modified_; }
  bool HoldsUnsavedResults() const;
  // Whether closing it, or opening another file in its place, loses work.
  bool NeedsSaving() const { return Modified() || HoldsUnsavedResults(); }

  // Edits as the user makes them.
  void SetLayerTable(LayerTableTexts texts);
  void SetParameterRows(std::vector<ParameterRow> rows);
  void SetTolerancePercent(double percent);
  void SetDataErrorPercent(double percent);
  void SetRobust(bool robust);
  void SetShiftSegments(bool shift);
  void SetForward(ForwardEngine forward);
  // Where and when the sounding was measured, as the report prints it.
  void SetStation(StationDetails station);

  // A data set from elsewhere becomes the one in hand: what was found for
  // the one before goes.
  void NewData(TSoundingData data);
  // Leaves point 1 ... Count() out of the fits (used false) or takes it back
  // in; the point stays in the data set and in view. The data the fits see
  // are then others, so, as with new data, what was found for the data
  // before goes and a job still running on them delivers nothing (the
  // generation moves on). False, with nothing changed, for a point outside
  // the data set or a flag already so.
  bool SetPointUsed(int point, bool used);
  // Load: the data text becomes the data set (commands/load_command.h); a
  // new data set ends the interpretation of the old one. False, with nothing
  // changed, where the text does not read.
  bool Load(const MemoPort& memo, StatusPort& status, PlotPort& plot);
  // Calculate over the layer table (commands/calculate_command.h).
  void Calculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status, MemoPort& memo,
                 PlotPort& plot);
  // Opens a file's contents: a project (by its suffix or its first
  // character) gives back exactly what it saved; a sounding file (a data text
  // or a table) becomes the data set with a fresh interpretation: start
  // values from the layer table with nothing fixed, no data error of the
  // page's (the file's own errors, where it has them, weight the fit), no
  // results. Either is then drawn on the view. What cannot be read is
  // refused with the file's name and the reason, and changes nothing.
  // A table with a station column naming more than one station opens as a
  // line (OpenLine).
  std::variant<OpenedAs, std::string> Open(std::string_view contents, const std::string& path,
                                           DocumentView& view);
  // Several sounding files (each one sounding or a table with a station
  // column) become a project of their soundings ordered along the line,
  // each with a fresh interpretation from the layer table, the first
  // selected. Files that give no x stand 100 m apart in the order given. A
  // project among them, or a file that cannot be read, is refused with its
  // name (and line) and changes nothing.
  std::variant<OpenedAs, std::string> OpenLine(const std::vector<OpenedFile>& files, DocumentView& view);

  // The soundings of the project, one at least; the selected one is in hand.
  std::size_t SoundingCount() const { return soundings_.size(); }
  std::size_t SelectedSounding() const { return selected_; }
  // Each as the project names it (ProjectSoundingName), in the project's order.
  std::vector<std::string> SoundingNames() const;
  // Takes up sounding `index`, drawn on the view; the one in hand before
  // keeps all it holds. Each sounding's results keep their own generation,
  // which no other sounding shares, so a job started on another sounding
  // delivers nothing to it. Choosing is no change to save. False for an
  // index outside the project.
  bool SelectSounding(std::size_t index, DocumentView& view);
  // Apply: the shown fit's model into the layer table, in as many layers as
  // the table holds at least (TableModel); false without a fit.
  bool Apply(LayerCountControlPort& layerCount, LayerTablePort& table);

  // Results as the page's jobs deliver them. Each belongs to the data set of
  // the generation it was started on: for another one it is dropped and the
  // call returns false.
  bool SetFit(std::uint64_t generation, FitRequest request, FitResult result);
  bool SetRanges(std::uint64_t generation, Equivalence equivalence, double tolerance);
  // The smooth model and the scan of the data `view` (the document's
  // View() where none is given: the job ran on it).
  bool SetSmooth(std::uint64_t generation, SmoothModel smooth);
  bool SetSmooth(std::uint64_t generation, SmoothModel smooth, const DataView& view);
  bool SetScan(std::uint64_t generation, LayerScan scan);
  bool SetScan(std::uint64_t generation, LayerScan scan, const DataView& view);

  // The line's results (a project of several soundings): the profile view
  // fits the soundings of lineGeneration, and what it finds is kept only
  // while every sounding still has those data; new data of any sounding end
  // them, as they end that sounding's fit. Each is kept with the points of
  // every sounding it was computed on.
  std::uint64_t LineGeneration() const { return lineGeneration_; }
  const std::optional<SavedLineFit>& LineFit() const { return lineFit_; }
  const std::optional<SavedLineSmooth>& LineSmooth() const { return lineSmooth_; }
  bool SetLineFit(std::uint64_t lineGeneration, int layers, std::optional<LateralConstraint> constraint,
                  LateralResult result);
  bool SetLineSmooth(std::uint64_t lineGeneration, std::vector<TLayerModel> models);

  // The document as a project file keeps it (every sounding), and its return.
  Project ToProject() const;
  void Restore(Project project);
  // Saved to `path`: nothing is unsaved any more.
  void MarkSaved(const std::string& path);

  // What the report and the exported tables show: the fit shown where there
  // is one, else the model of the last Calculate.
  ReportSubject ReportContents(const std::string& date) const;

 private:
  void Changed() { modified_ = true; }
  // After a change of the page's choices: the smooth model and the scan of
  // data the page no longer gives go.
  void EndResultsOfOtherData();
  // The points every sounding uses now, as the line's results record them.
  std::vector<SavedView> LineViews() const;
  void EndLineResults();
  bool Current(std::uint64_t generation) const { return generation == Generation(); }
  ProjectSounding& InHand() { return soundings_[selected_].sounding; }
  // A fresh sounding of these data, as a sounding file opens: the layer
  // table, model and tolerance in hand, start values from the layer table.
  ProjectSounding FreshSounding() const;
  void DrawOn(DocumentView& view) const;

  // A sounding as the document holds it: the data set it is on now (the
  // generation) and whether what was found for it is saved.
  struct Held {
    ProjectSounding sounding;
    std::uint64_t generation = 0;
    bool unsavedResults = false;
  };
  // Every sounding, one at least; the selected one is in hand.
  std::vector<Held> soundings_;
  std::size_t selected_ = 0;
  std::uint64_t lastGeneration_ = 0;

  std::string filePath_;
  bool modified_ = false;
  std::uint64_t lineGeneration_ = 0;
  std::optional<SavedLineFit> lineFit_;
  std::optional<SavedLineSmooth> lineSmooth_;
  bool unsavedLineResults_ = false;
};

// The report of a fit made elsewhere (kestrava-cli): the same page the
// window makes of a document holding that fit.
ReportSubject FitReportContents(const TSoundingData& data, const std::string& fileName, const SavedFit& fit,
                                const std::string& date);

// A data set's points with its MN/2, in words for the status panel.
std::string PointsText(int count);

}  // namespace kestrava
