// Form1's controls with their layout values: position and size within the
// parent's client area, text, font, colour and tab order. FormCreate
// (main_window.cpp) completes the window at run time.

#include "app/main_window.h"
#include "commands/interpretation_command.h"
#include "model/layer_model.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>

namespace kestrava {

namespace {

constexpr char kDisclaimerPicture[] = ":/kestrava/disclaimer.png";
constexpr char kIcon[] = ":/kestrava/kestrava.png";

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
  return control;
}

// Labels draw their text from the top left corner, line breaks included.
lcl::TLabel* NewLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                      const std::string& caption) {
  auto* label = Place(new lcl::TLabel(parent), name, left, top, width, height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->SetCaption(caption);
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, int left, int top, const char* text) {
  return Place(new QPushButton(QString::fromUtf8(text), parent), name, left, top, 118, 25);
}

// Labels are laid out to the size of their text. This platform's metrics
// may need a few pixels more than the layout gives; a label grows rather
// than cut off the end of its text.
void GrowToFitText(lcl::TLabel& label) { label.resize(label.size().expandedTo(label.sizeHint())); }

// A label with a font of its own: Times New Roman, 17 pixels high, in colour.
void SetColouredLabelFont(lcl::TLabel& label, lcl::TColor colour) {
  lcl::TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(-17);
  label.setFont(lcl::ToQFont(font));
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, lcl::ToQColor(colour));
  label.setPalette(palette);
}

void SetBackground(QWidget& control, lcl::TColor colour) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::Base, lcl::ToQColor(colour));
  control.setPalette(palette);
}

}  // namespace

void TForm1::CreateLayout() {
  SetUpFrame();
  ClientArea = Place(new QWidget(this), "ClientArea", 0, 0, kClientWidth, kClientHeight - kStatusBarHeight);
  PageControl1 = new lcl::TPageControl(ClientArea);
  PageControl1->setObjectName("PageControl1");
  PageControl1->SetBounds(0, 0, 752, 392);
  CreateCurvePage();
  CreateDataPage();
  TabSheet3 = PageControl1->AddPage("Interpretation");
  TabSheet3->setObjectName("TabSheet3");
  PageControl1->setCurrentIndex(0);
  StatusBar1 = Place(new lcl::TStatusBar(this), "StatusBar1", 0, kClientHeight - kStatusBarHeight, kClientWidth,
                     kStatusBarHeight);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  StatusBar1->AddPanel(50);
  StatusBar1->AddPanel(50);
  CreateDisclaimerPanel();

  for (lcl::TLabel* label : {Label1, Label2, Label3, Label4, Label6, Label7, Label5}) GrowToFitText(*label);
  SetAccessibleNames();
}

void TForm1::SetUpFrame() {
  setObjectName("Form1");
  // A fixed dialog frame: no resizing, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  SetCaption("Form1");
  setWindowIcon(QIcon(kIcon));
  move(260, 103);
  setFixedSize(kClientWidth, kClientHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, lcl::ToQColor(lcl::clSkyBlue));
  palette.setColor(QPalette::WindowText, lcl::ToQColor(lcl::clBlack));
  setPalette(palette);
  setAutoFillBackground(true);
  font_.SetOnChange([this](lcl::TObject*) { FontChanged(); });
  lcl::TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(-15);
  font.SetColor(lcl::clBlack);
  font_.Assign(font);
}

void TForm1::CreateCurvePage() {
  TabSheet1 = PageControl1->AddPage("DC Resistivity Curve");
  TabSheet1->setObjectName("TabSheet1");
  Label1 = NewLabel(TabSheet1, "Label1", 548, 287, 116, 20, "blue :  calculated");
  SetColouredLabelFont(*Label1, lcl::clBlue);
  Label2 = NewLabel(TabSheet1, "Label2", 548, 306, 101, 20, "red : measured");
  SetColouredLabelFont(*Label2, lcl::clRed);
  Label3 = NewLabel(TabSheet1, "Label3", 548, 39, 109, 18, "Number of layer : ");
  Label4 = NewLabel(TabSheet1, "Label4", 668, 39, 8, 18, "3");
  Button1 = NewButton(TabSheet1, "Button1", 588, 14, "Calculate");
  StringGrid1 = Place(new lcl::TStringGrid(TabSheet1), "StringGrid1", 548, 62, 200, 224);
  // Rows 24 pixels high, so all seven layers fit without scrolling; below
  // the last row the table shows its window colour, not the form's.
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  QPalette gridPalette = StringGrid1->palette();
  gridPalette.setColor(QPalette::Window, lcl::ToQColor(lcl::clWindow));
  StringGrid1->setPalette(gridPalette);
  TrackBar1 = Place(new QSlider(Qt::Vertical, TabSheet1), "TrackBar1", 524, 150, 25, 128);
  TrackBar1->setRange(kFewestTableLayers, kMaxLayers);
  TrackBar1->setValue(kFewestTableLayers);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(1);
  // 3 at the top, 7 at the bottom, and the Down key moves the thumb down.
  TrackBar1->setInvertedAppearance(true);
  TrackBar1->setInvertedControls(true);
  TrackBar1->setTickPosition(QSlider::TicksLeft);
  TrackBar1->setTickInterval(1);
  Button5 = NewButton(TabSheet1, "Button5", 588, 326, "Exit");
}

