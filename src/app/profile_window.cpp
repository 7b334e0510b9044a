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
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>

#include "app/command_binding.h"
#include "data/number_format.h"
#include "data/number_text.h"
#include "data/sounding_refusal.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "inversion/fit_request.h"
#include "inversion/data_view.h"
#include "inversion/smooth_model.h"
#include "profile/lateral_inversion.h"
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

// How the line was fitted, then after a '|' its figures.
std::string LineFitText(int layers, const std::optional<LateralConstraint>& constraint, const LateralResult& result) {
  return std::to_string(layers) + " layers, " +
         (constraint ? "laterally constrained " + FormatReadable(100 * constraint->variation, 6) + " % per " +
                           FormatReadable(constraint->distance, 6) + " m"
                     : std::string("each fitted alone")) +
         "|line RMS " + FormatReadable(result.rmsPercent, 4) + " %, chi^2 " + FormatReadable(result.chiSquared, 4) +
         " " + LineWeightsText(result) + ", " + std::to_string(result.iterations) + " iterations";
}

}  // namespace

namespace {

// Moves each sounding's entry of the results by reorder.
template <typename Reorder>
LineResults ReorderedLineResults(LineResults results, Reorder reorder) {
  if (results.fit) results.fit->result.soundings = reorder(results.fit->result.soundings);
  if (results.smooth) results.smooth->models = reorder(results.smooth->models);
  return results;
}

}  // namespace

LineResults LineResultsInLineOrder(LineResults results, const std::vector<std::size_t>& indices) {
  return ReorderedLineResults(std::move(results), [&](const auto& entries) { return InLineOrder(entries, indices); });
}

LineResults LineResultsInProjectOrder(LineResults results, const std::vector<std::size_t>& indices) {
  return ReorderedLineResults(std::move(results), [&](const auto& entries) { return InProjectOrder(entries, indices); });
}

struct ProfileWindow::FitOutcome {
  std::vector<TLayerModel> models;
  std::string text;  // the line's figures, or why the fit could not be made
  bool failed = false;
  // What was found, as a project keeps it.
  std::optional<SavedLineFit> saved;
};

ProfileWindow::ProfileWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ProfileWindow");
  setWindowTitle("Kestrava: sections of a line");
  resize(1000, 760);
  auto* controls = new QHBoxLayout;
  OpenButton = new QPushButton(QString::fromUtf8("Open soundings…"));
  OpenButton->setToolTip("Several sounding files, or one table with a station and an x column");
  LayersBox = new QSpinBox;
  LayersBox->setRange(1, kMaxLayers);
  LayersBox->setValue(3);
  LayersBox->setToolTip("Layers of every sounding's model");
  LateralEdit = new QLineEdit("20/100");
  LateralEdit->setMaximumWidth(90);
  LateralEdit->setToolTip("How much neighbouring models may differ: PCT/DIST (20/100: 20 % per 100 m), or none");
  FitButton = new QPushButton("Fit line");
  SmoothBox = new QCheckBox("Smooth section");
  SmoothBox->setToolTip("Each sounding's smooth model (many thin layers, as smooth as its data allow) as a third "
                        "section: what the data say without choosing a layer count");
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
  controls->addWidget(ExportButton);
  controls->addStretch();
  view_ = new SectionView(picture_, this);
  status_ = new QLabel;
  status_->setObjectName("ProfileStatus");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);

  ConnectCommand(OpenButton, &QPushButton::clicked, this, [this] {
    const QStringList paths = QFileDialog::getOpenFileNames(this, "Open the soundings of a line", lastDirectory_, kLineOpenFilter);
    if (paths.isEmpty()) return;
    lastDirectory_ = QFileInfo(paths.front()).absolutePath();
    OpenFiles(paths);
  });
  ConnectCommand(FitButton, &QPushButton::clicked, this, [this] { Fit(); });
  ConnectCommand(SmoothBox, &QCheckBox::toggled, this, [this] { ShowSmooth(); });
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
  if (watcher_) watcher_->waitForFinished();
  if (smoothWatcher_) smoothWatcher_->waitForFinished();
}

QString ProfileWindow::StatusText() const { return status_->text(); }

