#pragma once
// How a control follows its parent's size changes.

#include <QRect>
#include <QSize>

namespace lcl {

// Anchors name the parent edges whose distance a control keeps. Left and
// right together stretch it, right alone moves it, neither keeps it centred
// where it was; the same holds for top and bottom.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // a set of TAnchorKind flags
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// alClient fills the parent; alNone leaves the control where it is put.
enum class TAlign { alNone, alClient };
using enum TAlign;

// The geometry a control anchored by `anchors` takes when its parent goes
// from `oldParent` to `newParent`. The size never drops below 0.
QRect AnchoredGeometry(const QRect& geometry, TAnchors anchors, const QSize& oldParent, const QSize& newParent);

}  // namespace lcl
