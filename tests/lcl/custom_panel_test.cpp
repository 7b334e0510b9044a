// The panel base, shown headless on the offscreen platform: what reaches the
// screen, when Paint runs, and how the panel follows its parent.

#include "lcl/custom_panel.h"
#include "pixel_compare.h"

#include <QApplication>
#include <array>
#include <limits>
#include <vector>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace lcl;

// A panel that counts its paints and, like a plot, draws on its own canvas
// while painting.
class CountingPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  int paints = 0;
  bool drawWhilePainting = false;

 protected:
  // The inherited painting goes first because it fills the whole face and would cover the blue
  // square. The square lets a test see that drawing from inside Paint reaches the screen.
  void Paint() override {
    TCustomPanel::Paint();
    ++paints;
    if (drawWhilePainting) {
      Canvas().Brush().SetColor(clBlue);
      Canvas().FillRect(10, 10, 20, 20);
    }
  }
};

// Updates are delivered by the event loop, and handling one event may post another. Five rounds
// with a short wait between them, at least 50 ms in all, let such chains finish before a test
// counts paints or reads pixels.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(10);
  }
}

class PanelTest : public ::testing::Test {
 protected:
  // The 120 by 80 size is what the pixel positions in the tests rely on. Settling at the end means
  // the paints caused by showing are already counted when a test takes its starting number.
  void ShowPanel(CountingPanel& panel) {
    panel.SetBounds(0, 0, 120, 80);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    Settle();
  }
};

TEST_F(PanelTest, DrawingOnTheCanvasOutsidePaintReachesTheScreenWithoutRepainting) {
  CountingPanel panel;
  ShowPanel(panel);
  const int paintsBefore = panel.paints;
  ASSERT_GE(paintsBefore, 1);

  panel.Canvas().Brush().SetColor(clRed);
  // The left edge runs from 30 to 39 and the right and bottom edges are exclusive, so together the
  // fills cover x 30 to 40 and y 20 to 30, which is 11 by 11 pixels.
  for (int i = 0; i < 1000; ++i) panel.Canvas().FillRect(30 + i % 10, 20, 41, 31);
  Settle();

  EXPECT_EQ(panel.paints, paintsBefore) << "only the changed area is presented";
  const QImage screen = lcl_test::OnScreen(panel);
  EXPECT_EQ(FromQRgb(screen.pixel(30, 20)), clRed);
  EXPECT_EQ(FromQRgb(screen.pixel(40, 30)), clRed);
  EXPECT_EQ(FromQRgb(screen.pixel(41, 31)), panel.Color());
  // The copy starts at (2, 2) to leave out the bevel, so the square at (30, 20) is found at (28,
  // 18). Comparing the whole area also shows that nothing else was changed.
  EXPECT_EQ(lcl_test::PaintedArea(screen.copy(2, 2, 116, 76), panel.Color()), QRect(28, 18, 11, 11));
}

TEST_F(PanelTest, SeparateDrawsInOneTurnAllReachTheScreen) {
  // Three areas, the third inside the bounding box of the first two but
  // touching neither: a repaint of just the first two would leave it off
  // screen. Then a diagonal of many small ones, more than are kept apart.
  std::vector<QRect> scattered;
  // The remainders keep left within 2 to 116 and top within 2 to 76, so each 2 by 2 square lies
  // inside the panel and off its bevel. For i = 1 the square is at (5, 9).
  for (int i = 0; i < 40; ++i) scattered.emplace_back(2 + 3 * i % 115, 2 + 7 * i % 75, 2, 2);
  for (const std::vector<QRect>& areas :
       {std::vector<QRect>{QRect(10, 10, 10, 10), QRect(90, 50, 10, 10), QRect(50, 30, 10, 10)}, scattered}) {
    SCOPED_TRACE(areas.size());
    CountingPanel panel;
    ShowPanel(panel);
    const int paintsBefore = panel.paints;

    panel.Canvas().Brush().SetColor(clRed);
    // QRect::right() and bottom() name the last pixel inside, while FillRect excludes its end,
    // hence the + 1: QRect(10, 10, 10, 10) is filled as (10, 10) to (20, 20).
    for (const QRect& a : areas) panel.Canvas().FillRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1);
    Settle();

    EXPECT_EQ(panel.paints, paintsBefore) << "presenting the changed areas is no real paint";
    const QImage screen = lcl_test::OnScreen(panel);
    for (const QRect& a : areas) {
      EXPECT_EQ(FromQRgb(screen.pixel(a.topLeft())), clRed) << a.x() << "," << a.y();
      EXPECT_EQ(FromQRgb(screen.pixel(a.bottomRight())), clRed) << a.x() << "," << a.y();
    }
  }
}

