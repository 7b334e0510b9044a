#pragma once
// The program's one window, Form1. The constructor builds the controls with
// their layout values (main_window_layout.cpp) and then runs FormCreate,
// which completes the window at run time; everything after that happens in
// the event handlers, each run through RunCommand (error_reporting.h).

#include "app/control_ports.h"
#include "app/interpretation_page.h"
#include "app/plot_setup.h"
#include "data/sounding_data.h"
#include "document/sounding_document.h"
#include "files/project.h"
#include "lcl/custom_panel.h"
#include "lcl/font.h"
#include "lcl/label.h"
#include "lcl/memo.h"
#include "lcl/page_control.h"
#include "lcl/status_bar.h"
#include "lcl/string_grid.h"
#include "model/layer_model.h"
#include "plotpanel/plot_panel.h"
#include "report/report_subject.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrava {

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The client area is a fixed 760 x 419 with StatusBar1 along its bottom;
  // ClientArea is the rest above it, which PageControl1 and Panel2 fill.
  static constexpr int kClientWidth = 760;
  static constexpr int kClientHeight = 419;
  static constexpr int kStatusBarHeight = 28;

  // The controls, named as in the layout; the window owns them. Later
  // siblings lie above earlier ones.
  QWidget* ClientArea = nullptr;
  lcl::TPageControl* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "DC Resistivity Curve"
  lcl::TLabel* Label1 = nullptr;
  lcl::TLabel* Label2 = nullptr;
  lcl::TLabel* Label3 = nullptr;
  lcl::TLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;  // Calculate
  lcl::TStringGrid* StringGrid1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton* Button5 = nullptr;  // Exit
  QWidget* TabSheet2 = nullptr;    // "Tabulated values"
  lcl::TLabel* Label6 = nullptr;
  lcl::TLabel* Label7 = nullptr;
  lcl::TLabel* Label5 = nullptr;
  lcl::TMemo* Memo1 = nullptr;     // the sounding data text
  QPushButton* Button2 = nullptr;  // Load
  QPushButton* Button6 = nullptr;  // Show example
  // Files, after the data page's own controls (main_window_files.cpp).
  QPushButton* OpenButton = nullptr;    // "Open…", beside Load; Ctrl+O
  QPushButton* SaveButton = nullptr;    // "Save…" a project; Ctrl+S
  // "Export", with ExportMenu: in the tab row, so it is there on every page.
  QPushButton* ExportButton = nullptr;
  QMenu* ExportMenu = nullptr;
  // The project's soundings, to choose the one in hand; shown only while
  // the project holds more than one.
  QLabel* SoundingLabel = nullptr;
  QComboBox* SoundingBox = nullptr;
  QWidget* TabSheet3 = nullptr;    // "Interpretation"
  std::unique_ptr<InterpretationPage> Interpretation;  // its controls and commands
  lcl::TStatusBar* StatusBar1 = nullptr;
  lcl::TCustomPanel* Panel2 = nullptr;  // the disclaimer
  QLabel* Image1 = nullptr;
  lcl::TMemo* Memo2 = nullptr;
  QPushButton* Button3 = nullptr;  // Agree
  QPushButton* Button4 = nullptr;  // Decline

  // The window's font, which every control without a font of its own takes.
  lcl::TFont& Font() { return font_; }
  std::string Caption() const;
  void SetCaption(const std::string& value);

  // The sounding in hand, which the window draws.
  SoundingDocument& Document() { return document_; }
  const TLayerModel& LayerModel() const { return document_.LayerModel(); }
  const TSoundingData& SoundingData() const { return document_.Data(); }
  const std::string& AuthorNameText() const { return authorNameText_; }
  const std::string& ContactText() const { return contactText_; }

  // The controls as the commands see them: the layer table, the layer count
  // label, the message panel (status panel 1) and the data text (Memo1).
  kestrava::LayerTablePort& LayerTablePort() { return *layerTablePort_; }
  kestrava::LayerCountPort& LayerCountPort() { return *layerCountPort_; }
  kestrava::StatusPort& StatusPort() { return *statusPort_; }
  MemoPort& DataMemoPort() { return *dataMemoPort_; }
  // The plot on TabSheet1, made by FormCreate: layer 1 measured (red), layer 2
  // calculated (blue); and its point layers as the commands see them.
  TPlotPanel& PlotPanel() { return *plotPanel_; }
  kestrava::PlotPort& PlotPort() { return *plotPort_; }

  // Event handlers. Controls reach them through RunCommand only.
  void FormCreate();
  void Button1Click();  // Calculate
  void Button2Click();  // Load
  void Button3Click();  // Agree
  void Button4Click();  // Decline
  void Button5Click();  // Exit
  void Button6Click();  // Show example
  void TrackBar1Click();

  // Files. The clicks ask for a path with Qt's file dialog and hand it on;
  // the rest work on a given path, say in status panel 1 what they did or
  // why they could not, and return whether they succeeded. A file is
  // written whole or not at all: a failed save leaves the file before it.
  void OpenClick();
  void SaveClick();
  // Opens a sounding file (a data text or a table) or a project. A dropped
  // file, or one opened while another page is shown, is also refused in a
  // message box: the user is not looking at the data.
  // Work not saved is offered for saving first (MaybeSave).
  bool OpenFile(const QString& path, bool dropped = false);
  // Several files at once (Open's multiple selection, a drop of several):
  // their soundings become a project of a line (SoundingDocument::OpenLine);
  // one path is OpenFile.
  bool OpenFiles(const QStringList& paths, bool dropped = false);
  // Makes the project's sounding `index` the one in hand: the data page,
  // the curve, the layer table and the Interpretation page show it, and the
  // report and the exports are of it. A job running for the one before is
  // let go. False for an index outside the project.
  bool SelectSounding(int index);
  // A data set from elsewhere becomes the one in memory, as Load makes it:
  // drawn, and what was found for the one before gone.
  void ShowNewData(TSoundingData data);
  bool SaveProject(const QString& path);
  // The curve plot's picture at scale 1 or 2 (plot_picture.h).
  bool ExportCurvePicture(const QString& path, int scale);
  bool ExportDataCsv(const QString& path);
  bool ExportModelCsv(const QString& path);
  bool ExportReport(const QString& path);
  // What a project file or a report holds of the window now.
  Project CurrentProject() const { return document_.ToProject(); }
  ReportSubject CurrentReportSubject() const;

  // Before the sounding in hand goes (Exit, the close box, Open of another
  // file, a drop): where it holds work not saved, asks whether to save it
  // first. True when the caller may go on: saved, discarded, or nothing to
  // lose; false when the user cancelled or the save failed.
  bool MaybeSave();
  // The question MaybeSave asks (Save, Discard or Cancel), and where a save
  // goes that has no project file yet; tests answer them in place of the
  // dialogs.
  using SaveQuestion = std::function<QMessageBox::StandardButton(const QString& text)>;
  using SavePathQuestion = std::function<QString(const QString& caption, const QString& filter,
                                                 const QString& suffix, const QString& name)>;
  void SetSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }
  void SetSavePathQuestion(SavePathQuestion question) { savePathQuestion_ = std::move(question); }
  // After every change: the title shows the file and whether it holds work
  // not saved.
  void DocumentChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A fit still running on the Interpretation page ends with the window.
  void closeEvent(QCloseEvent* event) override;
  // A file dropped anywhere on the window is opened, once the disclaimer is
  // accepted.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The layout, in the order of the controls: later siblings lie above.
  void CreateLayout();
  void SetUpFrame();
  void CreateCurvePage();
  void CreateDataPage();
  void CreateInterpretationPage();
  void CreateDisclaimerPanel();
  void SetTabOrder();
  void SetAccessibleNames();
  void ConnectHandlers();
  void Bind(QPushButton* button, void (TForm1::*handler)());
  void FontChanged();
  void PlaceStatusBar();

  // FormCreate's steps.
  void SetClientSize();
  void MakeSignatureTexts();
  void ShowContactInStatusBar();
  void FillClientArea();
  void SetUpLayerTable();
  void InstallDefaultLayerModel();
  void CreatePlotPanel();
  void FillDisclaimerText();

  // Files (main_window_files.cpp).
  void CreateFileControls();
  // The sounding selector as the document holds its soundings now.
  void ShowSoundings();
  // The layer table as typed goes to the document.
  void LayerTableEdited();

  QString AskSavePath(const QString& caption, const QString& filter, const QString& suffix, const QString& name);
  bool Export(const QString& path, const std::function<std::string(const QString&)>& write);
  void ReportFileProblem(const std::string& message, bool alsoInBox);
  std::string DataName() const;

  lcl::TFont font_;
  SoundingDocument document_;
  std::string authorNameText_;
  std::string contactText_;
  // The caption FormCreate sets, which the title keeps while no file is open.
  std::string caption_;
  QString lastDirectory_;
  SaveQuestion saveQuestion_;
  SavePathQuestion savePathQuestion_;
  // While the window draws the document, its controls' changes are not edits.
  bool drawing_ = false;

  // Made once the controls exist.
  std::optional<GridLayerTableAdapter> layerTablePort_;
  std::optional<LabelLayerCountAdapter> layerCountPort_;
  std::optional<StatusBarPanelAdapter> statusPort_;
  std::optional<MemoTextAdapter> dataMemoPort_;
  TPlotPanel* plotPanel_ = nullptr;  // a child of TabSheet1, which owns it
  std::optional<SoundingPlotAdapter> plotPort_;
  // Apply on the Interpretation page sets the layer count as the track bar does.
  class TrackBarLayerCountAdapter final : public LayerCountControlPort {
   public:
    explicit TrackBarLayerCountAdapter(std::function<void(int)> set) : set_(std::move(set)) {}
    void SetLayerCount(int layerCount) override { set_(layerCount); }

   private:
    std::function<void(int)> set_;
  };
  std::optional<TrackBarLayerCountAdapter> layerCountControl_;
};

}  // namespace kestrava
