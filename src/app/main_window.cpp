#include "app/main_window.h"

#include "app/command_binding.h"
#include "commands/example_commands.h"
#include "commands/load_command.h"
#include "commands/calculate_command.h"
#include "app/plot_setup.h"
#include "app/signature.h"
#include "app/window_texts.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QResizeEvent>

namespace kestrava {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  CreateLayout();
  layerTablePort_.emplace(*StringGrid1);
  layerCountPort_.emplace(*Label4);
  statusPort_.emplace(*StatusBar1, 1);
  dataMemoPort_.emplace(*Memo1);
  CreateInterpretationPage();
  ConnectHandlers();
  CreateFileControls();
  SetTabOrder();
  RunCommand([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// The close box, Exit and Decline all come here: work not saved is offered
// for saving, and a fit still running ends with the window.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!MaybeSave()) {
    event->ignore();
    return;
  }
  Interpretation->EndJob();
  QWidget::closeEvent(event);
}

std::string TForm1::Caption() const { return windowTitle().toStdString(); }

void TForm1::SetCaption(const std::string& value) { setWindowTitle(QString::fromStdString(value)); }

void TForm1::FontChanged() { setFont(lcl::ToQFont(font_)); }

void TForm1::Bind(QPushButton* button, void (TForm1::*handler)()) {
  ConnectCommand(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
}

void TForm1::ConnectHandlers() {
  Bind(Button1, &TForm1::Button1Click);
  Bind(Button2, &TForm1::Button2Click);
  Bind(Button3, &TForm1::Button3Click);
  Bind(Button4, &TForm1::Button4Click);
  Bind(Button5, &TForm1::Button5Click);
  Bind(Button6, &TForm1::Button6Click);
  // Any change of position, by mouse or by keyboard, counts as a click.
  ConnectCommand(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Click(); });
  // What the user types into the layer table is the document's.
  ConnectCommand(StringGrid1, &QTableWidget::itemChanged, this, [this] { LayerTableEdited(); });
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceStatusBar();
}

void TForm1::PlaceStatusBar() {
  StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  ClientArea->setGeometry(0, 0, width(), height() - kStatusBarHeight);
}

// ---------------------------------------------------------------------------
// FormCreate: runs once, before the window is first shown.

void TForm1::FormCreate() {
  SetClientSize();
  MakeSignatureTexts();
  ShowContactInStatusBar();
  // The caption is formed before the form's font is named and set after it.
  const std::string caption = MainWindowCaption(kContactAddress);
  font_.SetName("Times new roman");
  SetCaption(caption);
  caption_ = caption;
  // The disclaimer and the pages fill the window; the disclaimer lies on top.
  FillClientArea();
  SetUpLayerTable();
  InstallDefaultLayerModel();
  // The example is the data set in memory and the data text from the start,
  // and its measured points are on the plot as soon as the plot exists. The
  // document starts with it; here it gets its text.
  TSoundingData example;
  InstallExample(example, DataMemoPort());
  CreatePlotPanel();
  PlotExample(PlotPort());
  FillDisclaimerText();
}

void TForm1::SetClientSize() {
  setFixedSize(kClientWidth, kClientHeight);
  // A hidden window gets its resize event only when shown; the status bar
  // and the area above it must have their places now.
  PlaceStatusBar();
}

void TForm1::MakeSignatureTexts() {
  authorNameText_ = kestrava::AuthorNameText();
  contactText_ = kestrava::ContactText();
}

void TForm1::ShowContactInStatusBar() {
  lcl::TStatusPanel& contact = StatusBar1->Panels(0);
  contact.SetWidth(240);
  contact.SetText(contactText_);
}

void TForm1::FillClientArea() {
  Panel2->SetAlign(lcl::alClient);
  PageControl1->SetAlign(lcl::alClient);
  // The disclaimer lies above the pages and hides them. Disabled as well,
  // they cannot be reached by Tab or by assistive tools until Agree.
  PageControl1->setEnabled(false);
}

void TForm1::SetUpLayerTable() {
  lcl::TStringGrid& grid = *StringGrid1;
  grid.Font().SetName("Times New Roman");
  grid.Font().SetSize(9);
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetColWidths(0, 37);
  grid.SetColWidths(1, 86);
  grid.SetColWidths(2, 68);
  grid.resize(196, grid.height());
  const char* const cells[4][3] = {
      {"layer #", "resis., ohm.m", "thknss.,m"},
      {"1", "50", "9"},
      {"2", "10", "45"},
      {"3", "80", kHalfSpaceThicknessText},
  };
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) grid.SetCells(column, row, cells[row][column]);
}

// A new document holds the default model, which Calculate replaces.
void TForm1::InstallDefaultLayerModel() { document_ = SoundingDocument(); }

// TabSheet1 already has its final size here, so the panel's anchors keep the
// distances it will keep for the whole run.
void TForm1::CreatePlotPanel() {
  plotPanel_ = CreateSoundingPlot(TabSheet1);
  plotPort_.emplace(*plotPanel_);
}

void TForm1::FillDisclaimerText() {
  lcl::TMemoLines& lines = Memo2->Lines();
  lines.Clear();
  for (const std::string& line : DisclaimerLines(authorNameText_)) lines.Add(line);
}

// ---------------------------------------------------------------------------
// Event handlers.

// Calculate, Load and Show example are the command logic of model/ and data/
// over the window's ports. A floating-point fault ends Calculate where it
// occurs and reaches RunCommand, which reports it; the work before it stays.
void TForm1::Button1Click() {
  document_.Calculate(LayerCountPort(), LayerTablePort(), StatusPort(), DataMemoPort(), PlotPort());
  DocumentChanged();
}

// What the Interpretation page computed belongs to the data set it was
// computed from: a new data set ends it.
void TForm1::Button2Click() {
  if (!document_.Load(DataMemoPort(), StatusPort(), PlotPort())) return;
  Interpretation->DataChanged();
  DocumentChanged();
}

void TForm1::Button6Click() { RunShowExample(DataMemoPort()); }

void TForm1::Button3Click() {
  PageControl1->setEnabled(true);
  Panel2->SetVisible(false);
}

void TForm1::Button4Click() { close(); }

void TForm1::Button5Click() { close(); }

void TForm1::TrackBar1Click() {
  StringGrid1->SetRowCount(TrackBar1->value() + 1);
  Label4->SetCaption(std::to_string(StringGrid1->RowCount() - 1));
  LayerTableEdited();
}

void TForm1::LayerTableEdited() {
  if (drawing_ || StringGrid1 == nullptr || Label4 == nullptr) return;
  LayerTableTexts texts;
  texts.layerCount = StringGrid1->RowCount() - 1;
  for (int row = 1; row <= texts.layerCount; ++row) {
    texts.resistivity.push_back(StringGrid1->Cells(1, row));
    texts.thickness.push_back(StringGrid1->Cells(2, row));
  }
  document_.SetLayerTable(std::move(texts));
  DocumentChanged();
}

void TForm1::DocumentChanged() {
  ShowSoundings();
  // The caption stays as it is until a file is opened or saved.
  if (document_.FilePath().empty()) return;
  QString name = QFileInfo(QString::fromStdString(document_.FilePath())).fileName();
  // On every page, the title says which sounding of a line is in hand.
  if (document_.SoundingCount() > 1)
    name += QString::fromUtf8(" — ") +
            QString::fromStdString(document_.SoundingNames()[document_.SelectedSounding()]);
  setWindowTitle(QString::fromStdString(caption_) + QString::fromUtf8(" — ") + name + "[*]");
  setWindowModified(document_.NeedsSaving());
}

}  // namespace kestrava
