// The window after FormCreate: its frame, caption and status bar, and every
// control's place, text, font, colour and tab order as laid out.

#include "lcl/colors.h"
#include "app/main_window.h"
#include "qt_printers.h"
#include "app/window_texts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrava {

namespace {

using kestrava::TForm1;

// Compares a newly built main window with literal values and with kControls, the table of expected
// controls. The table drives the check of roles, places, texts and fonts, the check of accessible
// names, and the naming of widgets in the Tab order, so a changed row can affect several tests.
// Controls are found by object name, which must therefore match the table. The tests share no
// window; those that depend on the final layout or on painted pixels show theirs and wait until it
// is exposed.
QColor Colour(lcl::TColor c) { return lcl::ToQColor(c); }

TEST(MainWindow, HasItsCaptionSizePlaceAndAFixedFrameWithOnlyACloseBox) {
  TForm1 form;
  EXPECT_EQ(form.Caption(), " Kestrava, free 1-D DC Resistivity modeling from www.geophys.example.org");
  EXPECT_EQ(form.windowTitle().toStdString(), form.Caption());
  EXPECT_EQ(form.size(), QSize(760, 419));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), QSize(760, 419));
  EXPECT_EQ(form.maximumSize(), QSize(760, 419));
  EXPECT_EQ(form.pos(), QPoint(260, 103));
  const Qt::WindowFlags flags = form.windowFlags();
  // Without this flag Qt picks the title bar buttons itself, and leaving out the minimize and
  // maximize hints would not be enough.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form.windowType(), Qt::Window);
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(166, 202, 240));  // sky blue
  EXPECT_EQ(form.font().family().toLower(), "times new roman");
  EXPECT_EQ(form.font().pixelSize(), 15);
}

TEST(MainWindow, StatusBarShowsTheContactAddressIn240PixelsAndKeepsTheRestForMessages) {
  TForm1 form;
  ASSERT_EQ(form.StatusBar1->PanelCount(), 2);
  EXPECT_EQ(form.StatusBar1->Panels(0).Text(), " sounding@geophys.example.org");
  EXPECT_EQ(form.StatusBar1->Panels(0).Width(), 240);
  EXPECT_EQ(form.StatusBar1->Panels(1).Text(), "");
  EXPECT_EQ(form.ContactText(), " sounding@geophys.example.org");
  EXPECT_EQ(form.AuthorNameText(), " Kestrava Makers");

  // The geometry is read only once the window is exposed, when the layout has been applied.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, 391, 760, 28));
  EXPECT_TRUE(form.StatusBar1->isVisible());
  // Only direct children are searched, so a label nested deeper would not be counted as a panel.
  const auto panels = form.StatusBar1->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(panels.size(), 2);
  EXPECT_EQ(panels[0]->width(), 240);
  // The window leaves 760 - 240 = 520 pixels for the second panel; the lower bound allows for
  // margins and spacing.
  EXPECT_GT(panels[1]->width(), 400);
  EXPECT_EQ(panels[0]->text(), " sounding@geophys.example.org");
}

TEST(MainWindow, CaptionTakesTheDomainAfterTheAtSignOfAnyAddress) {
  EXPECT_EQ(kestrava::MainWindowCaption("teachers@example.net"),
            " Kestrava, free 1-D DC Resistivity modeling from www.example.net");
}

enum class Role { Label, Button, Grid, TrackBar, Memo, Panel, Image, PageControl, StatusBar };

// The lcl classes are tested with dynamic_cast, which works whether or not a class declares
// Q_OBJECT; qobject_cast needs that macro and serves for Qt's own classes. A new Role needs a case
// here, or it falls through to false.
bool HasRole(QWidget* w, Role role) {
  switch (role) {
    case Role::Label: return dynamic_cast<lcl::TLabel*>(w) != nullptr;
    case Role::Button: return qobject_cast<QPushButton*>(w) != nullptr;
    case Role::Grid: return dynamic_cast<lcl::TStringGrid*>(w) != nullptr;
    case Role::TrackBar: return qobject_cast<QSlider*>(w) != nullptr;
    case Role::Memo: return dynamic_cast<lcl::TMemo*>(w) != nullptr;
    case Role::Panel: return dynamic_cast<lcl::TCustomPanel*>(w) != nullptr;
    // A picture and a plain text label can both be a QLabel, so the pixmap decides. The
    // static_cast is reached only after qobject_cast has confirmed the type.
    case Role::Image: return qobject_cast<QLabel*>(w) != nullptr && !static_cast<QLabel*>(w)->pixmap().isNull();
    case Role::PageControl: return dynamic_cast<lcl::TPageControl*>(w) != nullptr;
    case Role::StatusBar: return dynamic_cast<lcl::TStatusBar*>(w) != nullptr;
  }
  return false;
}

