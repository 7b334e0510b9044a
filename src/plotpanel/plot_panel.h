#pragma once
// TPlotPanel: the program's own x–y plot control. Up to eight layers of
// points on linear or logarithmic axes, with frame, grid, axis marks, axis
// labels and a title.
//
// Nothing is drawn straight onto the screen. Replot composes the whole
// picture off screen: frame, grid, texts into PlotBMP, the points into
// DataBMP, whose plot rectangle goes back into PlotBMP, and the area inside
// the bevel of PlotBMP onto the panel's canvas. Every property write, clear
// and paint runs Replot; AddXY draws one point and copies only what it
// changed. Freeze(true) keeps every picture off the screen until
// Freeze(false) shows the latest one at once.
//
// Values the panel cannot use are repaired in place and stay in the
// properties (an empty axis range is pulled apart, a non-positive bound of a
// logarithmic axis replaced, a too small interval enlarged); nothing is
// refused or reported.

#include "lcl/bitmap.h"
#include "lcl/custom_panel.h"
#include "lcl/font.h"
#include "lcl/pen_brush.h"
#include "plotpanel/plot_layout.h"
#include "plotpanel/plot_types.h"
#include "plotpanel/point_mapping.h"

#include <QSize>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kestrava {

class TPlotPanel : public lcl::TCustomPanel {
 public:
  // The owner becomes the panel's parent; the panel is 300 × 200 and draws
  // itself once before the constructor returns.
  explicit TPlotPanel(QWidget* owner);
  ~TPlotPanel() override;

