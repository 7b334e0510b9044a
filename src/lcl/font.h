#pragma once
// A font as the program describes it: a face name, a height in pixels and a
// colour. Height follows the usual convention of Windows-born programs: a
// negative height is the character height (the em size), a positive one the
// cell height (ascent + descent), 0 the platform's default size. Size is in
// points, converted at a fixed 96 pixels per inch (Size 9 is Height -12), so
// text measures the same on every paint device, whatever its resolution.

#include "lcl/colors.h"
#include "lcl/graphics_object.h"

#include <QFont>
#include <string>

namespace lcl {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle flags

inline constexpr int kFontPixelsPerInch = 96;

class TFont : public TGraphicsObject {
 public:
  // "default" (any letter case) or an empty name stands for the platform's
  // general user-interface face.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value);
  int Height() const { return height_; }
  void SetHeight(int value);
  int Size() const;
  void SetSize(int value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);

  // Copies every attribute of `source`, then raises this font's OnChange
  // once; the source's notification is not raised.
  void Assign(const TFont& source);

 private:
  std::string name_ = "default";
  int height_ = 0;
  TColor color_ = clBlack;
  TFontStyles style_ = 0;
};

// The Qt font to draw with, sized in pixels. Face names go through
// fontconfig, so "Times New Roman" and "Courier New" become their metric
// twins Liberation Serif and Liberation Mono.
QFont ToQFont(const TFont& font);

// Copies a Qt font (face, size, style) and a colour into `font` with one
// change notification.
void AssignQFont(TFont& font, const QFont& source, TColor color);

}  // namespace lcl