// Widgets that are neither buttons nor labels give an empty string, which is why the grid, memo
// and panel rows of kControls have no text even where the control has contents or a caption.
std::string TextOf(QWidget* w) {
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  return {};
}

// The parent as the layout names it: a tab sheet's children sit on the sheet.
std::string ParentName(QWidget* w) {
  QWidget* parent = w->parentWidget();
  // Steps over a single unnamed widget, and only when there is another above it. A widget without
  // a parent gives an empty string.
  if (parent != nullptr && parent->objectName().isEmpty() && parent->parentWidget() != nullptr)
    parent = parent->parentWidget();  // a page's stack within the page control
  return parent != nullptr ? parent->objectName().toStdString() : std::string();
}

// The family is written in lower case because the test lowers the actual name before comparing.
struct Font {
  const char* family;
  int pixels;
  lcl::TColor colour;
};
// The same family and pixel size as the form's own font, for controls that set none of their own.
constexpr Font kInherited = {"times new roman", 15, lcl::clBlack};

struct ControlRow {
  const char* name;
  Role role;
  const char* parent;
  QRect geometry;  // within the parent's client area, after FormCreate
  const char* text;
  Font font;
};

// Each rectangle is x, y, width, height in the parent's coordinates. StringGrid1, for example,
// ends at 548 + 196 = 744 and StatusBar1 at 391 + 28 = 419, the window's height. Panel2 has the
// same rectangle as PageControl1 because it covers the pages until Agree.
const ControlRow kControls[] = {
    {"PageControl1", Role::PageControl, "ClientArea", {0, 0, 760, 391}, "", kInherited},
    {"Label1", Role::Label, "TabSheet1", {548, 287, 116, 20}, "blue :  calculated", {"times new roman", 17, lcl::clBlue}},
    {"Label2", Role::Label, "TabSheet1", {548, 306, 101, 20}, "red : measured", {"times new roman", 17, lcl::clRed}},
    {"Label3", Role::Label, "TabSheet1", {548, 39, 109, 18}, "Number of layer : ", kInherited},
    {"Label4", Role::Label, "TabSheet1", {668, 39, 8, 18}, "3", kInherited},
    {"Button1", Role::Button, "TabSheet1", {588, 14, 118, 25}, "Calculate", kInherited},
    {"StringGrid1", Role::Grid, "TabSheet1", {548, 62, 196, 224}, "", {"times new roman", 12, lcl::clBlack}},
    {"TrackBar1", Role::TrackBar, "TabSheet1", {524, 150, 25, 128}, "", kInherited},
    {"Button5", Role::Button, "TabSheet1", {588, 326, 118, 25}, "Exit", kInherited},
    {"Label6", Role::Label, "TabSheet2", {356, 15, 295, 35},
     "Paste the data here and press the  <Load> button \nto put the data into the memory.  ", kInherited},
    {"Label7", Role::Label, "TabSheet2", {356, 94, 338, 69},
     "The first line is the number of the data. The nextlines are \n"
     "three columns of  AB/2 in meters, app_res measured \n"
     "in ohm.m and and zeroes. When calculation is finished, \n"
     "the zeroes will be replaced with the app_res calculated.",
     kInherited},
    {"Label5", Role::Label, "TabSheet2", {484, 323, 181, 18}, "(Data not loaded into memory)", kInherited},
    {"Memo1", Role::Memo, "TabSheet2", {4, 6, 328, 346}, "", {"courier new", 15, lcl::clBlack}},
    {"Button2", Role::Button, "TabSheet2", {356, 54, 118, 25}, "Load", kInherited},
    {"Button6", Role::Button, "TabSheet2", {356, 318, 118, 25}, "Show example", kInherited},
    {"StatusBar1", Role::StatusBar, "Form1", {0, 391, 760, 28}, "", kInherited},
    {"Panel2", Role::Panel, "ClientArea", {0, 0, 760, 391}, "", kInherited},
    {"Image1", Role::Image, "Panel2", {280, 16, 386, 288}, "", kInherited},
    {"Memo2", Role::Memo, "Panel2", {24, 16, 246, 288}, "", kInherited},
    {"Button3", Role::Button, "Panel2", {152, 312, 118, 25}, "Agree", kInherited},
    {"Button4", Role::Button, "Panel2", {24, 312, 118, 25}, "Decline", kInherited},
};

