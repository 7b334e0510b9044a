#pragma once
// A panel control: a widget that paints its own face (a fill in Color, a
// bevel, a centred caption) through the overridable Paint, and has a Canvas
// that may be drawn on at any time, not only while painting.
//
// The canvas draws into a backing image the size of the panel, which is
// what the screen shows. Drawing outside painting schedules a repaint of
// just the changed area, and the paint event that follows only presents the
// image, so whatever was copied there appears in one step. A real paint
// request (first show, resize, uncovering, Invalidate) runs Paint first.
// Drawing done inside Paint schedules nothing: no repaint loop.

#include "lcl/anchors.h"
#include "lcl/canvas.h"
#include "lcl/colors.h"
#include "lcl/font.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>

namespace lcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;

class TCustomPanel : public QWidget {
 public:
  // A panel with a parent is visible as soon as its parent is; it takes the
  // parent's font until a font of its own is set.
  explicit TCustomPanel(QWidget* parent = nullptr);
  ~TCustomPanel() override;

  int Left() const { return x(); }
  void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
  int Top() const { return y(); }
  void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
  int Width() const { return width(); }
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  int Height() const { return height(); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  void SetBounds(int left, int top, int width, int height);

  // Anchors keep the distances to the parent's edges that the panel has
  // when its geometry or anchors are set, so give the parent its real size
  // before anchoring a panel to it.
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);

  // The panel's own flag: true while it is not hidden, even when a parent is.
  bool Visible() const;
  void SetVisible(bool value) { setVisible(value); }

  // The face colour; the palette's button face by default.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // The panel's own font. Changing it (or Assign through SetFont) stops the
  // panel following its parent's font; the canvas takes it over.
  TFont& Font() { return font_; }
  void SetFont(const TFont& value) { font_.Assign(value); }
  bool ParentFont() const { return parentFont_; }

  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);

  TCanvas& Canvas();
  // Asks for a real repaint: Paint runs before the next presentation.
  void Invalidate();

 protected:
  // Paints the panel's face onto Canvas: the fill in Color, the bevels and
  // the caption. Overrides call it first and then draw their own picture.
  virtual void Paint();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PanelCanvas;

  void CanvasChanged(const QRect& area);
  void EnsureBackingSize();
  void FontChanged();
  void WatchParent();
  void FollowParent();
  void RememberParentSize();
  void Frame3D(QRect& area, TColor topLeft, TColor bottomRight);
  void DrawBevel(QRect& area, TBevelCut cut);

  TAnchors anchors_ = kDefaultAnchors;
  TAlign align_ = alNone;
  QWidget* watchedParent_ = nullptr;
  QSize parentSize_;
  TColor color_;
  TFont font_;
  bool parentFont_ = true;
  bool takingParentFont_ = false;
  bool givingFontToQt_ = false;
  int bevelWidth_ = 1;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  std::string caption_;

  QImage backing_;
  std::unique_ptr<PanelCanvas> canvas_;
  bool painting_ = false;
  bool needsPaint_ = true;
  static constexpr int kMaxScheduledPieces = 16;
  QRegion scheduled_;  // changed outside painting, repaint requested
};

}  // namespace lcl
