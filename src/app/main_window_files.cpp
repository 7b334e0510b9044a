// Files in the window: Open (a sounding file or a project, by button, Ctrl+O
// or by dropping it on the window; several sounding files at once make a
// project of a line, whose sounding in hand is chosen here), Save of a project, and the exports: the
// curve plot's picture, the data and the model as CSV, the PDF report.

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalBlocker>
#include <exception>

#include "app/command_binding.h"
#include "app/main_window.h"
#include "app/profile_window.h"
#include "app/plot_picture.h"
#include "app/station_dialog.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"
#include "data/data_text.h"
#include "data/sounding_file.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "inversion/data_error.h"
#include "report/csv_export.h"
#include "report/report_page.h"
#include "safe_io/atomic_file.h"
#include "safe_io/input_file.h"

namespace kestrava {

namespace {

constexpr char kOpenFilter[] =
    "Soundings and projects (*.csv *.tsv *.txt *.dat *.xlsx *.ods *.kestrava);;Kestrava projects (*.kestrava);;"
    "Sounding tables and data texts (*.csv *.tsv *.txt *.dat);;Workbooks (*.xlsx *.ods);;All files (*)";
constexpr char kProjectFilter[] = "Kestrava projects (*.kestrava)";
constexpr char kPngFilter[] = "PNG pictures (*.png)";
constexpr char kCsvFilter[] = "CSV tables (*.csv)";
constexpr char kPdfFilter[] = "PDF documents (*.pdf)";

std::string FileName(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

// The local files among what is dragged.
QStringList DraggedFiles(const QMimeData* mime) {
  QStringList files;
  if (mime == nullptr) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile());
  return files;
}

QString DraggedFile(const QMimeData* mime) {
  const QStringList files = DraggedFiles(mime);
  return files.isEmpty() ? QString() : files.front();
}

}  // namespace

void TForm1::CreateFileControls() {
  OpenButton = new QPushButton(QString::fromUtf8("Open…"), TabSheet2);
  OpenButton->setObjectName("OpenButton");
  OpenButton->setGeometry(480, 54, 118, 25);
  OpenButton->setToolTip("Open a sounding file or a Kestrava project (Ctrl+O), or drop it on the window");
  SaveButton = new QPushButton(QString::fromUtf8("Save…"), TabSheet2);
  SaveButton->setObjectName("SaveButton");
  SaveButton->setGeometry(356, 200, 118, 25);
  SaveButton->setToolTip("Save the data, the layer model and the interpretation as a project (Ctrl+S)");
  // The exports and the report are of the sounding in hand, whichever page
  // shows it: the button stands in the free end of the tab row, on every
  // page, where no page's own controls have to move for it.
  ExportButton = new QPushButton("Export", PageControl1);
  ExportButton->setObjectName("ExportButton");
  ExportButton->setToolTip("The curve plot as a picture, the data and the model as tables, the report as PDF");
  ExportMenu = new QMenu(ExportButton);
  ExportButton->setMenu(ExportMenu);
  PageControl1->setCornerWidget(ExportButton, Qt::TopRightCorner);
  // In the free band between Save and Show example, so the page's own
  // controls stay where they are; hidden for a project of one sounding.
  SoundingLabel = new QLabel("Sounding:", TabSheet2);
  SoundingLabel->setObjectName("SoundingLabel");
  SoundingLabel->setGeometry(356, 252, 70, 25);
  SoundingBox = new QComboBox(TabSheet2);
  SoundingBox->setObjectName("SoundingBox");
  SoundingBox->setGeometry(430, 252, 168, 25);
  SoundingBox->setToolTip("The sounding of the project shown and interpreted; each keeps its own work");
  SoundingBox->setAccessibleName("Sounding");
  SoundingLabel->setBuddy(SoundingBox);
  SoundingLabel->hide();
  SoundingBox->hide();
  QObject::connect(SoundingBox, &QComboBox::activated, this,
                   [this](int index) { RunCommand([this, index] { SelectSounding(index); }); });

  const auto command = [this](QAction* action, std::function<void()> handler) {
    ConnectCommand(action, &QAction::triggered, this, std::move(handler));
    return action;
  };
  // An item of the menu: asks where, then writes there.
  const auto item = [this, &command](const char* text, const char* caption, const char* filter, const char* suffix,
                                     const char* name, std::function<bool(const QString&)> write) {
    return command(ExportMenu->addAction(QString::fromUtf8(text)), [=, this] {
      // The soundings of a line may share one file: each exports under its own name.
      const std::string base = document_.SoundingCount() > 1
                                   ? document_.SoundingNames()[document_.SelectedSounding()]
                                   : DataName();
      const QString path = AskSavePath(caption, filter, suffix, QString::fromStdString(base) + name);
      if (!path.isEmpty()) write(path);
    });
  };
  item("Curve plot as PNG…", "Export the curve plot", kPngFilter, "png", "-curve",
       [this](const QString& path) { return ExportCurvePicture(path, 1); });
  item("Curve plot as PNG, twice the size…", "Export the curve plot", kPngFilter, "png", "-curve@2x",
       [this](const QString& path) { return ExportCurvePicture(path, 2); });
  item("Data and calculated values as CSV…", "Export the data", kCsvFilter, "csv", "-data",
       [this](const QString& path) { return ExportDataCsv(path); });
  item("Model as CSV…", "Export the model", kCsvFilter, "csv", "-model",
       [this](const QString& path) { return ExportModelCsv(path); });
  QAction* report = item("Report as PDF…", "Export the report", kPdfFilter, "pdf", "-report",
                         [this](const QString& path) { return ExportReport(path); });
  report->setShortcut(QKeySequence::Print);
  AddProfileViewCommand(this, ExportMenu, [this]() -> std::optional<ProjectLine> {
    if (document_.SoundingCount() < 2) return std::nullopt;
    const Project project = CurrentProject();
    try {
      // What the view finds for the line is kept with the project, while
      // its soundings keep the data it was found for.
      SoundingLine line = LineOfProject(project, 100);
      std::vector<std::size_t> indices = ProjectIndices(project, line);
      auto keep = [this, generation = document_.LineGeneration(), indices](const LineResults& inLineOrder) {
        const LineResults found = LineResultsInProjectOrder(inLineOrder, indices);
        bool kept = false;
        if (found.fit)
          kept = document_.SetLineFit(generation, found.fit->layers, found.fit->constraint, found.fit->result);
        if (found.smooth) kept = document_.SetLineSmooth(generation, found.smooth->models) || kept;
        if (kept) DocumentChanged();
      };
      LineResults saved = LineResultsInLineOrder({project.lineFit, project.lineSmooth}, indices);
      return ProjectLine{std::move(line), DataName(), std::move(saved), std::move(keep)};
    } catch (const LineRefused& refused) {
      ReportFileProblem(std::string("The project's soundings make no line: ") + refused.what(), true);
      return std::nullopt;
    }
  });
  AddStationDetailsCommand(*this, *ExportMenu);

  // The shortcuts work on every page, so they belong to the window.
  auto* open = new QAction(this);
  open->setShortcut(QKeySequence::Open);
  auto* save = new QAction(this);
  save->setShortcut(QKeySequence::Save);
  addActions({open, save, report});
  command(open, [this] { OpenClick(); });
  command(save, [this] { SaveClick(); });
  ConnectCommand(OpenButton, &QPushButton::clicked, this, [this] { OpenClick(); });
  ConnectCommand(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });

