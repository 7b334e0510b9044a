// Files in the window: Open (a sounding file or a project, by button, Ctrl+O
// or by dropping it on the window), Save of a project, and the exports: the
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
#include <exception>

#include "app/command_binding.h"
#include "app/main_window.h"
#include "app/plot_picture.h"
#include "app/station_dialog.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"
#include "data/data_text.h"
#include "data/sounding_file.h"
#include "files/project_file.h"
#include "inversion/data_error.h"
#include "report/csv_export.h"
#include "report/report_page.h"
#include "safe_io/atomic_file.h"
#include "safe_io/input_file.h"

namespace kestrava {

namespace {

constexpr char kOpenFilter[] =
    "Soundings and projects (*.csv *.tsv *.txt *.dat *.kestrava);;Kestrava projects (*.kestrava);;"
    "Sounding tables and data texts (*.csv *.tsv *.txt *.dat);;All files (*)";
constexpr char kProjectFilter[] = "Kestrava projects (*.kestrava)";
constexpr char kPngFilter[] = "PNG pictures (*.png)";
constexpr char kCsvFilter[] = "CSV tables (*.csv)";
constexpr char kPdfFilter[] = "PDF documents (*.pdf)";

std::string FileName(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

// The first local file among what is dragged, if any.
QString DraggedFile(const QMimeData* mime) {
  if (mime == nullptr) return {};
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

std::string PointsText(int count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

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
  ExportButton = new QPushButton("Export", TabSheet2);
  ExportButton->setObjectName("ExportButton");
  ExportButton->setGeometry(480, 200, 118, 25);
  ExportButton->setToolTip("The curve plot as a picture, the data and the model as tables, the report as PDF");
  ExportMenu = new QMenu(ExportButton);
  ExportButton->setMenu(ExportMenu);

  const auto command = [this](QAction* action, std::function<void()> handler) {
    ConnectCommand(action, &QAction::triggered, this, std::move(handler));
    return action;
  };
  // An item of the menu: asks where, then writes there.
  const auto item = [this, &command](const char* text, const char* caption, const char* filter, const char* suffix,
                                     const char* name, std::function<bool(const QString&)> write) {
    return command(ExportMenu->addAction(QString::fromUtf8(text)), [=, this] {
      const QString path = AskSavePath(caption, filter, suffix, QString::fromStdString(DataName()) + name);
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
  // After the page's own controls.
  setTabOrder(Button6, OpenButton);
  setTabOrder(OpenButton, SaveButton);
  setTabOrder(SaveButton, ExportButton);
  setTabOrder(ExportButton, Memo2);
}

std::string TForm1::DataName() const {
  return sourceFile_.empty() ? "sounding"
                             : QFileInfo(QString::fromStdString(sourceFile_)).completeBaseName().toStdString();
}

// ---------------------------------------------------------------------------
// Open.

void TForm1::OpenClick() {
  // Before Agree the pages cannot be reached, and neither can their commands.
  if (!PageControl1->isEnabled()) return;
  const QString path = QFileDialog::getOpenFileName(this, "Open a sounding or a project", lastDirectory_, kOpenFilter);
  if (path.isEmpty()) return;
  lastDirectory_ = QFileInfo(path).absolutePath();
  OpenFile(path);
}

bool TForm1::OpenFile(const QString& path, bool dropped) {
  const std::string name = FileName(path);
  const bool unseen = dropped || PageControl1->currentWidget() != TabSheet2;
  const SoundingInput input = ReadSoundingInput(QFile::encodeName(path).toStdString());
  if (input.refusal) {
    ReportFileProblem(name + ": " + *input.refusal, unseen);
    return false;
  }
  const std::string_view contents(input.text);
  if (path.endsWith(QString(".") + kProjectSuffix, Qt::CaseInsensitive) || LooksLikeProject(contents)) {
    std::variant<Project, std::string> parsed = ParseProjectFile(contents);
    if (const std::string* refusal = std::get_if<std::string>(&parsed)) {
      ReportFileProblem(name + ": " + *refusal, unseen);
      return false;
    }
    RestoreProject(std::get<Project>(parsed));
  } else {
    SoundingFileParse parsed = ParseSoundingFile(contents);
    if (parsed.refusal) {
      ReportFileProblem(name + ", " + parsed.refusal->Text(), unseen);
      return false;
    }
    ShowNewData(std::move(parsed.data));
    sourceFile_ = name;
  }
  StatusPort().SetStatusText(" Opened " + name + ": " + PointsText(soundingData_.Count()));
  return true;
}

// The data set and its text change together, the plot follows, and what was
// computed from the data before goes.
void TForm1::ShowNewData(TSoundingData data) {
  soundingData_ = std::move(data);
  DataMemoPort().SetLines(FormatDataText(soundingData_));
  PlotPort().ClearData(kMeasuredLayer);
  PlotPort().ClearData(kCalculatedLayer);
  PlotMeasuredPoints(soundingData_, PlotPort());
  Interpretation->DataChanged();
}

void TForm1::RestoreProject(const Project& project) {
  layerCountControl_->SetLayerCount(project.layerTable.layerCount);
  for (int row = 1; row <= project.layerTable.layerCount; ++row) {
    StringGrid1->SetCells(1, row, project.layerTable.resistivity[static_cast<std::size_t>(row - 1)]);
    StringGrid1->SetCells(2, row, project.layerTable.thickness[static_cast<std::size_t>(row - 1)]);
  }
  layerModel_ = project.layerModel;
  ShowNewData(project.data);
  // Calculated values come from Calculate: they are shown as it shows them.
  bool calculated = false;
  for (int point = 1; point <= soundingData_.Count(); ++point)
    calculated = calculated || soundingData_.Calculated(point) != 0;
  for (int point = 1; calculated && point <= soundingData_.Count(); ++point)
    PlotPort().AddXY(soundingData_.AB2(point), soundingData_.Calculated(point), kCalculatedColor, kCalculatedLayer);
  Interpretation->Restore(project.parameters, project.equivalenceTolerancePercent, project.dataErrorPercent,
                          project.fit);
  sourceFile_ = project.sourceFile;
}

// ---------------------------------------------------------------------------
// Save and export.

Project TForm1::CurrentProject() const {
  Project project;
  project.sourceFile = sourceFile_;
  project.data = soundingData_;
  const int n = StringGrid1->RowCount() - 1;
  project.layerTable.layerCount = n;
  for (int row = 1; row <= n; ++row) {
    project.layerTable.resistivity.push_back(StringGrid1->Cells(1, row));
    project.layerTable.thickness.push_back(StringGrid1->Cells(2, row));
  }
  project.layerModel = layerModel_;
  project.parameters = Interpretation->SavedRows();
  project.equivalenceTolerancePercent = Interpretation->TolerancePercent();
  project.dataErrorPercent = Interpretation->DataErrorPercent();
  project.fit = Interpretation->ShownFit();
  return project;
}

// The last fit where there is one, else the model of the last Calculate.
ReportSubject TForm1::CurrentReportSubject() const {
  ReportSubject subject;
  subject.data = soundingData_;
  subject.fileName = sourceFile_.empty() ? "the data text of the window" : sourceFile_;
  if (const std::optional<SavedFit> fit = Interpretation->ShownFit()) {
    subject.source = ModelSource::LastFit;
    subject.model = fit->result.model;
    subject.fit = fit->result;
    subject.ranges = fit->ranges;
    subject.products = fit->products;
    subject.rangeTolerance = fit->rangeTolerance;
    // The station may have been named since the fit: only the points count.
    TSoundingData fitted = fit->request.data;
    fitted.SetStation(soundingData_.Station());
    if (fitted.HasErrors() && fitted.Count() == soundingData_.Count() && fitted.ErrorPercent(1) > 0 &&
        WithErrorPercent(soundingData_, fitted.ErrorPercent(1)) == fitted)
      subject.dataErrorPercent = fitted.ErrorPercent(1);
  } else {
    subject.source = ModelSource::LastCalculate;
    subject.model = layerModel_;
  }
  subject.date = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
  return subject;
}

void TForm1::SaveClick() {
  const QString path =
      AskSavePath("Save the project", kProjectFilter, kProjectSuffix, QString::fromStdString(DataName()));
  if (!path.isEmpty()) SaveProject(path);
}

bool TForm1::SaveProject(const QString& path) {
  return Export(
      path, [this](const QString& target) { return SaveFileAtomically(target, ProjectFileText(CurrentProject())); });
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
  const QString path = DraggedFile(event->mimeData());
  if (!PageControl1->isEnabled() || path.isEmpty()) return;
  event->acceptProposedAction();
  RunCommand([this, path] { OpenFile(path, true); });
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
