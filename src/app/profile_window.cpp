#include "app/profile_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/command_binding.h"
#include "data/number_format.h"
#include "data/sounding_refusal.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "inversion/fit_request.h"
#include "profile/line_weights.h"
#include "profile/line_reading.h"
#include "profile/section_geometry.h"
#include "safe_io/atomic_file.h"
#include "safe_io/input_file.h"

namespace kestrava {

// The sections, painted to the widget's size.
class SectionView : public QWidget {
 public:
  SectionView(const SectionPicture& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setMinimumSize(500, 360);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (picture_.line.stations.empty()) {
      painter.drawText(rect(), Qt::AlignCenter, "Open the soundings of a line: several files, or one table with a "
                                                "station and an x column");
      return;
    }
    PaintSections(painter, QRectF(rect()).adjusted(8, 8, -8, -8), picture_);
  }

 private:
  const SectionPicture& picture_;
};

namespace {

constexpr const char* kFindingSmooth = "Finding the smooth models…";
constexpr const char* kLineOpenFilter = "Soundings and projects (*.csv *.txt *.dat *.tsv *.xlsx *.ods *.kestrava);;All files (*)";

// Within bounds, and never waiting on a FIFO or a device.
std::string ReadWholeFile(const QString& path) {
  SoundingBytes input = ReadSoundingText(path.toStdString());
  if (input.refusal) throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + *input.refusal);
  return std::move(input.text);
}

// The line's figures, as the status line gives them after its title.
std::string LineFigures(const LateralResult& result) {
  return "line RMS " + FormatReadable(result.rmsPercent, 4) + " %, chi^2 " + FormatReadable(result.chiSquared, 4) +
         " " + LineWeightsText(result) + ", " + std::to_string(result.iterations) + " iterations";
}

// Why a job of the line ended without a result; nothing for a cancel, which
// Cancel has reported.
std::optional<std::string> JobFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const FitCancelled&) {
    return std::nullopt;
  } catch (const std::exception& failure) {
    return std::string(failure.what());
  } catch (...) {
    return std::string("the work ended in an unknown failure");
  }
}

}  // namespace