void ProfileWindow::ShowStatus(const QString& text, bool failure) {
  status_->setStyleSheet(failure ? "color: #b00000" : "");
  status_->setText(text);
}

bool ProfileWindow::Fitting() const { return fitPending_; }

bool ProfileWindow::Smoothing() const { return smoothPending_; }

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
  // A fit still running belongs to the line before; one of this line may be
  // running too, and delivers nothing now.
  ++generation_;
  keep_ = std::move(keep);
  picture_.line = std::move(line);
  picture_.models.clear();
  picture_.smooth.clear();
  picture_.smoothDepths.clear();
  picture_.fit.clear();
  fileNames_ = source;
  picture_.source = source;
  picture_.title = fileNames_ + ", " + std::to_string(picture_.line.Count()) + " soundings";
  FitButton->setEnabled(true);
  ExportButton->setEnabled(true);
  ShowStatus(QString::fromStdString(picture_.title + " read"));
  const std::size_t count = picture_.line.stations.size();
  // What a project kept of this line shows as it was found; the line is
  // fitted only where nothing was kept.
  if (saved.smooth && saved.smooth->models.size() == count)
    for (std::size_t s = 0; s < count; ++s) {
      const LineStation& station = picture_.line.stations[s];
      picture_.smooth.push_back({station.distance, station.elevation, saved.smooth->models[s]});
    }
  if (saved.fit && saved.fit->result.soundings.size() == count) {
    const SavedLineFit& fit = *saved.fit;
    LayersBox->setValue(fit.layers);
    LateralEdit->setText(fit.constraint ? QString::fromStdString(FormatReadable(100 * fit.constraint->variation, 6) +
                                                                 "/" + FormatReadable(fit.constraint->distance, 6))
                                        : QString("none"));
    for (std::size_t s = 0; s < count; ++s) {
      const LineStation& station = picture_.line.stations[s];
      picture_.models.push_back({station.distance, station.elevation, fit.result.soundings[s].fit.model});
    }
    const std::string text = LineFitText(fit.layers, fit.constraint, fit.result);
    const std::size_t bar = text.find('|');
    picture_.fit = text.substr(0, bar);
    ShowStatus(QString::fromStdString(picture_.title + ": " + text.substr(bar + 1)));
  } else {
    Fit();
  }
  view_->update();
  ShowSmooth();
}

void ProfileWindow::ShowSmooth() {
  picture_.choice = SmoothBox->isChecked() ? SectionChoice::All : SectionChoice::Both;
  view_->update();
  if (!SmoothBox->isChecked() || !picture_.smooth.empty() || picture_.line.stations.empty() || Smoothing()) return;
  std::vector<DataView> soundings;
  for (const LineStation& station : picture_.line.stations) soundings.push_back(StationView(station));
  const int generation = generation_;
  // A watcher that ended is let go only once its own signal has been handled.
  if (smoothWatcher_) smoothWatcher_.release()->deleteLater();
  smoothWatcher_ = std::make_unique<QFutureWatcher<SmoothOutcome>>();
  smoothPending_ = true;
  connect(smoothWatcher_.get(), &QFutureWatcher<SmoothOutcome>::finished, this, [this, generation] {
    smoothPending_ = false;
    if (generation == generation_) {
      SmoothEnded();
    } else {
      ShowSmooth();  // the line changed while the models before it were found
    }
  });
  // The fit's own status says more while it runs.
  if (!Fitting()) {
    statusBeforeSmooth_ = status_->text();
    ShowStatus(QString::fromUtf8(kFindingSmooth));
  }
  smoothWatcher_->setFuture(QtConcurrent::run([soundings = std::move(soundings)] {
    SmoothOutcome outcome;
    try {
      // The points in use as each station's page decided them, and how deep
      // they see: the section is blank below.
      for (const DataView& view : soundings) {
        const SmoothModel smooth = SmoothModelOf(view);
        outcome.models.push_back(smooth.model);
        outcome.depths.push_back(smooth.depthOfInvestigation
                                     ? std::optional<double>(smooth.depthOfInvestigation->depth)
                                     : std::nullopt);
      }
    } catch (const std::exception& error) {
      outcome.models.clear();
      outcome.depths.clear();
      outcome.failure = error.what();
    }
    return outcome;
  }));
}

