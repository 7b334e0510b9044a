#pragma once
// The profile view: a window of its own (the main window keeps its size)
// that reads a line of soundings, fits it with lateral constraints in the
// background and shows the pseudo-section and the interpreted section, which
// it exports as PNG or PDF. It may be resized; the sections follow.
#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/project.h"
#include "profile/sounding_line.h"
#include "profile_view/section_painter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace kestrava {

class SectionView;

// The line's results as a project keeps them; either may be missing.
struct LineResults {
  std::optional<SavedLineFit> fit;
  std::optional<SavedLineSmooth> smooth;
};

// The results with each sounding's entry moved from the project's order to
// the line's (project_line.h), and back; views stay in the project's order.
LineResults LineResultsInLineOrder(LineResults results, const std::vector<std::size_t>& indices);
LineResults LineResultsInProjectOrder(LineResults results, const std::vector<std::size_t>& indices);

class ProfileWindow : public QWidget {
 public:
  explicit ProfileWindow(QWidget* parent = nullptr);
  ~ProfileWindow() override;

  // Reads the files as a line (each one sounding, or a table with a station
  // column; or one Kestrava project, its soundings) and, if they can be
  // read, shows its pseudo-section and starts the fit. A file that cannot be
  // read changes nothing; the status line says why and where. Returns
  // whether the line was read.
  bool OpenFiles(const QStringList& paths);
  // Shows a line read elsewhere (the main window's project of several
  // soundings), named by source, and starts its fit as OpenFiles does. What
  // its project kept of it (saved) shows as it was found, without fitting
  // again; what is found for it from then on goes to keep.
  void ShowLine(SoundingLine line, const std::string& source, LineResults saved = {},
                std::function<void(const LineResults&)> keep = {});
  // Fits the line shown with the layers and constraint of the controls.
  void Fit();
  // Whether a fit is running or its result still waits to be shown.
  bool Fitting() const;
  // Whether the smooth models of the line are being found or wait to be shown.
  bool Smoothing() const;
  const SectionPicture& Picture() const { return picture_; }
  QString StatusText() const;
  // Writes the sections whole or not at all; false (and the status says
  // why) when they could not be written.
  bool ExportPng(const QString& path);
  bool ExportPdf(const QString& path);

  QSpinBox* LayersBox = nullptr;
  QLineEdit* LateralEdit = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* FitButton = nullptr;
  QPushButton* ExportButton = nullptr;
  // Shows each sounding's smooth model as a third section, found in the
  // background the first time it is asked for a line.
  QCheckBox* SmoothBox = nullptr;

 private:
  struct FitOutcome;
  void FitEnded();
  void ShowSmooth();
  void SmoothEnded();
  void ShowStatus(const QString& text, bool failure = false);

  SectionPicture picture_;
  std::string fileNames_;
  SectionView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QString lastDirectory_;
  std::unique_ptr<QFutureWatcher<std::shared_ptr<FitOutcome>>> watcher_;
  // The smooth models in the line's order, or why they could not be found.
  struct SmoothOutcome {
    std::vector<TLayerModel> models;
    std::vector<std::optional<double>> depths;  // of investigation, by station
    std::string failure;
  };
  std::unique_ptr<QFutureWatcher<SmoothOutcome>> smoothWatcher_;
  QString statusBeforeSmooth_;
  // A job counts as running until its finished signal has been handled, not
  // only until its thread returns: in between, its result is not shown yet.
  bool fitPending_ = false;
  bool smoothPending_ = false;
  int generation_ = 0;
  // Where the line shown is a project's: takes what is found for it.
  std::function<void(const LineResults&)> keep_;
};

// A line the main window holds, and what it is called.
struct ProjectLine {
  SoundingLine line;
  std::string source;
  // What the project kept of the line, and where what is found goes.
  LineResults saved;
  std::function<void(const LineResults&)> keep;
};

// Adds "Sections of a line of soundings…" to menu (and Ctrl+L to window),
// which opens the profile view: one per main window, shown again when asked
// again. Where projectLine gives a line (the window's project holds
// several soundings) the view shows it; it may still open files itself.
void AddProfileViewCommand(QWidget* window, QMenu* menu,
                           std::function<std::optional<ProjectLine>()> projectLine = {});

}  // namespace kestrava
