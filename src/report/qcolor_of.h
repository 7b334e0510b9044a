#pragma once
// A colour of commands/curve_colours.h ($BBGGRR, as the plot panel takes it)
// for a QPainter.
#include <QColor>
#include <cstdint>

namespace kestrava {

inline QColor QColorOf(std::uint32_t bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace kestrava