TEST(MainWindow, EveryControlHasItsRoleParentPlaceTextAndFont) {
  TForm1 form;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* control = form.findChild<QWidget*>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(HasRole(control, row.role));
    EXPECT_EQ(ParentName(control), row.parent);
    if (row.role == Role::Label) {
      // Placed as laid out, and at least as large, but never cutting its text.
      EXPECT_EQ(control->pos(), row.geometry.topLeft());
      // a.expandedTo(b) takes the larger width and height, so it equals a only when a is at least
      // as large as b both ways. For Label1, laid out as 116 by 20, a size of 120 by 20 passes,
      // while 110 by 20 would become 116 by 20 and fail.
      EXPECT_EQ(control->size().expandedTo(row.geometry.size()), control->size());
      EXPECT_EQ(control->size().expandedTo(control->sizeHint()), control->size());
      // Font differences may widen a label by up to 8 pixels, so Label1 may reach 124; more could
      // run into its neighbours.
      EXPECT_LE(control->width(), row.geometry.width() + 8);
    } else {
      EXPECT_EQ(control->geometry(), row.geometry);
    }
    EXPECT_EQ(TextOf(control), row.text);
    EXPECT_EQ(control->font().family().toLower().toStdString(), row.font.family);
    EXPECT_EQ(control->font().pixelSize(), row.font.pixels);
    EXPECT_EQ(control->palette().color(QPalette::WindowText), Colour(row.font.colour));
  }
}

TEST(MainWindow, PagesCarryTheirTabCaptionsAndKeepTheirSizeWhenFirstShown) {
  TForm1 form;
  ASSERT_EQ(form.PageControl1->count(), 3);
  EXPECT_EQ(form.PageControl1->tabText(0), "DC Resistivity Curve");
  EXPECT_EQ(form.PageControl1->tabText(1), "Tabulated values");
  EXPECT_EQ(form.PageControl1->tabText(2), "Interpretation");
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
  // Controls anchored to a page's edges need the page's real size during
  // FormCreate: it must not change when the window is shown.
  const QRect before = form.TabSheet1->geometry();
  // The geometry is relative to the page's parent, so the position within the form is kept too: it
  // reveals a shift of the whole page control.
  const QPoint origin = form.TabSheet1->mapTo(&form, QPoint(0, 0));
  EXPECT_GE(before.width(), 748);   // Label7 ends at 694, the table at 744
  EXPECT_GE(before.height(), 352);  // Memo1 ends at 352, Exit at 351
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.TabSheet1->geometry(), before);
  EXPECT_EQ(form.TabSheet1->mapTo(&form, QPoint(0, 0)), origin);
  form.PageControl1->setCurrentIndex(1);
  // A page that was not current at first must get the same rectangle once it is selected.
  EXPECT_EQ(form.TabSheet2->geometry(), before);
}

TEST(MainWindow, PagesShowTheFormsSkyBlueBehindTheirLabels) {
  TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Until then the disclaimer panel covers the pages, and the grabbed image would show its colour
  // instead.
  form.Button3->click();  // Agree
  struct Sample {
    QWidget* page;
    QPoint at;  // free of controls: beside the plot's top, between the data text and the labels,
                // between the parameter table and the buttons
  };
  // The points are in page coordinates. On the second page x = 344 lies between Memo1, which ends
  // at 4 + 328 = 332, and the labels, which start at 356. On the first, y = 60 is above the track
  // bar, which starts at 150.
  for (const Sample& sample : {Sample{form.TabSheet1, {535, 60}}, Sample{form.TabSheet2, {344, 200}},
                               Sample{form.TabSheet3, {247, 100}}}) {
    SCOPED_TRACE(sample.page->objectName().toStdString());
    form.PageControl1->setCurrentWidget(sample.page);
    const QImage window = form.grab().toImage();
    // The painted pixel is checked as well as the palette, since a style can draw its own page
    // background over a correct palette colour.
    EXPECT_EQ(window.pixelColor(sample.page->mapTo(&form, sample.at)), QColor(166, 202, 240));
    EXPECT_EQ(sample.page->palette().color(QPalette::Window), QColor(166, 202, 240));
  }
}