void TForm1::CreateDataPage() {
  TabSheet2 = PageControl1->AddPage("Tabulated values");
  TabSheet2->setObjectName("TabSheet2");
  Label6 = NewLabel(TabSheet2, "Label6", 356, 15, 295, 35,
                    "Paste the data here and press the  <Load> button \n"
                    "to put the data into the memory.  ");
  Label7 = NewLabel(TabSheet2, "Label7", 356, 94, 338, 69,
                    "The first line is the number of the data. The nextlines are \n"
                    "three columns of  AB/2 in meters, app_res measured \n"
                    "in ohm.m and and zeroes. When calculation is finished, \n"
                    "the zeroes will be replaced with the app_res calculated.");
  Label5 = NewLabel(TabSheet2, "Label5", 484, 323, 181, 18, "(Data not loaded into memory)");
  Memo1 = Place(new lcl::TMemo(TabSheet2), "Memo1", 4, 6, 328, 346);
  lcl::TFont memoFont;
  memoFont.SetName("Courier New");
  memoFont.SetHeight(-15);
  QFont fixedPitch = lcl::ToQFont(memoFont);
  fixedPitch.setStyleHint(QFont::TypeWriter);
  fixedPitch.setFixedPitch(true);
  Memo1->setFont(fixedPitch);
  SetBackground(*Memo1, lcl::clMoneyGreen);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);
  Memo1->Lines().Add("");
  Button2 = NewButton(TabSheet2, "Button2", 356, 54, "Load");
  Button6 = NewButton(TabSheet2, "Button6", 356, 318, "Show example");
}

void TForm1::CreateDisclaimerPanel() {
  Panel2 = new lcl::TCustomPanel(ClientArea);
  Panel2->setObjectName("Panel2");
  Panel2->SetBounds(16, 80, 226, 144);
  Panel2->SetCaption("..");
  Panel2->SetColor(lcl::clMoneyGreen);
  Image1 = Place(new QLabel(Panel2), "Image1", 280, 16, 386, 288);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // unscaled, from the top left corner
  Image1->setPixmap(QPixmap(kDisclaimerPicture));
  Memo2 = Place(new lcl::TMemo(Panel2), "Memo2", 24, 16, 246, 288);
  Memo2->setReadOnly(true);
  SetBackground(*Memo2, lcl::clWindow);
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setTabChangesFocus(true);
  Memo2->Lines().Add("Memo2");
  Button3 = NewButton(Panel2, "Button3", 152, 312, "Agree");
  Button4 = NewButton(Panel2, "Button4", 24, 312, "Decline");
}

void TForm1::SetTabOrder() {
  // The whole window's order in one list: the page control, each page's
  // controls in the layout's order (the file buttons after the data page's
  // own), Export, which every page shows, and then the disclaimer.
  QWidget* const order[] = {PageControl1, Button1,    StringGrid1, TrackBar1,    Button5, Memo1,   Button2,
                            Button6,      OpenButton, SaveButton,  ExportButton, Memo2,   Button3, Button4};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::SetAccessibleNames() {
  // Buttons, labels and tabs name themselves by their texts; these controls
  // take their names from the texts that stand beside them.
  PageControl1->setAccessibleName("Pages");
  StringGrid1->setAccessibleName("Layer model");
  TrackBar1->setAccessibleName("Number of layer");
  Memo1->setAccessibleName("Sounding data");
  Memo1->setAccessibleDescription(QString::fromStdString(Label7->Caption()));
  Panel2->setAccessibleName("Disclaimer");
  Memo2->setAccessibleName("Disclaimer text");
  Image1->setAccessibleName("Disclaimer picture");
}

}  // namespace kestrava