  setAcceptDrops(true);
  // The data text takes dropped text itself; a dropped file is opened there too.
  Memo1->viewport()->installEventFilter(this);
}

std::string TForm1::DataName() const {
  const std::string& source = document_.SourceFile();
  return source.empty() ? "sounding" : QFileInfo(QString::fromStdString(source)).completeBaseName().toStdString();
}

// ---------------------------------------------------------------------------
// Open.

void TForm1::OpenClick() {
  // Before Agree the pages cannot be reached, and neither can their commands.
  if (!PageControl1->isEnabled()) return;
  const QStringList paths =
      QFileDialog::getOpenFileNames(this, "Open a sounding, a project, or the soundings of a line", lastDirectory_,
                                    kOpenFilter);
  if (paths.isEmpty()) return;
  lastDirectory_ = QFileInfo(paths.front()).absolutePath();
  OpenFiles(paths);
}

bool TForm1::OpenFiles(const QStringList& paths, bool dropped) {
  if (paths.size() == 1) return OpenFile(paths.front(), dropped);
  if (paths.isEmpty() || !MaybeSave()) return false;
  const bool unseen = dropped || PageControl1->currentWidget() != TabSheet2;
  std::vector<OpenedFile> files;
  for (const QString& path : paths) {
    const SoundingBytes input = ReadSoundingText(QFile::encodeName(path).toStdString());
    if (input.refusal) {
      ReportFileProblem(FileName(path) + ": " + *input.refusal, unseen);
      return false;
    }
    files.push_back({path.toStdString(), input.text});
  }
  DocumentView view{DataMemoPort(), PlotPort(), LayerTablePort(), *layerCountControl_};
  drawing_ = true;
  const std::variant<OpenedAs, std::string> opened = document_.OpenLine(files, view);
  drawing_ = false;
  if (const std::string* refusal = std::get_if<std::string>(&opened)) {
    ReportFileProblem(*refusal, unseen);
    return false;
  }
  Interpretation->DataChanged();
  StatusPort().SetStatusText(" Opened " + std::to_string(paths.size()) + " files: " +
                             std::to_string(document_.SoundingCount()) + " soundings; " +
                             document_.SoundingNames()[document_.SelectedSounding()] + ", " +
                             PointsText(document_.Data().Count()) + kFreshInterpretationText);
  DocumentChanged();
  return true;
}

