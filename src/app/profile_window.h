#pragma once
// The profile view: a window of its own (the main window keeps its size)
// that reads a line of soundings, fits it with lateral constraints in the
// background and shows the pseudo-section and the interpreted section, which
// it exports as PNG or PDF. It may be resized; the sections follow.
//
// The line and what is found for it are a LineDocument's, as the line
// commands have them; the window draws them and runs the fit and the smooth
// models as jobs, as the main window runs its fits: with progress, a Cancel
// button, and their results taken only for the line they were started on.
// Closing does not wait for their end: they are told to stop, and what they
// would deliver is dropped.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/fit_job.h"
#include "document/line_document.h"
#include "profile_view/section_painter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kestrava {

class SectionView;

// The window's work on a line, run on a worker thread; FitLine and
// SmoothLine unless a test gives its own.
struct LineWork {
  std::function<LineFit(const SoundingLine&, const LineRequest&, const JobControl&)> fit =
      [](const SoundingLine& line, const LineRequest& request, const JobControl& control) {
        return FitLine(line, request, control);
      };
  std::function<LineSmooth(const SoundingLine&, const JobControl&)> smooth =
      [](const SoundingLine& line, const JobControl& control) { return SmoothLine(line, control); };
};

class ProfileWindow : public QWidget {
 public:
  explicit ProfileWindow(QWidget* parent = nullptr, LineWork work = {});
  // Tells running work to stop, and returns once it has seen the stop: what
  // it would deliver is dropped.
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
  // Stops the fit and the smooth models: what was shown before stays.
  void Cancel();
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
  QPushButton* CancelButton = nullptr;
  // Shows each sounding's smooth model as a third section, found in the
  // background the first time it is asked for a line.
  QCheckBox* SmoothBox = nullptr;

 private:
  void FitEnded(std::uint64_t generation, LineFit fit);
  void ShowSmooth();
  void SmoothEnded(std::uint64_t generation, LineSmooth smooth);
  // Copies what the document's sections show into the picture, and draws it.
  void ShowSections();
  void ShowStatus(const QString& text, bool failure = false);
  void ShowProgress(int done, int total);
  // After a job's end: the buttons and the progress of what still runs.
  void JobEnded();

  LineWork work_;
  LineDocument line_;
  SectionPicture picture_;
  SectionView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QString lastDirectory_;
  QString statusBeforeSmooth_;
  // Where the line shown is a project's: takes what is found for it.
  std::function<void(const LineResults&)> keep_;
  FitJob fitJob_;
  FitJob smoothJob_;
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
