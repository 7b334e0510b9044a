#pragma once
// The events a control raises to the program: which mouse button, which
// keys and buttons were held, and the handler types that receive them. The
// sender is the control itself; positions are in its client coordinates.

#include "lcl/notify.h"

#include <QMouseEvent>
#include <functional>

namespace lcl {

enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };
using enum TMouseButton;

// The keys and mouse buttons held when an event happened; ssDouble marks the
// press that makes a double click.
enum TShiftStateEnum : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
  ssMeta = 1u << 7,
  ssExtra1 = 1u << 8,
  ssExtra2 = 1u << 9,
};
using TShiftState = unsigned;  // a set of TShiftStateEnum flags

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Qt's button, or false for one the program does not know (back, task...).
bool ToMouseButton(Qt::MouseButton button, TMouseButton& result);
// The held keys and the buttons held after the event: a press includes its
// button, a release no longer does.
TShiftState ShiftStateOf(const QMouseEvent& event);

}  // namespace lcl
