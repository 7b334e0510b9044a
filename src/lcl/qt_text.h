#pragma once
// The program's own texts are UTF-8 std::string (the plain C++ parts never see
// Qt); the widgets and the painters take QString.
#include <QString>

#include <string>

namespace kestrava {

inline QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace kestrava
