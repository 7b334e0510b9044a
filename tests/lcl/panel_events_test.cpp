// The panel's events and inherited members as a program uses them: Qt
// events sent to a panel reach the handlers with the sender, button, held
// keys and buttons and position; size limits, colour following, border,
// hints and popup menu behave as on the panel the program comes from.

#include "lcl/custom_panel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using namespace lcl;

std::string ButtonName(TMouseButton button) {
  switch (button) {
    case mbLeft: return "left";
    case mbRight: return "right";
    case mbMiddle: return "middle";
    case mbExtra1: return "extra1";
    case mbExtra2: return "extra2";
  }
  // Reached for a value outside the list; the "?" then shows up in the log and fails the
  // comparison.
  return "?";
}

std::string ShiftNames(TShiftState shift) {
  // The order of this table is the order of the words in the log: keys, then buttons, then double.
  // Shift with the left button gives "[shift left]", and an empty state gives "[]".
  const std::pair<TShiftStateEnum, const char*> names[] = {
      {ssShift, "shift"}, {ssAlt, "alt"},       {ssCtrl, "ctrl"},     {ssMeta, "meta"},     {ssLeft, "left"},
      {ssRight, "right"}, {ssMiddle, "middle"}, {ssExtra1, "extra1"}, {ssExtra2, "extra2"}, {ssDouble, "double"}};
  std::string text = "[";
  for (const auto& [flag, name] : names)
    if (shift & flag) text += (text.size() > 1 ? " " : "") + std::string(name);
  return text + "]";
}

// Every handler of the panel writes one line: the event, a note when the
// sender was not the panel, and its arguments.
struct Recorder {
  std::vector<std::string> log;

  void Attach(TCustomPanel& panel) {
    // Handlers receive the sender as a TObject pointer, so the panel is converted to the same type
    // once and compared by address.
    const TObject* self = &panel;
    auto head = [self](const char* name, TObject* sender) {
      return std::string(name) + (sender == self ? "" : " (other sender)");
    };
    auto at = [](int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); };
    // Builds one handler per event name. The helper lambdas are captured by copy because they are
    // locals of Attach and are gone by the time an event arrives; the names are string literals
    // and outlive everything.
    auto notify = [this, head](const char* name) { return [this, head, name](TObject* s) { log.push_back(head(name, s)); }; };
    auto mouse = [this, head, at](const char* name) {
      return [this, head, at, name](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        log.push_back(head(name, s) + " " + ButtonName(b) + " " + ShiftNames(shift) + at(x, y));
      };
    };
    panel.SetOnClick(notify("click"));
    panel.SetOnDblClick(notify("double click"));
    panel.SetOnEnter(notify("enter"));
    panel.SetOnExit(notify("exit"));
    panel.SetOnResize(notify("resize"));
    panel.SetOnMouseDown(mouse("down"));
    panel.SetOnMouseUp(mouse("up"));
    // A move has no button argument, so it can't use the handler built for press and release.
    panel.SetOnMouseMove([this, head, at](TObject* s, TShiftState shift, int x, int y) {
      log.push_back(head("move", s) + " " + ShiftNames(shift) + at(x, y));
    });
  }
};

// A window holding the panel (with a text field inside it) and a text field
// beside it, shown and active, so that focus can move.
struct Window {
  // The window is declared first because the widgets below are created with it as their parent.
  // Through that parent Qt also deletes them, so the plain pointers need no delete.
  QWidget top;
  TCustomPanel* panel = new TCustomPanel(&top);
  QLineEdit* inside = new QLineEdit(panel);
  QLineEdit* beside = new QLineEdit(&top);

  Window() {
    top.resize(300, 200);
    panel->SetBounds(0, 0, 120, 80);
    inside->setGeometry(60, 50, 50, 20);
    beside->setGeometry(200, 10, 60, 20);
    // Focus starts beside the panel, so that moving it to the inner field really is an entry.
    beside->setFocus();
    top.show();
    top.activateWindow();
    // Focus moves are reported only in an active window, so the cases may not start before
    // activation.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
  }
};

