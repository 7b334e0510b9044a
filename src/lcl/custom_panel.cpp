#include "lcl/custom_panel.h"

#include "lcl/bitmap.h"
#include "lcl/set_if_changed.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace lcl {

// The panel's canvas tells the panel what it changed.
class TCustomPanel::PanelCanvas : public TCanvas {
 public:
  PanelCanvas(QImage* image, TCustomPanel* panel) : TCanvas(image), panel_(panel) {}

 protected:
  void Changed(const QRect& area) override { panel_->CanvasChanged(area); }

 private:
  TCustomPanel* panel_;
};

TCustomPanel::TCustomPanel(QWidget* parent)
    : QWidget(parent),
      follower_(*this, [this](const QRect& r) { SetBounds(r.x(), r.y(), r.width(), r.height()); }),
      color_(ColorToRGB(clBtnFace)),
      canvas_(std::make_unique<PanelCanvas>(&backing_, this)) {
  // Every pixel of a paint event comes from the backing image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  ApplyColor();
  AssignQFont(font_, QWidget::font(), FromQColor(palette().color(QPalette::WindowText)));
  canvas_->Font().Assign(font_);
  font_.SetOnChange([this](TObject*) { FontChanged(); });
  constraints_.SetOnChange([this](TObject*) { ApplyConstraints(); });
  UpdateClientMargins();
  focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                 [this](QWidget* from, QWidget* to) { FocusMoved(from, to); });
  EnsureBackingSize();
  if (parent != nullptr) setVisible(true);
}

TCustomPanel::~TCustomPanel() {
  // Destroying the widget may move the focus; the handlers are gone by then.
  QObject::disconnect(focusWatch_);
}

void TCustomPanel::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  EnsureBackingSize();
  follower_.RememberParentSize();
}

void TCustomPanel::SetAutoSize(bool value) {
  autoSize_ = value;
  FitChildren();
}

void TCustomPanel::FitChildren() {
  if (!autoSize_) return;
  const QRect children = childrenRect();
  if (children.isNull()) return;
  const QMargins margins = contentsMargins();
  SetBounds(Left(), Top(), children.right() + 1 + margins.right(), children.bottom() + 1 + margins.bottom());
}

void TCustomPanel::ApplyConstraints() {
  const auto limit = [](int value) { return value > 0 ? value : QWIDGETSIZE_MAX; };
  setMinimumSize(constraints_.MinWidth(), constraints_.MinHeight());
  setMaximumSize(limit(constraints_.MaxWidth()), limit(constraints_.MaxHeight()));
  EnsureBackingSize();
}

bool TCustomPanel::Visible() const {
  return parentWidget() != nullptr ? isVisibleTo(parentWidget()) : isVisible();
}

bool TCustomPanel::Enabled() const {
  return parentWidget() != nullptr ? isEnabledTo(parentWidget()) : isEnabled();
}

void TCustomPanel::SetColor(TColor value) {
  const bool wasParents = std::exchange(parentColor_, false);
  if (value == color_ && !wasParents) return;
  color_ = value;
  ApplyColor();
  Invalidate();
}

void TCustomPanel::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  if (!value) return;
  // An empty palette makes Qt hand down the parent's again.
  takingParentColor_ = true;
  setPalette(QPalette());
  takingParentColor_ = false;
  color_ = FromQColor(palette().color(QPalette::Window));
  Invalidate();
}

void TCustomPanel::ApplyColor() {
  // Children without a colour of their own take the face colour, as Qt
  // hands a palette down to them.
  QPalette own;  // only this role is the panel's own; the rest is inherited
  own.setColor(QPalette::Window, ToQColor(color_));
  setPalette(own);
}

void TCustomPanel::SetBevelWidth(int value) {
  SetIfChanged(bevelWidth_, std::max(value, 0), [this] {
    UpdateClientMargins();
    Invalidate();
  });
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  SetIfChanged(bevelOuter_, value, [this] {
    UpdateClientMargins();
    Invalidate();
  });
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  SetIfChanged(bevelInner_, value, [this] {
    UpdateClientMargins();
    Invalidate();
  });
}

void TCustomPanel::SetBorderWidth(int value) {
  SetIfChanged(borderWidth_, std::max(value, 0), [this] {
    UpdateClientMargins();
    Invalidate();
  });
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  SetIfChanged(borderStyle_, value, [this] {
    UpdateClientMargins();
    Invalidate();
  });
}

void TCustomPanel::UpdateClientMargins() {
  // The client area that aligned children fill lies inside the frame, the
  // bevels and the border.
  int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  setContentsMargins(inset, inset, inset, inset);
}

void TCustomPanel::SetCaption(const std::string& value) {
  SetIfChanged(caption_, value, [this] { Invalidate(); });
}

TCanvas& TCustomPanel::Canvas() {
  EnsureBackingSize();
  return *canvas_;
}

void TCustomPanel::Invalidate() {
  needsPaint_ = true;
  update();
}

int TCustomPanel::DeviceScale() const {
  if (deviceScale_ > 0) return deviceScale_;
  const qreal ratio = devicePixelRatioF();
  return ratio > 1 ? static_cast<int>(std::ceil(ratio - 1e-9)) : 1;
}

void TCustomPanel::SetDeviceScale(int value) {
  SetIfChanged(deviceScale_, std::max(value, 0), [this] {
    EnsureBackingSize();
    Invalidate();
  });
}