ProfileWindow::ProfileWindow(QWidget* parent, LineWork work) : QWidget(parent, Qt::Window), work_(std::move(work)) {
  setObjectName("ProfileWindow");
  setWindowTitle("Kestrava: sections of a line");
  resize(1000, 760);
  auto* controls = new QHBoxLayout;
  OpenButton = new QPushButton(QString::fromUtf8("Open soundings…"));
  OpenButton->setToolTip("Several sounding files, or one table with a station and an x column");
  LayersBox = new QSpinBox;
  LayersBox->setRange(1, kMaxLayers);
  LayersBox->setValue(line_.Request().layers);
  LayersBox->setToolTip("Layers of every sounding's model");
  LateralEdit = new QLineEdit(QString::fromStdString(LateralText(line_.Request().constraint)));
  LateralEdit->setMaximumWidth(90);
  LateralEdit->setToolTip("How much neighbouring models may differ: PCT/DIST (20/100: 20 % per 100 m), or none");
  FitButton = new QPushButton("Fit line");
  SmoothBox = new QCheckBox("Smooth section");
  SmoothBox->setToolTip("Each sounding's smooth model (many thin layers, as smooth as its data allow) as a third "
                        "section: what the data say without choosing a layer count");
  CancelButton = new QPushButton("Cancel");
  CancelButton->setToolTip("Stop the fit and the smooth models running");
  CancelButton->setEnabled(false);
  ExportButton = new QPushButton("Export");
  auto* exportMenu = new QMenu(ExportButton);
  ExportButton->setMenu(exportMenu);
  controls->addWidget(OpenButton);
  controls->addWidget(new QLabel("layers"));
  controls->addWidget(LayersBox);
  controls->addWidget(new QLabel("lateral"));
  controls->addWidget(LateralEdit);
  controls->addWidget(FitButton);
  controls->addWidget(SmoothBox);
  controls->addWidget(CancelButton);
  controls->addWidget(ExportButton);
  controls->addStretch();
  view_ = new SectionView(picture_, this);
  status_ = new QLabel;
  status_->setObjectName("ProfileStatus");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progress_ = new QProgressBar;
  progress_->setMaximumWidth(200);
  progress_->setTextVisible(false);
  progress_->setVisible(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);

  ConnectCommand(OpenButton, &QPushButton::clicked, this, [this] {
    const QStringList paths = QFileDialog::getOpenFileNames(this, "Open the soundings of a line", lastDirectory_, kLineOpenFilter);
    if (paths.isEmpty()) return;
    lastDirectory_ = QFileInfo(paths.front()).absolutePath();
    OpenFiles(paths);
  });
  ConnectCommand(FitButton, &QPushButton::clicked, this, [this] { Fit(); });
  ConnectCommand(SmoothBox, &QCheckBox::toggled, this, [this] { ShowSmooth(); });
  ConnectCommand(CancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
  const auto ask = [this](const char* filter, const char* suffix) {
    QString path = QFileDialog::getSaveFileName(this, "Export the sections", lastDirectory_, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QString(".") + suffix;
    return path;
  };
  ConnectCommand(exportMenu->addAction(QString::fromUtf8("Sections as PNG…")), &QAction::triggered, this, [=, this] {
    if (const QString path = ask("PNG pictures (*.png)", "png"); !path.isEmpty()) ExportPng(path);
  });
  ConnectCommand(exportMenu->addAction(QString::fromUtf8("Sections as PDF…")), &QAction::triggered, this, [=, this] {
    if (const QString path = ask("PDF documents (*.pdf)", "pdf"); !path.isEmpty()) ExportPdf(path);
  });
  FitButton->setEnabled(false);
  ExportButton->setEnabled(false);
}

ProfileWindow::~ProfileWindow() {
  // A fit of a long line runs for a minute: closing does not wait for its
  // end. Both jobs are told to stop at once; each job then waits only until
  // its work sees the stop (within one evaluation of the models), and what
  // it would deliver goes with it, never to this window.
  fitJob_.RequestStop();
  smoothJob_.RequestStop();
}

QString ProfileWindow::StatusText() const { return status_->text(); }

void ProfileWindow::ShowStatus(const QString& text, bool failure) {
  status_->setStyleSheet(failure ? "color: #b00000" : "");
  status_->setText(text);
}

// A job counts as running until its result has been shown, not only until
// its thread returns (FitJob).
bool ProfileWindow::Fitting() const { return fitJob_.Running(); }

bool ProfileWindow::Smoothing() const { return smoothJob_.Running(); }

void ProfileWindow::Cancel() {
  if (!Fitting() && !Smoothing()) return;
  // Said at once: a cancelled job may end without a word of its own.
  const char* what = !Smoothing() ? "Fit of the line cancelled"
                     : Fitting()  ? "Fit of the line and smooth models cancelled"
                                  : "Smooth models cancelled";
  fitJob_.RequestStop();
  smoothJob_.RequestStop();
  ShowStatus(what);
}

void ProfileWindow::ShowProgress(int done, int total) {
  progress_->setRange(0, std::max(total, 0));
  progress_->setValue(std::min(done, std::max(total, 0)));
}

void ProfileWindow::JobEnded() {
  const bool running = Fitting() || Smoothing();
  FitButton->setEnabled(!Fitting() && !line_.Line().stations.empty());
  CancelButton->setEnabled(running);
  progress_->setVisible(running);
  // Busy again until the job still running reports.
  progress_->setRange(0, 0);
}

void ProfileWindow::ShowSections() {
  LineSections sections = line_.Sections();
  picture_.models = std::move(sections.models);
  picture_.smooth = std::move(sections.smooth);
  picture_.smoothDepths = std::move(sections.smoothDepths);
  picture_.fit = std::move(sections.fit);
  view_->update();
}

bool ProfileWindow::OpenFiles(const QStringList& paths) {
  // Sounding files as a line, or one project holding the line; files that
  // give no place stand kDefaultStationSpacing apart in the order chosen.
  SoundingLine line;
  // What a project kept of its line.
  LineResults saved;
  try {
    std::vector<LineFile> files;
    for (const QString& path : paths) {
      const std::string name = QFileInfo(path).fileName().toStdString();
      std::string text = ReadWholeFile(path);
      if (IsProjectFile(name, text)) {
        if (paths.size() > 1) throw std::runtime_error(name + ": a project holds its line itself: open it alone");
        std::variant<Project, std::string> project = ParseProjectFile(text);
        if (const std::string* refusal = std::get_if<std::string>(&project))
          throw std::runtime_error(name + ": " + *refusal);
        line = LineOfProject(std::get<Project>(project), kDefaultStationSpacing);
        const Project& read = std::get<Project>(project);
        saved = LineResultsInLineOrder({read.lineFit, read.lineSmooth}, ProjectIndices(read, line));
        break;
      }
      files.push_back({name, QFileInfo(path).completeBaseName().toStdString(), std::move(text)});
    }
    if (!files.empty()) line = ReadLineFiles(files, std::nullopt, kDefaultStationSpacing).line;
    if (const std::optional<std::string> problem = SectionPlaceProblem(line)) throw std::runtime_error(*problem);
  } catch (const std::exception& error) {
    // LineRefused among them: each names the file and, where it has one, the line.
    ShowStatus(QString::fromStdString(error.what()), true);
    return false;
  }
  ShowLine(std::move(line),
           paths.size() == 1 ? QFileInfo(paths.front()).fileName().toStdString()
                             : std::to_string(paths.size()) + " files",
           std::move(saved));
  return true;
}

void ProfileWindow::ShowLine(SoundingLine line, const std::string& source, LineResults saved,
                             std::function<void(const LineResults&)> keep) {
  // Work still running belongs to the line before: it is let go at once, so
  // this line's own work can start.
  fitJob_.Abandon();
  smoothJob_.Abandon();
  keep_ = std::move(keep);
  line_.SetLine(std::move(line), source, saved);
  picture_.line = line_.Line();
  picture_.source = line_.Source();
  picture_.title = line_.Title();
  ShowSections();
  ExportButton->setEnabled(true);
  JobEnded();
  ShowStatus(QString::fromStdString(picture_.title + " read"));
  // What a project kept of this line shows as it was found; the line is
  // fitted only where nothing was kept.
  if (const std::optional<LineFit>& fit = line_.Fit()) {
    LayersBox->setValue(fit->request.layers);
    LateralEdit->setText(QString::fromStdString(LateralText(fit->request.constraint)));
    ShowStatus(QString::fromStdString(picture_.title + ": " + LineFigures(fit->lateral)));
  } else {
    Fit();
  }
  ShowSmooth();
}

void ProfileWindow::ShowSmooth() {
  picture_.choice = SmoothBox->isChecked() ? SectionChoice::All : SectionChoice::Both;
  view_->update();
  if (!SmoothBox->isChecked() || line_.Smooth() || line_.Line().stations.empty() || Smoothing()) return;
  const std::uint64_t generation = line_.Generation();
  // The fit's own status says more while it runs.
  if (!Fitting()) {
    statusBeforeSmooth_ = status_->text();
    ShowStatus(QString::fromUtf8(kFindingSmooth));
  }
  smoothJob_.Start(
      // The worker holds a copy of the line; the window goes only into what
      // runs on the GUI thread afterwards, and an abandoned job's never runs.
      [this, work = work_.smooth, line = line_.Line(), generation](const JobControl& control) -> FitJob::Finish {
        LineSmooth smooth = work(line, control);
        return [this, generation, smooth = std::move(smooth)]() mutable { SmoothEnded(generation, std::move(smooth)); };
      },
      [this](int done, int total) {
        if (!Fitting()) ShowProgress(done, total);
      },
      [this](std::exception_ptr error) {
        // A cancel has said so already.
        if (const std::optional<std::string> failure = JobFailure(error))
          ShowStatus(QString::fromStdString("smooth models: " + *failure), true);
      },
      [this] { JobEnded(); });
  JobEnded();
}

void ProfileWindow::SmoothEnded(std::uint64_t generation, LineSmooth smooth) {
  if (!line_.SetSmooth(generation, std::move(smooth))) return;
  ShowSections();
  if (keep_) keep_({std::nullopt, line_.Results().smooth});
  // The section shows they were found; the line's figures come back.
  if (status_->text() == QString::fromUtf8(kFindingSmooth)) ShowStatus(statusBeforeSmooth_);
}

void ProfileWindow::Fit() {
  if (line_.Line().stations.empty() || Fitting()) return;
  const std::string lateral = LateralEdit->text().trimmed().toStdString();
  const std::optional<LateralReading> reading = ReadLateral(lateral);
  if (!reading) {
    ShowStatus(QString::fromStdString("lateral: '" + lateral + "' " + kNotLateralText), true);
    return;
  }
  line_.SetRequest({LayersBox->value(), reading->constraint});
  const std::uint64_t generation = line_.Generation();
  ShowStatus(QString::fromUtf8("Fitting the line…"));
  fitJob_.Start(
      [this, work = work_.fit, line = line_.Line(), request = line_.Request(),
       generation](const JobControl& control) -> FitJob::Finish {
        LineFit fit = work(line, request, control);
        return [this, generation, fit = std::move(fit)]() mutable { FitEnded(generation, std::move(fit)); };
      },
      [this](int done, int total) { ShowProgress(done, total); },
      [this](std::exception_ptr error) {
        if (const std::optional<std::string> failure = JobFailure(error)) ShowStatus(QString::fromStdString(*failure), true);
      },
      [this] { JobEnded(); });
  JobEnded();
}

void ProfileWindow::FitEnded(std::uint64_t generation, LineFit fit) {
  if (!line_.SetFit(generation, std::move(fit))) return;
  ShowSections();
  ShowStatus(QString::fromStdString(picture_.title + ": " + LineFigures(line_.Fit()->lateral)));
  if (keep_) keep_({line_.Results().fit, std::nullopt});
}

bool ProfileWindow::ExportPng(const QString& path) {
  const QImage image = SectionImage(picture_, view_->size().expandedTo(QSize(1200, 900)));
  const std::string failure =
      SaveFileAtomically(path, [&image](QIODevice& device) { return image.save(&device, "PNG"); });
  ShowStatus(failure.empty() ? "Sections written to " + QFileInfo(path).fileName()
                             : QFileInfo(path).fileName() + " cannot be written: " + QString::fromStdString(failure),
             !failure.empty());
  return failure.empty();
}

bool ProfileWindow::ExportPdf(const QString& path) {
  std::string why;
  // The page's title block says when it was made.
  SectionPicture page = picture_;
  page.date = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
  const std::string failure = SaveFileAtomically(path, [&page, &why](QIODevice& device) {
    why = WriteSectionPdf(device, page);
    return why.empty();
  });
  const std::string reason = failure.empty() ? why : failure;
  ShowStatus(reason.empty() ? "Sections written to " + QFileInfo(path).fileName()
                            : QFileInfo(path).fileName() + " cannot be written: " + QString::fromStdString(reason),
             !reason.empty());
  return reason.empty();
}

void AddProfileViewCommand(QWidget* window, QMenu* menu, std::function<std::optional<ProjectLine>()> projectLine) {
  QAction* action = menu->addAction(QString::fromUtf8("Sections of a line of soundings…"));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  window->addAction(action);
  ConnectCommand(action, &QAction::triggered, window, [window, projectLine = std::move(projectLine)] {
    auto* view = dynamic_cast<ProfileWindow*>(window->findChild<QWidget*>("ProfileWindow", Qt::FindDirectChildrenOnly));
    if (view == nullptr) view = new ProfileWindow(window);
    if (projectLine)
      if (std::optional<ProjectLine> line = projectLine())
        view->ShowLine(std::move(line->line), line->source, std::move(line->saved), std::move(line->keep));
    view->show();
    view->raise();
    view->activateWindow();
  });
}

}  // namespace kestrava