// The held buttons follow Qt's convention of the state after the event: a press includes its own
// button and a release no longer does. sendEvent delivers directly, so the handlers have run when
// this returns.
void Send(QWidget& to, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
          Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent event(type, at, to.mapToGlobal(at), button, held, keys);
  QApplication::sendEvent(&to, &event);
}

void Press(QWidget& w, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonPress, b, b, at, keys);
}
void Release(QWidget& w, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonRelease, b, Qt::NoButton, at, keys);
}

struct EventCase {
  const char* name;
  std::function<void(Window&)> act;
  std::vector<std::string> expected;
};

// Each case sends raw Qt events and compares the whole log, so an extra, missing or misordered
// handler call fails as much as a wrong argument.
TEST(PanelEvents, QtEventsReachTheHandlersWithTheirArguments) {
  const std::vector<EventCase> cases = {
      {"left press and release inside make a click before the release",
       [](Window& w) {
         // The release is two pixels away from the press and still makes a click, because both lie
         // inside the panel.
         Press(*w.panel, Qt::LeftButton, {10, 20}, Qt::ShiftModifier);
         Release(*w.panel, Qt::LeftButton, {12, 22}, Qt::ShiftModifier);
       },
       {"down left [shift left] 10,20", "click", "up left [shift] 12,22"}},
      {"a release outside the panel makes no click",
       [](Window& w) {
         Press(*w.panel, Qt::LeftButton, {10, 20});
         // The panel is 120 wide, so x = 130 is outside. The release is still reported with that
         // position, but without a click.
         Release(*w.panel, Qt::LeftButton, {130, 20});
       },
       {"down left [left] 10,20", "up left [] 130,20"}},
      {"the right button makes no click",
       [](Window& w) {
         Press(*w.panel, Qt::RightButton, {5, 6}, Qt::ControlModifier);
         Release(*w.panel, Qt::RightButton, {5, 6}, Qt::ControlModifier);
       },
       {"down right [ctrl right] 5,6", "up right [ctrl] 5,6"}},
      {"middle and extra buttons",
       [](Window& w) {
         Press(*w.panel, Qt::MiddleButton, {1, 2});
         // The middle button was never released, yet the log lists only extra2: the state comes
         // from the buttons each event carries and not from a memory of earlier presses.
         Press(*w.panel, Qt::XButton2, {3, 4});
       },
       {"down middle [middle] 1,2", "down extra2 [extra2] 3,4"}},
      {"a double click: down with double, then double click, and one click only",
       [](Window& w) {
         Press(*w.panel, Qt::LeftButton, {7, 8});
         Release(*w.panel, Qt::LeftButton, {7, 8});
         // Qt sends this event in place of the second press. The panel has to turn it into a down
         // with the double flag and then the double click, and the release after it must not count
         // as another click.
         Send(*w.panel, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {7, 8});
         Release(*w.panel, Qt::LeftButton, {7, 8});
       },
       {"down left [left] 7,8", "click", "up left [] 7,8", "down left [left double] 7,8", "double click",
        "up left [] 7,8"}},
      {"moves with and without a button held",
       [](Window& w) {
         Send(*w.panel, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {30, 40}, Qt::AltModifier);
         // Qt gives a move no button of its own; what is held travels separately and becomes the
         // shift state.
         Send(*w.panel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {31, 41});
       },
       {"move [alt] 30,40", "move [left] 31,41"}},
      {"a disabled panel raises no mouse events",
       [](Window& w) {
         w.panel->SetEnabled(false);
         Press(*w.panel, Qt::LeftButton, {10, 20});
         Release(*w.panel, Qt::LeftButton, {10, 20});
       },
       {}},
      {"a new size", [](Window& w) { w.panel->SetBounds(0, 0, 150, 90); }, {"resize"}},
      {"the same size again", [](Window& w) { w.panel->SetBounds(5, 5, 120, 80); }, {}},
      {"focus comes to a child and leaves the panel",
       [](Window& w) {
         // The field is a child of the panel, so focus on it counts as entering. Going on to the
         // panel itself raises nothing, and only the field beside it makes an exit.
         w.inside->setFocus();
         w.panel->setFocus();  // still within
         w.beside->setFocus();
       },
       {"enter", "exit"}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case keeps focus, size and the disabled state from leaking into the
    // next. The recorder is attached after the window has set its sizes, so the first SetBounds
    // isn't in the log.
    Window window;
    Recorder recorder;
    recorder.Attach(*window.panel);
    c.act(window);
    // Lets posted events run before the comparison, so that a handler called late is caught too.
    QApplication::processEvents();
    EXPECT_EQ(recorder.log, c.expected);
  }
}

TEST(PanelMembers, ConstraintsBoundTheSizeAndZeroMeansNoLimit) {
  TCustomPanel panel;
  panel.SetBounds(0, 0, 120, 80);
  // Limits act at once on the present size: 120 is raised to 200 and 80 cut to 40 without another
  // SetBounds.
  panel.Constraints().SetMinWidth(200);
  panel.Constraints().SetMaxHeight(40);
  EXPECT_EQ(panel.Width(), 200);
  EXPECT_EQ(panel.Height(), 40);
  // Both requests break a limit, 50 from below and 300 from above, and the canvas must take the
  // bounded size, not the requested one.
  panel.SetBounds(0, 0, 50, 300);
  EXPECT_EQ(panel.Width(), 200);
  EXPECT_EQ(panel.Height(), 40);
  EXPECT_EQ(panel.Canvas().Height(), 40);
  panel.Constraints().SetMinWidth(0);
  panel.Constraints().SetMaxHeight(-5);  // no limit either
  EXPECT_EQ(panel.Constraints().MaxHeight(), 0);
  panel.SetBounds(0, 0, 50, 300);
  EXPECT_EQ(panel.Width(), 50);
  EXPECT_EQ(panel.Height(), 300);
}

TEST(PanelMembers, ParentColorFollowsTheParentUntilAColourOfItsOwnIsSet) {
  QWidget form;
  QPalette sky = form.palette();
  sky.setColor(QPalette::Window, ToQColor(clSkyBlue));
  form.setPalette(sky);
  TCustomPanel outer(&form);
  TCustomPanel inner(&outer);
  // A new panel starts with the button face colour, not with its parent's, so following has to be
  // switched on.
  EXPECT_FALSE(inner.ParentColor());
  EXPECT_EQ(inner.Color(), ColorToRGB(clBtnFace));

  outer.SetParentColor(true);
  EXPECT_EQ(outer.Color(), clSkyBlue);
  inner.SetParentColor(true);
  EXPECT_EQ(inner.Color(), clSkyBlue);
  // Setting a colour ends the following for the outer panel, but the inner one still follows and
  // must receive the new colour through it.
  outer.SetColor(clMoneyGreen);
  EXPECT_FALSE(outer.ParentColor());
  EXPECT_EQ(inner.Color(), clMoneyGreen);
  inner.SetColor(clWhite);
  EXPECT_FALSE(inner.ParentColor());
  outer.SetColor(clRed);
  EXPECT_EQ(inner.Color(), clWhite);
  // Children without a colour of their own stand on the face colour.
  EXPECT_EQ(FromQColor(QWidget(&outer).palette().color(QPalette::Window)), clRed);
}

TEST(PanelMembers, BorderStyleBevelsAndBorderWidthFrameTheFaceAndTheClientArea) {
  QWidget parent;
  parent.resize(100, 60);
  TCustomPanel panel(&parent);
  panel.SetBounds(0, 0, 40, 30);
  panel.SetColor(clMoneyGreen);
  panel.SetBorderStyle(bsSingle);
  panel.SetBorderWidth(2);
  panel.SetBevelInner(bvLowered);
  // The filler makes the client area visible as a geometry: five pixels go on each side, leaving
  // 40 - 10 = 30 by 30 - 10 = 20.
  TCustomPanel filler(&panel);
  filler.SetAlign(alClient);
  // Frame 1, outer bevel 1, border 2, inner bevel 1.
  EXPECT_EQ(filler.geometry(), QRect(5, 5, 30, 20));

  const QImage face = panel.grab().toImage();
  const TColor frame = ColorToRGB(clWindowFrame), light = ColorToRGB(clBtnHighlight),
               dark = ColorToRGB(clBtnShadow);
  // Read inwards from the left edge at half height and from the top edge at half width. The outer
  // bevel is raised and so light on these sides; the inner one is lowered and so dark.
  const std::pair<int, TColor> diagonal[] = {{0, frame}, {1, light}, {2, clMoneyGreen}, {3, clMoneyGreen}, {4, dark}};
  for (const auto& [i, colour] : diagonal) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FromQRgb(face.pixel(i, 15)), colour);
    EXPECT_EQ(FromQRgb(face.pixel(20, i)), colour);
  }
  // Counted from the right the same frame is mirrored with its shades exchanged: frame at 39, dark
  // outer bevel at 38, two pixels of border, then the light inner bevel at 35.
  EXPECT_EQ(FromQRgb(face.pixel(39, 15)), frame);
  EXPECT_EQ(FromQRgb(face.pixel(38, 15)), dark);
  EXPECT_EQ(FromQRgb(face.pixel(35, 15)), light);
}