bool TForm1::SelectSounding(int index) {
  if (index < 0) return false;
  DocumentView view{DataMemoPort(), PlotPort(), LayerTablePort(), *layerCountControl_};
  drawing_ = true;
  const bool selected = document_.SelectSounding(static_cast<std::size_t>(index), view);
  drawing_ = false;
  if (!selected) return false;
  Interpretation->DataChanged();
  StatusPort().SetStatusText(" Sounding " + document_.SoundingNames()[document_.SelectedSounding()] + ": " +
                             PointsText(document_.Data().Count()));
  DocumentChanged();
  return true;
}

void TForm1::ShowSoundings() {
  if (SoundingBox == nullptr) return;
  const std::vector<std::string> names = document_.SoundingNames();
  const bool several = names.size() > 1;
  const QSignalBlocker quiet(SoundingBox);
  SoundingBox->clear();
  if (several)
    for (const std::string& name : names) SoundingBox->addItem(QString::fromStdString(name));
  SoundingBox->setCurrentIndex(several ? static_cast<int>(document_.SelectedSounding()) : -1);
  SoundingBox->setVisible(several);
  SoundingLabel->setVisible(several);
}

bool TForm1::OpenFile(const QString& path, bool dropped) {
  if (!MaybeSave()) return false;
  const std::string name = FileName(path);
  const bool unseen = dropped || PageControl1->currentWidget() != TabSheet2;
  const SoundingBytes input = ReadSoundingText(QFile::encodeName(path).toStdString());
  if (input.refusal) {
    ReportFileProblem(name + ": " + *input.refusal, unseen);
    return false;
  }
  const std::string_view contents(input.text);
  DocumentView view{DataMemoPort(), PlotPort(), LayerTablePort(), *layerCountControl_};
  drawing_ = true;
  std::variant<OpenedAs, std::string> opened = document_.Open(contents, path.toStdString(), view);
  drawing_ = false;
  if (const std::string* refusal = std::get_if<std::string>(&opened)) {
    ReportFileProblem(*refusal, unseen);
    return false;
  }
  Interpretation->DataChanged();
  std::string said = " Opened " + name + ": ";
  if (document_.SoundingCount() > 1)
    said += std::to_string(document_.SoundingCount()) + " soundings; " +
            document_.SoundingNames()[document_.SelectedSounding()] + ", ";
  said += PointsText(document_.Data().Count());
  if (!input.note.empty()) said += " from the " + input.note;
  if (std::get<OpenedAs>(opened) != OpenedAs::Project) said += kFreshInterpretationText;
  StatusPort().SetStatusText(said);
  DocumentChanged();
  return true;
}

void TForm1::ShowNewData(TSoundingData data) {
  document_.NewData(std::move(data));
  DataMemoPort().SetLines(FormatDataText(document_.Data()));
  PlotPort().ClearData(kMeasuredLayer);
  PlotPort().ClearData(kCalculatedLayer);
  PlotMeasuredPoints(document_.Data(), PlotPort());
  Interpretation->DataChanged();
  DocumentChanged();
}

// ---------------------------------------------------------------------------
// Save and export.

ReportSubject TForm1::CurrentReportSubject() const {
  return document_.ReportContents(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString());
}

