// TPlotPanel: construction, properties and the operations on whole layers.

#include "plotpanel/plot_panel.h"

#include "plotpanel/palette_picture.h"

namespace kestrava {

namespace {

// The panel's picture joins the resource list at program start, whenever
// the panel is part of the program.
const bool kPictureRegistered = (RegisterPlotPanelPicture(), true);

}  // namespace

// The fonts, the pen and both bitmaps must exist before the closing Replot, which draws with them.
TPlotPanel::TPlotPanel(QWidget* owner) : lcl::TCustomPanel(owner) {
  (void)kPictureRegistered;
  // The fields are set directly: nothing redraws before the last step.
  SetHeight(200);
  SetWidth(300);
  SetCaption(" ");  // the inherited painting then shows no caption text

  xMarksFont_ = std::make_unique<lcl::TFont>();
  yMarksFont_ = std::make_unique<lcl::TFont>();
  // One handler serves both fonts and the pen, so changing them in place through their accessors
  // redraws without a setter. It captures this, which ties it to the panel's lifetime.
  auto replot = [this](lcl::TObject* sender) { Replot(sender); };
  xMarksFont_->SetOnChange(replot);
  yMarksFont_->SetOnChange(replot);
  plotPen_ = std::make_unique<lcl::TPen>();
  plotPen_->SetOnChange(replot);

  for (int layer = 0; layer < kLayerCount; ++layer) {
    // The count includes the placeholder at element 0, so a layer with three points has a count of
    // 4.
    pointCount_[layer] = 1;
    layerPoints_[layer].assign(1, Txyc{});
  }
  dataBmp_ = std::make_unique<lcl::TBitmap>();
  plotBmp_ = std::make_unique<lcl::TBitmap>();
  Replot(nullptr);
}

// The explicit resets release the fonts and pen before the bitmaps; plain member destruction would
// run in reverse order of declaration, bitmaps first.
TPlotPanel::~TPlotPanel() {
  xMarksFont_.reset();
  yMarksFont_.reset();
  plotPen_.reset();
  dataBmp_.reset();
  plotBmp_.reset();
}

// Like the other redrawing setters, this stores first because Replot works from the fields, and it
// redraws even when the value is unchanged.
void TPlotPanel::SetGridColor(lcl::TColor value) {
  gridColor_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetBackColor(lcl::TColor value) {
  backColor_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetMargin(int value) {
  margin_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetPlotMode(TPlotMode value) {
  plotMode_ = value;
  Replot(nullptr);
}

// Assign raises the pen's (font's) change notification, which is Replot.
void TPlotPanel::SetPlotPen(const lcl::TPen& value) { plotPen_->Assign(value); }

void TPlotPanel::SetTitle(const std::string& value) {
  title_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetLayerOption(bool) {}

void TPlotPanel::SetXMin(long double value) {
  xMin_ = value;
  // Equal bounds fail the test too: on an axis of 0 … 10, writing 12 gives 12 … 13 and writing 10
  // gives 10 … 11.
  if (!(xMin_ < xMax_)) xMax_ = xMin_ + 1;
  Replot(nullptr);
}

void TPlotPanel::SetXMax(long double value) {
  xMax_ = value;
  if (!(xMin_ < xMax_)) xMin_ = xMax_ - 1;
  Replot(nullptr);
}

void TPlotPanel::SetXScaleLog(bool value) {
  xScaleLog_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetXMarks(bool value) {
  xMarks_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetXMarksFont(const lcl::TFont& value) { xMarksFont_->Assign(value); }

void TPlotPanel::SetXInterval(long double value) {
  // Only 0 is replaced. A negative interval is stored as it is, and LinearAxisValues returns an
  // empty list for one.
  xInterval_ = value == 0 ? 1 : value;
  Replot(nullptr);
}

void TPlotPanel::SetXLabel(const std::string& value) {
  xLabel_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetYMin(long double value) {
  yMin_ = value;
  if (!(yMin_ < yMax_)) yMax_ = yMin_ + 1;
  Replot(nullptr);
}

void TPlotPanel::SetYMax(long double value) {
  yMax_ = value;
  if (!(yMin_ < yMax_)) yMin_ = yMax_ - 1;
  Replot(nullptr);
}

void TPlotPanel::SetYScaleLog(bool value) {
  yScaleLog_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetYInverted(bool value) {
  yInverted_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetYMarks(bool value) {
  yMarks_ = value;
  Replot(nullptr);
}

void TPlotPanel::SetYMarksFont(const lcl::TFont& value) { yMarksFont_->Assign(value); }

void TPlotPanel::SetYInterval(long double value) {
  yInterval_ = value == 0 ? 1 : value;
  Replot(nullptr);
}

void TPlotPanel::SetYLabel(const std::string& value) {
  yLabel_ = value;
  Replot(nullptr);
}

void TPlotPanel::Paint() {
  lcl::TCustomPanel::Paint();
  Replot(nullptr);
}

// The copies must run in this order, DataBMP to PlotBMP and then to the screen, or the screen
// would miss what DataBMP gained last. Marking the chain complete afterwards lets later points
// copy just their own area.
void TPlotPanel::Freeze(bool Value) {
  frozen_ = Value;
  if (Value) return;
  CopyDataToPlot(plotRect_);
  CopyPlotToScreen(innerRect_);
  MarkChainComplete();
}

// Expects an index already reduced by LayerIndex and leaves the redraw to the caller, so
// ClearAllData can empty every layer and redraw once. Points shrink to the placeholder, while
// joins have none and are emptied completely.
void TPlotPanel::EmptyLayer(int layer) {
  pointCount_[layer] = 1;
  layerPoints_[layer].resize(1);
  layerJoins_[layer].clear();
}

void TPlotPanel::ClearAllData() {
  startNewLine_ = true;
  for (int layer = 0; layer < kLayerCount; ++layer) EmptyLayer(layer);
  Replot(nullptr);
}

void TPlotPanel::ClearData(int Layer) {
  startNewLine_ = true;
  // Layer 9 clears layer 1, since 9 & 7 is 1.
  EmptyLayer(LayerIndex(Layer));
  Replot(nullptr);
}

void TPlotPanel::RefreshLayer(int Layer) {
  const int layer = LayerIndex(Layer);
  pointCount_[layer] = static_cast<int>(layerPoints_[layer].size());
  Replot(nullptr);
}

}  // namespace kestrava
