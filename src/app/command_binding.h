#pragma once
// Binding a control's signal to an event handler of the window: the handler
// always runs through RunCommand.

#include "app/error_reporting.h"

#include <QObject>
#include <functional>
#include <utility>

namespace kestrava {

template <typename Sender, typename Signal>
QMetaObject::Connection ConnectCommand(Sender* sender, Signal signal, QObject* context,
                                       std::function<void()> handler) {
  return QObject::connect(sender, signal, context,
                          [handler = std::move(handler)] { RunCommand(handler); });
}

}  // namespace kestrava