  // Properties. Every setter redraws (Replot) unless said otherwise.
  lcl::TColor GridColor() const { return gridColor_; }
  void SetGridColor(lcl::TColor value);
  lcl::TColor BackColor() const { return backColor_; }
  void SetBackColor(lcl::TColor value);
  // The base margin; the effective margins grow from it by the texts.
  int Margin() const { return margin_; }
  void SetMargin(int value);
  TPlotMode PlotMode() const { return plotMode_; }
  void SetPlotMode(TPlotMode value);
  // The panel's own pen: its width and style shape the points, never its
  // colour. Changing it in place redraws; SetPlotPen copies the attributes.
  lcl::TPen& PlotPen() { return *plotPen_; }
  const lcl::TPen& PlotPen() const { return *plotPen_; }
  void SetPlotPen(const lcl::TPen& value);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value);
  // Per-layer styles are not implemented: the property always reads false,
  // and writing it changes nothing and does not redraw.
  bool LayerOption() const { return false; }
  void SetLayerOption(bool value);
  // The composed picture, in panel coordinates.
  const lcl::TBitmap& PlotBMP() const { return *plotBmp_; }

  // Writing a bound that is not below (above) the other moves the other to
  // one unit beyond it.
  long double XMin() const { return xMin_; }
  void SetXMin(long double value);
  long double XMax() const { return xMax_; }
  void SetXMax(long double value);
  bool XScaleLog() const { return xScaleLog_; }
  void SetXScaleLog(bool value);
  bool XMarks() const { return xMarks_; }
  void SetXMarks(bool value);
  lcl::TFont& XMarksFont() { return *xMarksFont_; }
  const lcl::TFont& XMarksFont() const { return *xMarksFont_; }
  void SetXMarksFont(const lcl::TFont& value);
  // An interval of 0 is stored as 1; a redraw may enlarge it.
  long double XInterval() const { return xInterval_; }
  void SetXInterval(long double value);
  const std::string& XLabel() const { return xLabel_; }
  void SetXLabel(const std::string& value);

  long double YMin() const { return yMin_; }
  void SetYMin(long double value);
  long double YMax() const { return yMax_; }
  void SetYMax(long double value);
  bool YScaleLog() const { return yScaleLog_; }
  void SetYScaleLog(bool value);
  bool YInverted() const { return yInverted_; }
  void SetYInverted(bool value);
  bool YMarks() const { return yMarks_; }
  void SetYMarks(bool value);
  lcl::TFont& YMarksFont() { return *yMarksFont_; }
  const lcl::TFont& YMarksFont() const { return *yMarksFont_; }
  void SetYMarksFont(const lcl::TFont& value);
  long double YInterval() const { return yInterval_; }
  void SetYInterval(long double value);
  const std::string& YLabel() const { return yLabel_; }
  void SetYLabel(const std::string& value);

  // Stored only; no redraw.
  const TWriteAxisEvt& OnXMarksWrite() const { return onXMarksWrite_; }
  void SetOnXMarksWrite(TWriteAxisEvt handler) { onXMarksWrite_ = std::move(handler); }
  const TWriteAxisEvt& OnYMarksWrite() const { return onYMarksWrite_; }
  void SetOnYMarksWrite(TWriteAxisEvt handler) { onYMarksWrite_ = std::move(handler); }

  // While the panel sits in a form designer it draws its axes straight onto
  // its canvas and no points. There is no designer here; tools set the flag.
  bool Designing() const { return designing_; }
  void SetDesigning(bool value) { designing_ = value; }

  // Operations.
  // The panel's face (bevels, blank caption), then a full redraw.
  void Paint() override;
  // True keeps everything off the screen; false shows the current picture
  // at once, without a redraw.
  void Freeze(bool Value);
  void ClearAllData();
  // Layers are reduced to their low three bits, as everywhere else.
  void ClearData(int Layer);
  void RefreshLayer(int Layer);
  // Stores the point (as logarithms on logarithmic axes; a value not above
  // 0 there becomes 1e-50) in layer Layer & 7 and draws just that point.
  void AddXY(long double X, long double Y, lcl::TColor Color, int Layer);
  // Joins (X1, Y1) to (X2, Y2) with a line one pixel wide in Color, kept with
  // layer Layer & 7 (values stored as AddXY stores them) and drawn just now.
  // A redraw replays a layer's joins before its points, so they lie beneath
  // its dots; ClearData and ClearAllData empty them with the points. They
  // take no part in PointCount, LayerPoints or the line of pmLine.
  void JoinXY(long double X1, long double Y1, long double X2, long double Y2, lcl::TColor Color, int Layer);
  // The full redraw; shaped as a change notification so the marks fonts and
  // the pen can call it.
  void Replot(lcl::TObject* Sender = nullptr);

  // State the redraw leaves behind, readable for callers and tests.
  int TopMargin() const { return topMargin_; }
  int LeftMargin() const { return leftMargin_; }
  int RightMargin() const { return rightMargin_; }
  int BottomMargin() const { return bottomMargin_; }
  const lcl::TRect& PlotRect() const { return plotRect_; }
  const lcl::TRect& InnerRect() const { return innerRect_; }
  int PlotWidth() const { return plotWidth_; }
  int PlotHeight() const { return plotHeight_; }
  long double XScale() const { return xScale_; }
  long double YScale() const { return yScale_; }
  long double XMarkStart() const { return xMarkStart_; }
  long double YMarkStart() const { return yMarkStart_; }
  long double LastPixelX(int layer) const { return lastPixelX_[LayerIndex(layer)]; }
  long double LastPixelY(int layer) const { return lastPixelY_[LayerIndex(layer)]; }
  bool StartNewLine() const { return startNewLine_; }
  bool Frozen() const { return frozen_; }
  // The number of points of the layer plus one; element 0 of LayerPoints is
  // a placeholder, so the two always agree.
  int PointCount(int layer) const { return pointCount_[LayerIndex(layer)]; }
  const std::vector<Txyc>& LayerPoints(int layer) const { return layerPoints_[LayerIndex(layer)]; }
  const std::vector<PointJoin>& LayerJoins(int layer) const { return layerJoins_[LayerIndex(layer)]; }
  const lcl::TBitmap& DataBMP() const { return *dataBmp_; }
  // Where the current axes put points and axis values.
  PointMapping Mapping() const;

 private:
  void UpdateScales();
  void PlotPoint(lcl::TColor Color, int Layer, long double X, long double Y);
  void PlotJoin(const PointJoin& join);
  // After drawing on DataBMP: what was drawn goes on to PlotBMP unless frozen.
  void CommitDrawn(const lcl::TRect& drawn);
  // After AddXY or JoinXY: what PlotBMP gained goes to the screen unless frozen.
  void ShowDrawn();
  // Stored values: logarithms on a logarithmic axis, a value not above 0 there 1e-50.
  long double StoredX(long double X) const;
  long double StoredY(long double Y) const;
  lcl::TRect DrawPointShape(lcl::TCanvas& canvas, int layer, long double X, long double Y, lcl::TColor color);
  void ReplayPoints();
  void EmptyLayer(int layer);

  // The redraw's steps, each on the drawing canvas.
  PlotLayout MeasureLayout(lcl::TCanvas& screen);
  void DrawFrame(lcl::TCanvas& canvas);
  void DrawAxesAndTexts(lcl::TCanvas& canvas);
  void DrawTitle(lcl::TCanvas& canvas);
  void DrawXLabel(lcl::TCanvas& canvas);
  void DrawYLabel(lcl::TCanvas& canvas);
  // Enlarges a too small linear interval and finds the first linear mark.
  void PrepareLinearAxes();
  // The values of a linear axis that get a grid line and a mark.
  std::vector<long double> LinearXValues() const;
  std::vector<long double> LinearYValues() const;
  // The axis steps. The grid steps change nothing of the panel; the mark
  // steps hand the panel to the mark events.
  void DrawXLinGrid(lcl::TCanvas& canvas) const;
  void DrawYLinGrid(lcl::TCanvas& canvas) const;
  void DrawXLogGrid(lcl::TCanvas& canvas) const;
  void DrawYLogGrid(lcl::TCanvas& canvas) const;
  void DrawXLinMarks(lcl::TCanvas& canvas);
  void DrawYLinMarks(lcl::TCanvas& canvas);
  void DrawXLogMarks(lcl::TCanvas& canvas);
  void DrawYLogMarks(lcl::TCanvas& canvas);
  void VerticalGridLine(lcl::TCanvas& canvas, int column) const;
  void HorizontalGridLine(lcl::TCanvas& canvas, int row) const;
  bool RaiseMarkEvent(const TWriteAxisEvt& handler, long double value, std::string& text, lcl::TFont& font);
  void WriteXMark(lcl::TCanvas& canvas, int column, const std::string& text) const;
  void WriteYMark(lcl::TCanvas& canvas, int row, const std::string& text) const;

  // The copies that bring points to the screen. Once a full chain of copies
  // has run (DataBMP → PlotBMP → canvas) and the panel has kept its size,
  // the three agree everywhere but where a point drew since, so a point
  // needs only its own area copied; the pixels end up the same as after
  // full copies.
  bool ChainComplete() const;
  void MarkChainComplete();
  void CopyDataToPlot(const lcl::TRect& area);
  void CopyPlotToScreen(const lcl::TRect& area);

  std::array<long double, kLayerCount> lastPixelX_{};
  std::array<long double, kLayerCount> lastPixelY_{};
  TWriteAxisEvt onXMarksWrite_;
  TWriteAxisEvt onYMarksWrite_;
  long double xScale_ = 0;
  long double yScale_ = 0;
  int plotWidth_ = 0;
  int plotHeight_ = 0;
  lcl::TColor backColor_ = lcl::clWhite;
  lcl::TColor gridColor_ = lcl::clSilver;
  int margin_ = 15;
  int topMargin_ = 15;
  int leftMargin_ = 15;
  int rightMargin_ = 15;
  int bottomMargin_ = 15;
  long double yMarkStart_ = 0;
  long double xMarkStart_ = 0;
  long double xMin_ = 0;
  long double xMax_ = 10;
  bool xMarks_ = false;
  std::unique_ptr<lcl::TFont> xMarksFont_;
  bool xScaleLog_ = false;
  long double xInterval_ = 1;
  std::string xLabel_;
  long double yMin_ = -1;
  long double yMax_ = 1;
  bool yMarks_ = false;
  std::unique_ptr<lcl::TFont> yMarksFont_;
  bool yScaleLog_ = false;
  bool yInverted_ = false;
  long double yInterval_ = 1;
  std::string yLabel_;
  TPlotMode plotMode_ = pmLine;
  std::unique_ptr<lcl::TPen> plotPen_;
  lcl::TRect plotRect_;
  lcl::TRect innerRect_;
  bool startNewLine_ = false;
  std::array<int, kLayerCount> pointCount_{};
  std::array<std::vector<Txyc>, kLayerCount> layerPoints_;
  std::array<std::vector<PointJoin>, kLayerCount> layerJoins_;
  std::unique_ptr<lcl::TBitmap> dataBmp_;
  std::unique_ptr<lcl::TBitmap> plotBmp_;
  bool frozen_ = false;
  std::string title_;

  bool designing_ = false;
  bool chainComplete_ = false;
  QSize chainSize_;
  lcl::TRect touched_;  // what the last PlotPoint drew on DataBMP, within PlotRect
};

}  // namespace kestrava