TEST(MainWindow, MemosAndPanelHaveTheirColoursAndScrollingAsLaidOut) {
  TForm1 form;
  EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), QColor(192, 220, 192));  // money green
  EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(form.Memo1->isReadOnly());
  // This reads the request stored in the font, not the face that was found for it. Equal character
  // widths keep the data columns aligned.
  EXPECT_TRUE(form.Memo1->font().fixedPitch());

  // clWindow is a system colour, so the expected value is converted at run time instead of being
  // written as a fixed RGB value.
  EXPECT_EQ(form.Memo2->palette().color(QPalette::Base), Colour(lcl::clWindow));
  EXPECT_TRUE(form.Memo2->isReadOnly());
  // Wrapping at the widget's width is needed because both scroll bars are off: text beyond the
  // right edge would be out of reach.
  EXPECT_EQ(form.Memo2->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(form.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(form.Memo2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  EXPECT_EQ(form.Panel2->Color(), lcl::clMoneyGreen);
  EXPECT_EQ(form.Panel2->Caption(), "..");
  EXPECT_EQ(form.Panel2->Align(), lcl::alClient);
}

TEST(MainWindow, TrackBarRunsFrom3AtTheTopTo7AtTheBottomWithItsScaleOnTheLeft) {
  TForm1 form;
  const QSlider& bar = *form.TrackBar1;
  EXPECT_EQ(bar.orientation(), Qt::Vertical);
  EXPECT_EQ(bar.minimum(), 3);
  EXPECT_EQ(bar.maximum(), 7);
  EXPECT_EQ(bar.value(), 3);
  EXPECT_TRUE(bar.invertedAppearance());  // a vertical QSlider's minimum is otherwise at the bottom
  EXPECT_EQ(bar.tickPosition(), QSlider::TicksLeft);
  // One tick per step gives five ticks, for 3, 4, 5, 6 and 7 layers.
  EXPECT_EQ(bar.tickInterval(), 1);
}

// An unnamed widget never matches, since no row has an empty name; TabOrder then goes on to its
// parent.
bool IsLaidOutControl(const QWidget* w) {
  for (const ControlRow& row : kControls)
    if (w->objectName() == row.name) return true;
  return false;
}

// The data page's file buttons, which come after its laid-out controls.
bool IsFileButton(const QWidget* w) {
  return w->objectName() == "OpenButton" || w->objectName() == "SaveButton" || w->objectName() == "ExportButton";
}

// Widgets that take keyboard focus, in the order Tab visits them, each named
// by the control of the layout it belongs to (a tab bar by its page control)
// or as a file button.
std::vector<std::string> TabOrder(TForm1& form) {
  std::vector<std::string> order;
  QWidget* w = &form;
  // Qt's focus chain is a ring, so the walk normally ends on coming back to the form. The limit
  // keeps a broken chain from looping forever.
  for (int guard = 0; guard < 1000; ++guard) {
    w = w->nextInFocusChain();
    if (w == &form) break;
    // isHidden is true only for a widget hidden itself, not for one whose window or page is not
    // shown. With isVisible, a form that was never shown would give an empty list.
    if (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden()) continue;
    QWidget* named = w;
    while (named != nullptr && !IsLaidOutControl(named) && !IsFileButton(named)) named = named->parentWidget();
    if (named == nullptr) continue;
    const std::string name = named->objectName().toStdString();
    // Neighbouring widgets of one control count once, but a control visited again after another
    // one is listed twice, so a split order fails the test.
    if (order.empty() || order.back() != name) order.push_back(name);
  }
  return order;
}

TEST(MainWindow, TabVisitsThePagesInLayoutOrderAndThenTheDisclaimer) {
  TForm1 form;
  // Agree has not been pressed, so the page controls are still disabled; they are listed all the
  // same because TabOrder does not look at isEnabled.
  EXPECT_EQ(TabOrder(form), (std::vector<std::string>{"PageControl1", "Button1", "StringGrid1", "TrackBar1",
                                                      "Button5", "Memo1", "Button2", "Button6", "OpenButton",
                                                      "SaveButton", "ExportButton", "Memo2", "Button3", "Button4"}));
}

TEST(MainWindow, EveryControlThatTakesFocusHasAnAccessibleName) {
  TForm1 form;
  for (const ControlRow& row : kControls) {
    auto* control = form.findChild<QWidget*>(row.name);
    ASSERT_NE(control, nullptr);
    // The picture takes no Tab focus but is checked as well, because it has no text of its own
    // that a screen reader could read.
    if (!(control->focusPolicy() & Qt::TabFocus) && row.role != Role::Image) continue;
    SCOPED_TRACE(row.name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    // Trimming makes a name of blanks alone count as missing.
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
  }
}

}  // namespace

}  // namespace kestrava
