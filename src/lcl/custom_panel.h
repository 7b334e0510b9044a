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
#include "lcl/control_events.h"
#include "lcl/font.h"
#include "lcl/notify.h"
#include "lcl/parent_follower.h"
#include "lcl/size_constraints.h"

#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>

namespace lcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;

// bsSingle draws a one-pixel frame in the window-frame colour round the panel.
enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;

// The menu a right click on the control opens.
using TPopupMenu = QMenu;

class TCustomPanel : public QWidget, public TObject {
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
  // The size stays within Constraints.
  void SetBounds(int left, int top, int width, int height);

  // Anchors keep the distances to the parent's edges that the panel has
  // when its geometry or anchors are set, so give the parent its real size
  // before anchoring a panel to it.
  TAnchors Anchors() const { return follower_.Anchors(); }
  void SetAnchors(TAnchors value) { follower_.SetAnchors(value); }
  TAlign Align() const { return follower_.Align(); }
  void SetAlign(TAlign value) { follower_.SetAlign(value); }
  // True fits the panel round its visible children (keeping the room
  // between the bevels and the children on the far sides as on the near
  // ones), now and whenever children come or go; no children, no change.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TSizeConstraints& Constraints() { return constraints_; }

  // The panel's own flags: true while it is not hidden (disabled), even when
  // a parent is.
  bool Visible() const;
  void SetVisible(bool value) { setVisible(value); }
  bool Enabled() const;
  void SetEnabled(bool value) { setEnabled(value); }

  // The face colour; the palette's button face by default. Children without
  // a colour of their own take it. Setting it stops ParentColor.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // True makes the face colour follow the parent's background colour.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  // The panel's own font. Changing it (or Assign through SetFont) stops the
  // panel following its parent's font; the canvas takes it over.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& value) { font_.Assign(value); }
  bool ParentFont() const { return parentFont_; }

  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  // Room in the face colour between the outer and the inner bevel; aligned
  // children keep inside it and the bevels.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);

  // The hint shows as a tool tip while ShowHint holds. With ParentShowHint
  // (the default) ShowHint is the parent panel's; setting ShowHint stops that.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  bool ShowHint() const;
  void SetShowHint(bool value);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool value) { parentShowHint_ = value; }
  // Not owned; a menu that is deleted is simply gone.
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* value) { popupMenu_ = value; }

  // Events; the sender is the panel. OnClick follows a left press and
  // release inside the panel, before OnMouseUp. A double click raises
  // OnMouseDown with ssDouble, then OnDblClick. OnEnter and OnExit tell of
  // the focus coming to the panel or one of its children and leaving them.
  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  const TNotifyEvent& OnDblClick() const { return onDblClick_; }
  void SetOnDblClick(TNotifyEvent handler) { onDblClick_ = std::move(handler); }
  const TNotifyEvent& OnEnter() const { return onEnter_; }
  void SetOnEnter(TNotifyEvent handler) { onEnter_ = std::move(handler); }
  const TNotifyEvent& OnExit() const { return onExit_; }
  void SetOnExit(TNotifyEvent handler) { onExit_ = std::move(handler); }
  const TMouseEvent& OnMouseDown() const { return onMouseDown_; }
  void SetOnMouseDown(TMouseEvent handler) { onMouseDown_ = std::move(handler); }
  const TMouseMoveEvent& OnMouseMove() const { return onMouseMove_; }
  // Moves are reported with no button held as well.
  void SetOnMouseMove(TMouseMoveEvent handler);
  const TMouseEvent& OnMouseUp() const { return onMouseUp_; }
  void SetOnMouseUp(TMouseEvent handler) { onMouseUp_ = std::move(handler); }
  const TNotifyEvent& OnResize() const { return onResize_; }
  void SetOnResize(TNotifyEvent handler) { onResize_ = std::move(handler); }

  TCanvas& Canvas();
  // Asks for a real repaint: Paint runs before the next presentation.
  void Invalidate();

  // Device pixels per logical pixel of the backing image: the screen's
  // device pixel ratio rounded up to a whole number, so the picture is drawn
  // at the screen's resolution and never enlarged; or the scale set here
  // (0 follows the screen again), for pictures made off the screen.
  int DeviceScale() const;
  void SetDeviceScale(int value);

 protected:
  // Paints the panel's face onto Canvas: the fill in Color, the border, the
  // bevels and the caption. Overrides call it first and then draw their own
  // picture.
  virtual void Paint();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class PanelCanvas;

  void CanvasChanged(const QRect& area);
  void EnsureBackingSize();
  void FontChanged();
  void ApplyColor();
  void ApplyConstraints();
  void UpdateClientMargins();
  void FitChildren();
  void FocusMoved(QWidget* from, QWidget* to);
  bool Holds(const QWidget* widget) const;
  void RaiseMouse(const TMouseEvent& handler, QMouseEvent& event, TShiftState extra);
  void Frame3D(QRect& area, TColor topLeft, TColor bottomRight, int width);
  void DrawBevel(QRect& area, TBevelCut cut);

  TParentFollower follower_;
  TSizeConstraints constraints_;
  bool autoSize_ = false;
  TColor color_;
  bool parentColor_ = false;
  bool takingParentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  bool takingParentFont_ = false;
  bool givingFontToQt_ = false;
  int bevelWidth_ = 1;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  QPointer<TPopupMenu> popupMenu_;

  TNotifyEvent onClick_, onDblClick_, onEnter_, onExit_, onResize_;
  TMouseEvent onMouseDown_, onMouseUp_;
  TMouseMoveEvent onMouseMove_;
  bool leftPressed_ = false;  // a left press that a release inside makes a click
  QMetaObject::Connection focusWatch_;

  QImage backing_;
  int deviceScale_ = 0;  // 0: the screen's
  std::unique_ptr<PanelCanvas> canvas_;
  bool painting_ = false;
  bool needsPaint_ = true;
  static constexpr int kMaxScheduledPieces = 16;
  QRegion scheduled_;  // changed outside painting, repaint requested
};

}  // namespace lcl