bool TForm1::MaybeSave() {
  if (!document_.NeedsSaving()) return true;
  const QString text = document_.Modified() ? "The sounding has changed since it was opened or saved. Save it first?"
                                            : "The interpretation's results have not been saved. Save them first?";
  const QMessageBox::StandardButton answer =
      saveQuestion_ ? saveQuestion_(text)
                    : QMessageBox::warning(this, "Kestrava", text,
                                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                           QMessageBox::Save);
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  // A project opened or saved before is saved in its place; anything else
  // needs a name first.
  // Named as a project, that is: the contents of a file opened as a sounding
  // are not what this save writes.
  const QString file = QString::fromStdString(document_.FilePath());
  if (IsProjectFile(document_.FilePath(), {})) return SaveProject(file);
  const QString path =
      AskSavePath("Save the project", kProjectFilter, kProjectSuffix, QString::fromStdString(DataName()));
  return !path.isEmpty() && SaveProject(path);
}

void TForm1::SaveClick() {
  const QString path =
      AskSavePath("Save the project", kProjectFilter, kProjectSuffix, QString::fromStdString(DataName()));
  if (!path.isEmpty()) SaveProject(path);
}

bool TForm1::SaveProject(const QString& path) {
  const bool saved = Export(
      path, [this](const QString& target) { return SaveFileAtomically(target, ProjectFileText(CurrentProject())); });
  if (saved) document_.MarkSaved(path.toStdString());
  DocumentChanged();
  return saved;
}

bool TForm1::ExportCurvePicture(const QString& path, int scale) {
  return Export(path, [this, scale](const QString& target) {
    const QImage picture = PlotPicture(PlotPanel(), scale);
    return SaveFileAtomically(target, [&picture](QIODevice& device) { return picture.save(&device, "PNG"); });
  });
}

bool TForm1::ExportDataCsv(const QString& path) {
  return Export(path,
                [this](const QString& target) { return SaveFileAtomically(target, DataCsv(CurrentReportSubject())); });
}

bool TForm1::ExportModelCsv(const QString& path) {
  return Export(path,
                [this](const QString& target) { return SaveFileAtomically(target, ModelCsv(CurrentReportSubject())); });
}

bool TForm1::ExportReport(const QString& path) {
  return Export(path, [this](const QString& target) {
    const ReportSubject subject = CurrentReportSubject();
    std::string failure;
    const std::string saved = SaveFileAtomically(target, [&](QIODevice& device) {
      failure = WriteReportPdf(device, subject);
      return failure.empty();
    });
    return failure.empty() ? saved : failure;
  });
}

// Runs write, which returns why it failed or nothing; a model that cannot be
// computed for these data fails the export the same way. A failure is also
// shown in a box: whoever saves expects the file to be there.
bool TForm1::Export(const QString& path, const std::function<std::string(const QString&)>& write) {
  const std::string name = FileName(path);
  std::string failure;
  try {
    failure = write(path);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    ReportFileProblem("Cannot save " + name + ": " + failure, true);
    return false;
  }
  StatusPort().SetStatusText(" Saved " + name);
  return true;
}

QString TForm1::AskSavePath(const QString& caption, const QString& filter, const QString& suffix, const QString& name) {
  // Before Agree the pages cannot be reached, and neither can their commands.
  if (!PageControl1->isEnabled()) return {};
  if (savePathQuestion_) return savePathQuestion_(caption, filter, suffix, name);
  QFileDialog dialog(this, caption, QDir(lastDirectory_).filePath(name + "." + suffix), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().front();
  lastDirectory_ = QFileInfo(path).absolutePath();
  return path;
}

void TForm1::ReportFileProblem(const std::string& message, bool alsoInBox) {
  StatusPort().SetStatusText(" " + message);
  if (!alsoInBox) return;
  // Not modal to the program: the window stays usable, and nothing waits
  // for the box to close.
  auto* box = new QMessageBox(QMessageBox::Warning, "Kestrava", QString::fromStdString(message), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// ---------------------------------------------------------------------------
// Drag and drop.

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (PageControl1->isEnabled() && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = DraggedFiles(event->mimeData());
  if (!PageControl1->isEnabled() || paths.isEmpty()) return;
  event->acceptProposedAction();
  RunCommand([this, paths] { OpenFiles(paths, true); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const bool dragEvent = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
  if (watched == Memo1->viewport() && (dragEvent || event->type() == QEvent::Drop)) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (!DraggedFile(drop->mimeData()).isEmpty()) {
      if (event->type() == QEvent::Drop)
        dropEvent(drop);
      else if (PageControl1->isEnabled())
        drop->acceptProposedAction();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestrava
