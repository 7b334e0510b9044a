// The Interpretation page's place in the window: its controls on TabSheet3,
// what of the window it reaches, its place in the Tab order, and the refill
// of its parameter table whenever the page is opened.

#include "app/command_binding.h"
#include "app/main_window.h"

namespace kestrava {

void TForm1::CreateInterpretationPage() {
  layerCountControl_.emplace([this](int layerCount) {
    // Moving the track bar runs TrackBar1Click; at the same position it
    // would not, so run it directly.
    if (TrackBar1->value() == layerCount)
      TrackBar1Click();
    else
      TrackBar1->setValue(layerCount);
  });
  Interpretation = std::make_unique<InterpretationPage>(
      TabSheet3, InterpretationContext{LayerCountPort(), LayerTablePort(), StatusPort(), document_,
                                        *layerCountControl_, [this] { Button1Click(); },
                                        [this] { DocumentChanged(); }});
  // Right after the tabs: only the shown page's controls can take the focus,
  // so the order within the other pages stays as laid out. The whole chain is
  // set again, since moving a part of it can move its neighbours.
  InterpretationPage& p = *Interpretation;
  QWidget* const order[] = {PageControl1, p.ParameterTable, p.RobustBox, p.ShiftSegmentsBox, p.ForwardBox, p.FromLayerTableButton, p.DataErrorBox, p.FitButton,
                            p.AutoFitButton, p.SuggestLayersButton, p.SmoothButton, p.EquivalenceButton,
                            p.ToleranceBox, p.ApplyButton, p.CancelButton,
                            p.ResultsTabs, Button1, StringGrid1, TrackBar1, Button5, Memo1, Button2, Button6, Memo2,
                            Button3, Button4};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  ConnectCommand(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (PageControl1->currentWidget() == TabSheet3) Interpretation->PageOpened();
  });
}

}  // namespace kestrava
