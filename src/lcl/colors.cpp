/*
 * Looks the palette up at every call and caches nothing, so a palette change shows at the next
 * lookup.
 */
#include "lcl/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace lcl {

namespace {

QPalette::ColorRole RoleOf(TColor c) {
  switch (c) {
    case clWindow: return QPalette::Base;
    case clWindowFrame: return QPalette::Shadow;
    case clWindowText: return QPalette::Text;
    case clBtnShadow: return QPalette::Dark;
    case clBtnHighlight: return QPalette::Light;
    default: return QPalette::Button;  // clBtnFace and roles we do not distinguish
  }
}

}  // namespace

TColor ColorToRGB(TColor c) {
  // The mask drops other high bytes too: clNone, 0x1FFFFFFF, comes out as 0xFFFFFF, plain white.
  if (!IsSystemColor(c)) return c & 0xFFFFFF;
  return FromQColor(QGuiApplication::palette().color(QPalette::Active, RoleOf(c)));
}

}  // namespace lcl