void TCustomPanel::EnsureBackingSize() {
  const int scale = DeviceScale();
  const int oldScale = canvas_->Scale();
  if ((backing_.size() == size() * scale && oldScale == scale) || (backing_.isNull() && size().isEmpty())) return;
  QImage next = NewCanvasImage(width(), height(), scale);
  // A change of scale keeps nothing: Paint draws it all again.
  if (oldScale != scale) backing_ = QImage();
  if (!next.isNull()) {
    next.fill(ToQRgb(color_));
    const int w = std::min(next.width(), backing_.width());
    const int h = std::min(next.height(), backing_.height());
    for (int y = 0; y < h; ++y)
      std::memcpy(next.scanLine(y), backing_.constScanLine(y), static_cast<std::size_t>(w) * sizeof(QRgb));
  }
  backing_ = std::move(next);
  needsPaint_ = true;
}

void TCustomPanel::CanvasChanged(const QRect& area) {
  // While painting, the paint event presents everything when Paint returns.
  if (painting_ || area.isEmpty()) return;
  // Many small draws in the same area cost one repaint request: Qt already
  // has the area it was asked for. Qt repaints exactly the region it was
  // given, so the areas are kept apart: a bounding box would hide a draw
  // that falls between two earlier ones.
  if ((QRegion(area) - scheduled_).isEmpty()) return;
  scheduled_ += area;
  // Thousands of scattered points in one turn would make the region slow to
  // work with; past a handful of pieces one rectangle round them all is
  // cheaper, and repainting it is just as right.
  if (scheduled_.rectCount() > kMaxScheduledPieces) {
    scheduled_ = scheduled_.boundingRect();
    update(scheduled_.boundingRect());
  } else {
    update(area);
  }
}

void TCustomPanel::Frame3D(QRect& area, TColor topLeft, TColor bottomRight, int width) {
  TCanvas& c = *canvas_;
  for (int i = 0; i < width && area.width() > 0 && area.height() > 0; ++i) {
    const int l = area.left(), t = area.top(), r = area.right() + 1, b = area.bottom() + 1;
    c.Brush().SetColor(topLeft);
    c.FillRect(l, t, r - 1, t + 1);
    c.FillRect(l, t, l + 1, b - 1);
    c.Brush().SetColor(bottomRight);
    c.FillRect(r - 1, t, r, b);
    c.FillRect(l, b - 1, r, b);
    area.adjust(1, 1, -1, -1);
  }
}

void TCustomPanel::DrawBevel(QRect& area, TBevelCut cut) {
  switch (cut) {
    case bvRaised: Frame3D(area, clBtnHighlight, clBtnShadow, bevelWidth_); break;
    case bvLowered: Frame3D(area, clBtnShadow, clBtnHighlight, bevelWidth_); break;
    case bvSpace: Frame3D(area, color_, color_, bevelWidth_); break;
    case bvNone: break;
  }
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(color_);
  c.FillRect(0, 0, Width(), Height());
  QRect area = rect();
  if (borderStyle_ == bsSingle) Frame3D(area, clWindowFrame, clWindowFrame, 1);
  DrawBevel(area, bevelOuter_);
  area.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);  // already in Color
  DrawBevel(area, bevelInner_);
  c.Brush().SetColor(color_);
  if (!caption_.empty() && !backing_.isNull() && area.isValid()) {
    QPainter p(&backing_);
    p.setFont(ToQFont(font_));
    p.setPen(ToQColor(font_.Color()));
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(caption_));
  }
}

void TCustomPanel::paintEvent(QPaintEvent* event) {
  EnsureBackingSize();
  const QRect area = event->rect();
  // A paint event that covers only what the canvas changed since the last
  // one just presents the image; anything else is a real paint request.
  const bool presentOnly = !needsPaint_ && (event->region() - scheduled_).isEmpty();
  scheduled_ = QRegion();
  if (!presentOnly) {
    needsPaint_ = false;
    painting_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{painting_};
    Paint();
  }
  QPainter p(this);
  const int s = canvas_->Scale();
  p.drawImage(area, backing_, QRect(area.x() * s, area.y() * s, area.width() * s, area.height() * s));
}

void TCustomPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureBackingSize();
  needsPaint_ = true;
  if (onResize_) onResize_(this);
}

void TCustomPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  needsPaint_ = true;
}

void TCustomPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Qt drops repaint requests of hidden widgets; the next show repaints all.
  scheduled_ = QRegion();
  needsPaint_ = true;
}

void TCustomPanel::FontChanged() {
  canvas_->Font().Assign(font_);
  if (!takingParentFont_) {
    parentFont_ = false;
    givingFontToQt_ = true;
    QWidget::setFont(ToQFont(font_));  // so child widgets inherit it too
    givingFontToQt_ = false;
  }
  Invalidate();
}

void TCustomPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt hands the parent's font and palette down to children that have none
  // of their own; the panel's Font and Color follow while they are the
  // parent's.
  if (event->type() == QEvent::FontChange && parentFont_ && !givingFontToQt_) {
    takingParentFont_ = true;
    AssignQFont(font_, QWidget::font(), font_.Color());
    takingParentFont_ = false;
  }
  if (event->type() == QEvent::PaletteChange && parentColor_ && !takingParentColor_) {
    SetIfChanged(color_, FromQColor(palette().color(QPalette::Window)), [this] { Invalidate(); });
  }
}

}  // namespace lcl
