#include "lcl/anchors.h"

#include <algorithm>

namespace lcl {

namespace {

// One axis: position and extent for a change of the parent's extent by delta.
void FollowAxis(int& position, int& extent, bool nearEdge, bool farEdge, int delta) {
  if (nearEdge && farEdge)
    extent = std::max(0, extent + delta);
  else if (farEdge)
    position += delta;
  else if (!nearEdge)
    position += delta / 2;
}

}  // namespace

QRect AnchoredGeometry(const QRect& geometry, TAnchors anchors, const QSize& oldParent, const QSize& newParent) {
  int x = geometry.x(), y = geometry.y(), w = geometry.width(), h = geometry.height();
  FollowAxis(x, w, anchors & akLeft, anchors & akRight, newParent.width() - oldParent.width());
  FollowAxis(y, h, anchors & akTop, anchors & akBottom, newParent.height() - oldParent.height());
  return QRect(x, y, w, h);
}

}  // namespace lcl
