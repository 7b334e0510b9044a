/*
 * Translates Qt's mouse buttons and held keys into the program's own values case by case, so
 * neither side relies on the other's numbering.
 */
#include "lcl/control_events.h"

namespace lcl {

bool ToMouseButton(Qt::MouseButton button, TMouseButton& result) {
  switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    case Qt::XButton1: result = mbExtra1; return true;
    case Qt::XButton2: result = mbExtra2; return true;
    // result keeps its old value here, so it may be read only after a true return.
    default: return false;
  }
}

TShiftState ShiftStateOf(const QMouseEvent& event) {
  const Qt::KeyboardModifiers keys = event.modifiers();
  const Qt::MouseButtons buttons = event.buttons();
  // Flags add up: Shift held during a left press gives ssShift | ssLeft, 1 + 8 = 9. ssDouble is
  // never set here.
  TShiftState shift = 0;
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  if (keys & Qt::MetaModifier) shift |= ssMeta;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  if (buttons & Qt::XButton1) shift |= ssExtra1;
  if (buttons & Qt::XButton2) shift |= ssExtra2;
  return shift;
}

}  // namespace lcl
