#pragma once
// The write of an attribute whose change is announced: the value is stored
// and the notification raised only when the value really changes, so that a
// redraw hung on the notification is not repeated for a write that changes
// nothing.

#include <utility>

namespace lcl {

template <typename Member, typename Value, typename Notify>
void SetIfChanged(Member& member, Value&& value, Notify&& notify) {
  if (member == value) return;
  member = std::forward<Value>(value);
  std::forward<Notify>(notify)();
}

}  // namespace lcl
