/*
 * Event filters on the control and its parent drive the placement. A parent change moves the
 * second filter to the new parent. A resize compares the parent's size with the remembered one and
 * hands new bounds to the callback.
 */
#include "lcl/parent_follower.h"

#include <QEvent>
#include <utility>

namespace lcl {

TParentFollower::TParentFollower(QWidget& control, std::function<void(const QRect&)> place)
    : control_(control), place_(std::move(place)) {
  // The control tells of a new parent, the parent of its new size.
  control_.installEventFilter(this);
  WatchParent();
}

TParentFollower::~TParentFollower() {
  control_.removeEventFilter(this);
  if (parent_ != nullptr) parent_->removeEventFilter(this);
}

void TParentFollower::SetAnchors(TAnchors value) {
  anchors_ = value;
  RememberParentSize();
}

void TParentFollower::SetAlign(TAlign value) {
  align_ = value;
  Follow();
}

void TParentFollower::RememberParentSize() {
  if (parent_ != nullptr) parentSize_ = parent_->size();
}

bool TParentFollower::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &control_ && event->type() == QEvent::ParentChange) WatchParent();
  if (watched == parent_ && event->type() == QEvent::Resize) Follow();
  return QObject::eventFilter(watched, event);
}

void TParentFollower::WatchParent() {
  if (parent_ == control_.parentWidget()) return;
  if (parent_ != nullptr) parent_->removeEventFilter(this);
  parent_ = control_.parentWidget();
  if (parent_ != nullptr) parent_->installEventFilter(this);
  // Remembering first makes both sizes equal in Follow, so a new parent moves an alClient control
  // but leaves an anchored one where it is.
  RememberParentSize();
  Follow();
}

void TParentFollower::Follow() {
  if (parent_ == nullptr) return;
  const QSize now = parent_->size();
  // Copied before the overwrite below, since the anchors need the old size as well as the new one.
  const QSize before = parentSize_;
  parentSize_ = now;
  if (align_ == alClient) {
    place_(parent_->contentsRect());
  } else if (now != before && anchors_ != kDefaultAnchors) {
    place_(AnchoredGeometry(control_.geometry(), anchors_, before, now));
  }
  parentSize_ = now;
}

}  // namespace lcl