TEST_F(PanelTest, RealPaintRequestsRunPaint) {
  CountingPanel panel;
  ShowPanel(panel);
  // A running count: each ++paints below demands exactly one further Paint per request, so both a
  // missing paint and a doubled one fail.
  int paints = panel.paints;

  panel.Invalidate();
  Settle();
  EXPECT_EQ(panel.paints, ++paints);

  panel.SetWidth(150);
  Settle();
  EXPECT_EQ(panel.paints, ++paints);

  panel.SetColor(clMoneyGreen);
  Settle();
  EXPECT_EQ(panel.paints, ++paints);

  panel.hide();
  panel.show();
  Settle();
  EXPECT_EQ(panel.paints, ++paints);

  // Rendering the widget elsewhere is a full paint as well.
  const QImage grabbed = panel.grab().toImage();
  EXPECT_EQ(panel.paints, ++paints);
  EXPECT_EQ(FromQRgb(grabbed.pixel(75, 40)), clMoneyGreen);
}

TEST_F(PanelTest, APenAsWideAsAnIntAllowsStillReachesTheScreen) {
  CountingPanel panel;
  ShowPanel(panel);
  // The area such a line changes must be worked out without overflowing,
  // or the repaint it asks for covers nothing.
  for (const auto& [x0, y0, x1, y1] : {std::array{10, 10, 20, 20}, std::array{-4194304, 40, 4194304, 40}}) {
    SCOPED_TRACE(x0);
    panel.Canvas().Pen().SetColor(clRed);
    panel.Canvas().Pen().SetWidth(std::numeric_limits<int>::max());
    panel.Canvas().MoveTo(x0, y0);
    panel.Canvas().LineTo(x1, y1);
    Settle();
    EXPECT_EQ(FromQRgb(lcl_test::OnScreen(panel).pixel(60, 40)), clRed);
    // Back to white before the next round, or the second line could pass on the red left by the
    // first.
    panel.Canvas().Brush().SetColor(clWhite);
    panel.Canvas().FillRect(0, 0, 120, 80);
    Settle();
  }
  // The pen still has its huge width, so the outline of a rectangle ending at 50 also covers x =
  // 60.
  panel.Canvas().Pen().SetColor(clBlue);
  panel.Canvas().Rectangle(30, 30, 50, 50);
  Settle();
  EXPECT_EQ(FromQRgb(lcl_test::OnScreen(panel).pixel(60, 40)), clBlue);
}

TEST_F(PanelTest, DrawingWhilePaintingSchedulesNoFurtherPaint) {
  CountingPanel panel;
  // Switched on before the panel is shown, so that the very first paint already draws on the
  // canvas.
  panel.drawWhilePainting = true;
  ShowPanel(panel);
  const int paints = panel.paints;
  EXPECT_EQ(paints, 1);
  // If drawing inside Paint asked for another paint, each paint would cause the next and the count
  // would climb during these 200 ms.
  for (int i = 0; i < 10; ++i) QTest::qWait(20);
  EXPECT_EQ(panel.paints, paints);
  EXPECT_EQ(FromQRgb(lcl_test::OnScreen(panel).pixel(15, 15)), clBlue);
}

TEST_F(PanelTest, TheInheritedPaintingFillsDrawsTheBevelAndCentresTheCaption) {
  CountingPanel panel;
  panel.SetColor(clMoneyGreen);
  panel.SetCaption(" ");
  ShowPanel(panel);
  const QImage face = panel.Canvas().Image();
  // The button colours are system colours, which have to be resolved to plain RGB before they can
  // be compared with pixels.
  const TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  EXPECT_EQ(panel.BevelWidth(), 1);
  EXPECT_EQ(panel.BevelOuter(), bvRaised);
  // A raised bevel is light on the left and top and dark on the right and bottom. With width 1 it
  // takes only the outermost pixels, the far ones being x = 119 and y = 79.
  EXPECT_EQ(FromQRgb(face.pixel(0, 0)), light);
  EXPECT_EQ(FromQRgb(face.pixel(60, 0)), light);
  EXPECT_EQ(FromQRgb(face.pixel(0, 40)), light);
  EXPECT_EQ(FromQRgb(face.pixel(119, 40)), dark);
  EXPECT_EQ(FromQRgb(face.pixel(60, 79)), dark);
  // A blank caption leaves the face plain.
  EXPECT_TRUE(lcl_test::PaintedArea(face.copy(1, 1, 118, 78), clMoneyGreen).isEmpty());

  // Lowering swaps the two colours, and width 2 makes (1, 1) and (118, 78) part of the bevel where
  // they were face before.
  panel.SetBevelWidth(2);
  panel.SetBevelOuter(bvLowered);
  panel.SetCaption("Kestrava");
  Settle();
  const QImage lowered = panel.Canvas().Image();
  EXPECT_EQ(FromQRgb(lowered.pixel(1, 1)), dark);
  EXPECT_EQ(FromQRgb(lowered.pixel(118, 78)), light);
  const QRect caption = lcl_test::PaintedArea(lowered.copy(2, 2, 116, 76), clMoneyGreen);
  ASSERT_FALSE(caption.isEmpty());
  // The + 2 turns positions in the trimmed copy back into panel positions, to be compared with the
  // centre (60, 40). The tolerance is there because the inked pixels of a text need not be centred
  // in the box it is laid out in.
  EXPECT_NEAR(caption.center().x() + 2, 60, 2);
  EXPECT_NEAR(caption.center().y() + 2, 40, 3);
}