void ProfileWindow::SmoothEnded() {
  const SmoothOutcome outcome = smoothWatcher_->result();
  if (!outcome.failure.empty()) {
    ShowStatus(QString::fromStdString("smooth models: " + outcome.failure), true);
    return;
  }
  picture_.smooth.clear();
  picture_.smoothDepths = outcome.depths;
  for (std::size_t s = 0; s < outcome.models.size(); ++s) {
    const LineStation& station = picture_.line.stations[s];
    picture_.smooth.push_back({station.distance, station.elevation, outcome.models[s]});
  }
  if (keep_) keep_({std::nullopt, SavedLineSmooth{outcome.models, {}}});
  // The section shows they were found; the line's figures come back.
  if (status_->text() == QString::fromUtf8(kFindingSmooth)) ShowStatus(statusBeforeSmooth_);
  view_->update();
}

void ProfileWindow::Fit() {
  if (picture_.line.stations.empty() || Fitting()) return;
  std::optional<LateralConstraint> constraint;
  const std::string lateral = LateralEdit->text().trimmed().toStdString();
  if (lateral != "none") {
    const std::size_t slash = lateral.find('/');
    const std::optional<double> percent = TextToNumber(lateral.substr(0, slash));
    const std::optional<double> distance =
        slash == std::string::npos ? std::nullopt : TextToNumber(lateral.substr(slash + 1));
    if (!percent || !distance || *percent <= 0 || *distance <= 0) {
      ShowStatus(QString::fromStdString("lateral: '" + lateral + "' is not PCT/DIST (both above 0) or none"), true);
      return;
    }
    constraint = LateralConstraint{*percent / 100, *distance};
  }
  const int layers = LayersBox->value();
  const std::vector<LineSounding> soundings = LineSoundings(picture_.line);
  std::vector<std::string> names;
  for (const LineStation& station : picture_.line.stations) names.push_back(station.name);
  const int generation = generation_;
  watcher_ = std::make_unique<QFutureWatcher<std::shared_ptr<FitOutcome>>>();
  fitPending_ = true;
  connect(watcher_.get(), &QFutureWatcher<std::shared_ptr<FitOutcome>>::finished, this, [this, generation] {
    fitPending_ = false;
    if (generation == generation_) FitEnded();
  });
  FitButton->setEnabled(false);
  ShowStatus(QString::fromUtf8("Fitting the line…"));
  watcher_->setFuture(QtConcurrent::run([soundings, names, layers, constraint] {
    auto outcome = std::make_shared<FitOutcome>();
    int refused = -1;
    try {
      const std::vector<FitResult> independent = IndependentFits(soundings, layers, {}, &refused);
      LateralOptions options;
      options.constraint = constraint;
      const LateralResult result = FitLateral(soundings, independent, options);
      for (const LateralSoundingResult& sounding : result.soundings) outcome->models.push_back(sounding.fit.model);
      outcome->text = LineFitText(layers, constraint, result);
      outcome->saved = SavedLineFit{layers, constraint, result, {}};
    } catch (const FitRefused& refusal) {
      outcome->failed = true;
      outcome->text = (refused >= 0 ? "sounding " + names[static_cast<std::size_t>(refused)] + ": " : std::string()) +
                      refusal.what();
    } catch (const std::exception& error) {
      outcome->failed = true;
      outcome->text = error.what();
    }
    return outcome;
  }));
}

void ProfileWindow::FitEnded() {
  FitButton->setEnabled(true);
  const std::shared_ptr<FitOutcome> outcome = watcher_->result();
  if (outcome->failed) {
    ShowStatus(QString::fromStdString(outcome->text), true);
    return;
  }
  picture_.models.clear();
  for (std::size_t s = 0; s < outcome->models.size(); ++s) {
    const LineStation& station = picture_.line.stations[s];
    picture_.models.push_back({station.distance, station.elevation, outcome->models[s]});
  }
  const std::size_t bar = outcome->text.find('|');
  picture_.fit = outcome->text.substr(0, bar);
  ShowStatus(QString::fromStdString(picture_.title + ": " + outcome->text.substr(bar + 1)));
  view_->update();
  if (keep_ && outcome->saved) keep_({outcome->saved, std::nullopt});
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
