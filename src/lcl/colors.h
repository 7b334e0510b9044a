#pragma once
// Colours as the program writes them: 32-bit values $BBGGRR with red in the
// lowest byte. Values whose high byte is 0x80 name a role of the system
// palette (button face, window, ...) and are resolved when they are drawn.

#include <QColor>
#include <QRgb>
#include <cstdint>

namespace lcl {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
// "No colour": a pixel read outside a bitmap answers it, and painting it does nothing.
inline constexpr TColor clNone = 0x1FFFFFFF;

// System colours, resolved against the application palette when drawn.
inline constexpr TColor clSystemColorBase = 0x80000000;
inline constexpr TColor clWindow = clSystemColorBase | 5;
inline constexpr TColor clWindowFrame = clSystemColorBase | 6;
inline constexpr TColor clWindowText = clSystemColorBase | 8;
inline constexpr TColor clBtnFace = clSystemColorBase | 15;
inline constexpr TColor clBtnShadow = clSystemColorBase | 16;
inline constexpr TColor clBtnHighlight = clSystemColorBase | 20;

constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}
constexpr std::uint8_t Red(TColor c) { return c & 0xFF; }
constexpr std::uint8_t Green(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t Blue(TColor c) { return (c >> 16) & 0xFF; }

constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000) == clSystemColorBase; }

// A plain $BBGGRR value: system colours are looked up in the application
// palette, anything else keeps its low 24 bits.
TColor ColorToRGB(TColor c);

// Opaque pixel value of a 32-bit RGB image (0xFFRRGGBB).
inline QRgb ToQRgb(TColor c) {
  if (IsSystemColor(c)) c = ColorToRGB(c);
  return 0xFF000000u | (QRgb{Red(c)} << 16) | (QRgb{Green(c)} << 8) | Blue(c);
}
// Alpha is ignored: our images are opaque.
constexpr TColor FromQRgb(QRgb p) {
  return RGBToColor(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                    static_cast<std::uint8_t>(qBlue(p)));
}

inline QColor ToQColor(TColor c) { return QColor::fromRgb(ToQRgb(c)); }
inline TColor FromQColor(const QColor& c) { return FromQRgb(c.rgb()); }

}  // namespace lcl
