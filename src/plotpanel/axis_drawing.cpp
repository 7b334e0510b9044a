// TPlotPanel: the grid and mark steps of the four axes. Which values get a
// line or a text comes from axis_steps; here they are mapped and drawn. The
// steps only read the axis properties: every repair is made before them.

#include "plotpanel/axis_steps.h"
#include "plotpanel/mark_text.h"
#include "plotpanel/pixel_math.h"
#include "plotpanel/plot_panel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrava {

namespace {

using I = std::int64_t;

// A grid line reaches this far beyond the frame at both ends.
constexpr int kOverhang = 3;
// Mark texts keep this distance from the frame on the Y axis.
constexpr int kYMarkGap = 4;
// Marks up to this height in pixels are drawn as their font says, however
// small the panel.
constexpr int kAlwaysDrawnMarkHeight = 64;

// A mark taller than the panel cannot be read on it, and laying out text at
// such sizes (a 100,000-point font, a face that needs fallbacks) takes Qt
// minutes. So marks are drawn at most as tall as the panel, whatever font
// the properties or a mark handler gave them.
void BoundMarkFont(lcl::TFont& font, int panelHeight) {
  const long long limit = std::max(panelHeight, kAlwaysDrawnMarkHeight);
  const long long height = font.Height();
  if (height < -limit) font.SetHeight(static_cast<int>(-limit));
  if (height > limit) font.SetHeight(static_cast<int>(limit));
}

// The decade 0.1 of a logarithmic X axis still reads 0.1; smaller decades
// and small linear X values are written in scientific notation.
constexpr long double kPlainAboveLinearX = 0.1L;
constexpr long double kPlainAboveLogX = 0.01L;

}  // namespace

void TPlotPanel::VerticalGridLine(lcl::TCanvas& canvas, int column) const {
  canvas.MoveTo(column, ClampPixel(I{topMargin_} - kOverhang));
  canvas.LineTo(column, ClampPixel(I{Height()} - bottomMargin_ + kOverhang));
}

void TPlotPanel::HorizontalGridLine(lcl::TCanvas& canvas, int row) const {
  canvas.MoveTo(ClampPixel(I{leftMargin_} - kOverhang), row);
  canvas.LineTo(ClampPixel(I{Width()} - rightMargin_ + kOverhang), row);
}

void TPlotPanel::PrepareLinearAxes() {
  // Done before anything is drawn, so the grid and mark steps only read:
  // the enlarged interval stays in the property (a later read returns it),
  // and the grid and the marks start from the same first mark.
  if (!xScaleLog_) {
    xInterval_ = CappedInterval(xMin_, xMax_, xInterval_, Width());
    xMarkStart_ = FirstMarkValue(xMin_, xInterval_);
  }
  if (!yScaleLog_) {
    yInterval_ = CappedInterval(yMin_, yMax_, yInterval_, Height());
    yMarkStart_ = FirstMarkValue(yMin_, yInterval_);
  }
}

std::vector<long double> TPlotPanel::LinearXValues() const {
  return LinearAxisValues(xMarkStart_, xMax_, xInterval_, Width());
}

std::vector<long double> TPlotPanel::LinearYValues() const {
  return LinearAxisValues(yMarkStart_, yMax_, yInterval_, Height());
}

void TPlotPanel::DrawXLinGrid(lcl::TCanvas& canvas) const {
  const PointMapping map = Mapping();
  for (long double x : LinearXValues()) VerticalGridLine(canvas, map.ColumnOfValue(x));
}

void TPlotPanel::DrawYLinGrid(lcl::TCanvas& canvas) const {
  const PointMapping map = Mapping();
  for (long double y : LinearYValues()) HorizontalGridLine(canvas, map.RowOfValue(y));
}

// UpdateScales has already made both bounds of a logarithmic axis positive.
void TPlotPanel::DrawXLogGrid(lcl::TCanvas& canvas) const {
  const PointMapping map = Mapping();
  for (long double x : LogXGridValues(xMin_, xMax_)) VerticalGridLine(canvas, map.ColumnOfValue(x));
}

