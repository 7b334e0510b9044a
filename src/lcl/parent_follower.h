#pragma once
// How a control keeps in step with its parent's size: Align alClient fills
// the parent's client area, Anchors keep the distances to the parent's edges
// (anchors.h). Panels and page controls own one each.

#include "lcl/anchors.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

namespace lcl {

class TParentFollower : public QObject {
 public:
  // `place` gives the control new bounds the way the control's own SetBounds
  // does, so that whatever hangs on its size follows at once, even while it
  // is hidden and Qt holds its resize event back.
  TParentFollower(QWidget& control, std::function<void(const QRect&)> place);
  ~TParentFollower() override;

  // Anchors keep the distances to the parent's edges that the control has
  // when its bounds or anchors are set, so give the parent its real size
  // before anchoring a control to it.
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);

  // The control's bounds were set by hand: the anchors keep the distances
  // from the parent's present size.
  void RememberParentSize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchParent();
  void Follow();

  QWidget& control_;
  std::function<void(const QRect&)> place_;
  TAnchors anchors_ = kDefaultAnchors;
  TAlign align_ = alNone;
  QPointer<QWidget> parent_;
  QSize parentSize_;
};

}  // namespace lcl
