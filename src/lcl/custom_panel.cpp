#include "lcl/custom_panel.h"

#include "lcl/bitmap.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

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
    : QWidget(parent), color_(ColorToRGB(clBtnFace)), canvas_(std::make_unique<PanelCanvas>(&backing_, this)) {
  // Every pixel of a paint event comes from the backing image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  AssignQFont(font_, QWidget::font(), FromQColor(palette().color(QPalette::WindowText)));
  canvas_->Font().Assign(font_);
  font_.SetOnChange([this](TObject*) { FontChanged(); });
  EnsureBackingSize();
  WatchParent();
  if (parent != nullptr) setVisible(true);
}

TCustomPanel::~TCustomPanel() {
  if (watchedParent_ != nullptr) watchedParent_->removeEventFilter(this);
}

void TCustomPanel::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  EnsureBackingSize();
  RememberParentSize();
}

void TCustomPanel::SetAnchors(TAnchors value) {
  anchors_ = value;
  RememberParentSize();
}

void TCustomPanel::SetAlign(TAlign value) {
  align_ = value;
  FollowParent();
}

bool TCustomPanel::Visible() const {
  return parentWidget() != nullptr ? isVisibleTo(parentWidget()) : isVisible();
}

void TCustomPanel::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (value == bevelWidth_) return;
  bevelWidth_ = std::max(value, 0);
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (value == bevelOuter_) return;
  bevelOuter_ = value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (value == bevelInner_) return;
  bevelInner_ = value;
  Invalidate();
}

void TCustomPanel::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  Invalidate();
}

TCanvas& TCustomPanel::Canvas() {
  EnsureBackingSize();
  return *canvas_;
}

void TCustomPanel::Invalidate() {
  needsPaint_ = true;
  update();
}

void TCustomPanel::EnsureBackingSize() {
  if (backing_.size() == size() || (backing_.isNull() && size().isEmpty())) return;
  QImage next = NewCanvasImage(width(), height());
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

void TCustomPanel::Frame3D(QRect& area, TColor topLeft, TColor bottomRight) {
  TCanvas& c = *canvas_;
  for (int i = 0; i < bevelWidth_ && area.width() > 0 && area.height() > 0; ++i) {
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
    case bvRaised: Frame3D(area, clBtnHighlight, clBtnShadow); break;
    case bvLowered: Frame3D(area, clBtnShadow, clBtnHighlight); break;
    case bvSpace: Frame3D(area, color_, color_); break;
    case bvNone: break;
  }
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(color_);
  c.FillRect(0, 0, Width(), Height());
  QRect area = rect();
  DrawBevel(area, bevelOuter_);
  DrawBevel(area, bevelInner_);
  c.Brush().SetColor(color_);
  if (!caption_.empty() && !backing_.isNull()) {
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
  p.drawImage(area, backing_, area);
}

void TCustomPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureBackingSize();
  needsPaint_ = true;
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
  if (event->type() == QEvent::FontChange && parentFont_ && !givingFontToQt_) {
    takingParentFont_ = true;
    AssignQFont(font_, QWidget::font(), font_.Color());
    takingParentFont_ = false;
  }
}

bool TCustomPanel::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) WatchParent();
  return QWidget::event(event);
}

void TCustomPanel::WatchParent() {
  if (watchedParent_ == parentWidget()) return;
  if (watchedParent_ != nullptr) watchedParent_->removeEventFilter(this);
  watchedParent_ = parentWidget();
  if (watchedParent_ != nullptr) watchedParent_->installEventFilter(this);
  RememberParentSize();
  FollowParent();
}

bool TCustomPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedParent_ && event->type() == QEvent::Resize) FollowParent();
  return QWidget::eventFilter(watched, event);
}

void TCustomPanel::RememberParentSize() {
  if (watchedParent_ != nullptr) parentSize_ = watchedParent_->size();
}

void TCustomPanel::FollowParent() {
  if (watchedParent_ == nullptr) return;
  const QSize now = watchedParent_->size();
  if (align_ == alClient) {
    setGeometry(watchedParent_->rect());
  } else if (now != parentSize_ && anchors_ != kDefaultAnchors) {
    setGeometry(AnchoredGeometry(geometry(), anchors_, parentSize_, now));
  }
  parentSize_ = now;
  EnsureBackingSize();
}

}  // namespace lcl