void TPlotPanel::DrawYLogGrid(lcl::TCanvas& canvas) const {
  const PointMapping map = Mapping();
  for (long double y : LogYGridValues(yMin_, yMax_)) HorizontalGridLine(canvas, map.RowOfValue(y));
}

bool TPlotPanel::RaiseMarkEvent(const TWriteAxisEvt& handler, long double value, std::string& text,
                                lcl::TFont& font) {
  bool handled = false;
  if (handler) handler(this, value, text, font, handled);
  return handled;
}

void TPlotPanel::WriteXMark(lcl::TCanvas& canvas, int column, const std::string& text) const {
  BoundMarkFont(canvas.Font(), Height());
  // Centred under the grid line, its top where the line's overhang ends.
  canvas.TextOut(ClampPixel(I{column} - canvas.TextWidth(text) / 2),
                 ClampPixel(I{Height()} - bottomMargin_ + kOverhang), text);
}

void TPlotPanel::WriteYMark(lcl::TCanvas& canvas, int row, const std::string& text) const {
  BoundMarkFont(canvas.Font(), Height());
  // Right-aligned just clear of the overhang, centred 3 pixels above the line.
  canvas.TextOut(ClampPixel(I{leftMargin_} - canvas.TextWidth(text) - kYMarkGap),
                 ClampPixel(I{row} - 3 - canvas.TextHeight(text) / 2), text);
}

void TPlotPanel::DrawXLinMarks(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*xMarksFont_);
  const std::string separator = LocaleDecimalSeparator();
  const PointMapping map = Mapping();
  std::string text;  // what a handler finds on entry: the previous mark's text
  for (long double x : LinearXValues()) {
    if (!RaiseMarkEvent(onXMarksWrite_, x, text, canvas.Font()))
      text = FormatMarkText(x, x > kPlainAboveLinearX ? MarkPattern::kPlain : MarkPattern::kExponent, separator);
    WriteXMark(canvas, map.ColumnOfValue(x), text);
  }
}

void TPlotPanel::DrawYLinMarks(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*yMarksFont_);
  const std::string separator = LocaleDecimalSeparator();
  const PointMapping map = Mapping();
  std::string text, invertedText;
  // With the axis inverted the k-th mark from the bottom reads YMax − k · YInterval.
  long double inverted = yMax_;
  for (long double y : LinearYValues()) {
    const bool handled = RaiseMarkEvent(onYMarksWrite_, y, text, canvas.Font());
    if (!handled) {
      text = FormatMarkText(y, MarkPattern::kPlain, separator);
      if (yInverted_) invertedText = FormatMarkText(inverted, MarkPattern::kPlain, separator);
    }
    // A handler's text is written as it left it, inverted axis or not.
    WriteYMark(canvas, map.RowOfValue(y), yInverted_ && !handled ? invertedText : text);
    inverted -= yInterval_;
  }
}

void TPlotPanel::DrawXLogMarks(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*xMarksFont_);
  const std::string separator = LocaleDecimalSeparator();
  const PointMapping map = Mapping();
  std::string text;
  for (const DecadeMark& mark : LogXMarkDecades(xMin_, xMax_)) {
    if (!RaiseMarkEvent(onXMarksWrite_, mark.value, text, canvas.Font()))
      text = FormatMarkText(mark.value, mark.value > kPlainAboveLogX ? MarkPattern::kPlain : MarkPattern::kExponent,
                            separator);
    if (mark.written) WriteXMark(canvas, map.ColumnOfValue(mark.value), text);
  }
}

void TPlotPanel::DrawYLogMarks(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*yMarksFont_);
  const std::string separator = LocaleDecimalSeparator();
  const PointMapping map = Mapping();
  std::string text;
  for (const DecadeMark& mark : LogYMarkDecades(yMin_, yMax_)) {
    if (!RaiseMarkEvent(onYMarksWrite_, mark.value, text, canvas.Font()))
      text = FormatMarkText(mark.value, MarkPattern::kPlain, separator);
    if (mark.written) WriteYMark(canvas, map.RowOfValue(mark.value), text);
  }
}

}  // namespace kestrava