TEST(PanelMembers, AutoSizeFitsThePanelRoundItsChildren) {
  QWidget parent;
  TCustomPanel panel(&parent);
  panel.SetBounds(0, 0, 200, 150);
  QWidget first(&panel), second(&panel);
  first.setGeometry(10, 10, 30, 20);
  second.setGeometry(50, 40, 20, 20);
  parent.show();
  // The second child reaches furthest, to 50 + 20 = 70 and 40 + 20 = 60, which with one pixel of
  // bevel gives 71 by 61. Without it the first decides: 40 + 1 by 30 + 1.
  panel.SetAutoSize(true);
  // The raised bevel's pixel stays on the far sides too.
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 71, 61));
  // A hidden child takes no room.
  second.hide();
  panel.SetAutoSize(true);
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 41, 31));
}

TEST(PanelMembers, ShowHintIsTheParentPanelsUntilSetAndShowsTheHint) {
  QWidget top;
  TCustomPanel outer(&top);
  TCustomPanel inner(&outer);
  inner.SetHint("plot");
  EXPECT_TRUE(inner.ParentShowHint());
  EXPECT_FALSE(inner.ShowHint());
  outer.SetShowHint(true);
  EXPECT_TRUE(inner.ShowHint());
  // A value set on the panel itself wins over the parent's, which is still true here.
  inner.SetShowHint(false);
  EXPECT_FALSE(inner.ParentShowHint());
  EXPECT_FALSE(inner.ShowHint());

  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  inner.SetShowHint(true);
  // The tooltip event is sent by hand, so the test needs neither a real mouse nor the hover delay.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), inner.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&inner, &help);
  EXPECT_EQ(QToolTip::text(), "plot");
  // The tooltip is shared by the whole application, so it is taken down before another test runs.
  QToolTip::hideText();
}

TEST(PanelMembers, ARightClickOpensThePopupMenuOrLeavesTheEventToTheParent) {
  QWidget top;
  top.resize(200, 100);
  TCustomPanel panel(&top);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  QContextMenuEvent withoutMenu(QContextMenuEvent::Mouse, QPoint(5, 5), panel.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&panel, &withoutMenu);
  // An event left unaccepted is what makes Qt offer it to the parent widget.
  EXPECT_FALSE(withoutMenu.isAccepted());

  QMenu menu;
  menu.addAction("Copy");
  panel.SetPopupMenu(&menu);
  QContextMenuEvent withMenu(QContextMenuEvent::Mouse, QPoint(5, 5), panel.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&panel, &withMenu);
  // Control is back here while the menu is still open, so the panel must open it without waiting
  // for a choice.
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

}  // namespace
