#include "lcl/pen_brush.h"

#include "lcl/set_if_changed.h"

namespace lcl {

void TPen::SetColor(TColor value) {
  SetIfChanged(color_, value, [this] { Changed(); });
}

void TPen::SetWidth(int value) {
  SetIfChanged(width_, value, [this] { Changed(); });
}

void TPen::SetStyle(TPenStyle value) {
  SetIfChanged(style_, value, [this] { Changed(); });
}

void TPen::Assign(const TPen& source) {
  color_ = source.color_;
  width_ = source.width_;
  style_ = source.style_;
  Changed();
}

void TBrush::SetColor(TColor value) {
  SetIfChanged(color_, value, [this] { Changed(); });
}

void TBrush::Assign(const TBrush& source) {
  color_ = source.color_;
  Changed();
}

}  // namespace lcl