TEST(PanelGeometry, AnchorsDecideHowAControlFollowsItsParent) {
  struct Row {
    const char* name;
    TAnchors anchors;
    QRect expected;
  };
  const QRect start(3, 3, 520, 360);
  const QSize from(744, 362), to(844, 412);  // the parent grows by 100 × 50
  // A side that is anchored keeps its distance to the parent's side. Anchored right and bottom,
  // the panel moves by the full growth, 3 + 100 and 3 + 50; on all sides it stretches to 620 by
  // 410. With no anchor it moves by half the growth: 3 + 50 = 53 and 3 + 25 = 28.
  for (const Row& row : {Row{"left top", akLeft | akTop, QRect(3, 3, 520, 360)},
                         Row{"all four sides", akLeft | akTop | akRight | akBottom, QRect(3, 3, 620, 410)},
                         Row{"right bottom", akRight | akBottom, QRect(103, 53, 520, 360)},
                         Row{"none", 0, QRect(53, 28, 520, 360)}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AnchoredGeometry(start, row.anchors, from, to), row.expected);
  }
  // The parent loses 644 pixels of width but the panel has only 520 to give, so the width stops at
  // 0 instead of becoming -124.
  EXPECT_EQ(AnchoredGeometry(start, akLeft | akRight, from, QSize(100, 362)).width(), 0);
}

TEST(PanelGeometry, APanelAnchoredToAllSidesFollowsItsParentsSize) {
  QWidget parent;
  parent.resize(744, 362);
  TCustomPanel panel(&parent);
  panel.SetTop(3);
  panel.SetLeft(3);
  panel.SetWidth(520);
  panel.SetHeight(360);
  panel.SetAnchors(akLeft | akTop | akRight | akBottom);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  parent.resize(800, 400);
  Settle();
  // The distances kept are 744 - 523 = 221 on the right and 362 - 363 = -1 at the bottom. The new
  // size is therefore 800 - 3 - 221 = 576 by 400 - 3 + 1 = 398, and the canvas must be resized
  // with it.
  EXPECT_EQ(panel.geometry(), QRect(3, 3, 576, 398));
  EXPECT_EQ(panel.Canvas().Width(), 576);
  EXPECT_EQ(panel.Canvas().Height(), 398);
  // Setting the geometry again takes the new distances.
  panel.SetWidth(100);
  // The parent grows by 20, so the width goes from 100 to 120. With the old right distance of 221
  // it would jump to 596.
  parent.resize(820, 400);
  Settle();
  EXPECT_EQ(panel.Width(), 120);
}

TEST(PanelGeometry, AClientAlignedPanelFillsItsParent) {
  QWidget parent;
  parent.resize(300, 200);
  TCustomPanel panel(&parent);
  // These bounds are only there to be overridden, as client alignment replaces position and size
  // at once, without waiting for the parent to be shown or resized.
  panel.SetBounds(16, 80, 226, 144);
  panel.SetAlign(alClient);
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 300, 200));
  parent.show();
  parent.resize(320, 210);
  Settle();
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 320, 210));
}

TEST(PanelProperties, APanelWithAParentIsVisibleAndTakesItsFontUntilItHasItsOwn) {
  QWidget parent;
  QFont form("Times New Roman");
  form.setPixelSize(15);
  parent.setFont(form);
  TCustomPanel panel(&parent);
  // The parent is never shown here, so Visible reports the panel's own setting and not whether it
  // is on screen.
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.Color(), ColorToRGB(clBtnFace));
  EXPECT_TRUE(panel.ParentFont());
  EXPECT_EQ(panel.Font().Name(), "Times New Roman");
  EXPECT_EQ(panel.Font().Height(), -15);
  EXPECT_EQ(panel.Canvas().Font().Height(), -15);

  QFont larger = form;
  larger.setPixelSize(17);
  parent.setFont(larger);
  EXPECT_EQ(panel.Font().Height(), -17);
  EXPECT_TRUE(panel.ParentFont());

  // Changing the font through Font() is enough to end the following. The 9 points become 12
  // pixels, and the parent's later change back to 15 must no longer arrive.
  panel.Font().SetSize(9);
  EXPECT_FALSE(panel.ParentFont());
  EXPECT_EQ(panel.Canvas().Font().Height(), -12);
  EXPECT_EQ(panel.font().pixelSize(), 12);
  parent.setFont(form);
  EXPECT_EQ(panel.Font().Height(), -12);

  panel.SetVisible(false);
  EXPECT_FALSE(panel.Visible());
}

}  // namespace
