// The Interpretation page's curve tab: the data the results belong to, with
// the fitted and the smooth model's curves, drawn when seen (the dense curves
// cost a forward calculation each), and the window that shows it larger.
// A click on a point changes which points the fits use: the document then
// holds another data set and ends what was found for the one before, so the
// page never shows a fit of other points as the fit of these.

#include "app/interpretation_page.h"

#include <QVBoxLayout>

namespace kestrava {

void InterpretationPage::CurveChanged() {
  curveStale_ = true;
  ShowCurve();
}

void InterpretationPage::ShowCurve() {
  if (!curveStale_ || !(CurveTab->isVisible() || curveWindow_)) return;
  curveStale_ = false;
  // The data as the fit shown weighted them (with the page's error), or as
  // the next fit would.
  const TSoundingData data = Fit() ? Fit()->request.data : context_.document.FitData();
  CurveContent content = CurveContentOf(data, Result(), Smooth());
  if (curveWindow_) curveWindow_->SetContent(content);
  CurveTab->SetContent(std::move(content));
}

// The same change as the data tab's use box makes: a job still running on
// the points as they were is let go, and says so.
void InterpretationPage::CurvePointClicked(int point) {
  const bool used = !context_.document.Data().Used(point);
  const bool hadResults = Sounding().HoldsResults();
  const bool running = job_.Running();
  SetPointUsed(point, used);
  if (running || context_.document.Data().Used(point) != used) return;
  context_.status.SetStatusText(
      QString(used ? " Point %1 is used in the fits again" : " Point %1 is left out of the fits").arg(point).toStdString() +
      (hadResults ? "; the results of the points before are cleared: fit again" : ""));
}

void InterpretationPage::OpenCurveWindow() {
  if (!curveWindow_) {
    auto* window = new QWidget(Page, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("CurveWindow");
    window->setWindowTitle("Curve");
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new CurveView(window);
    view->setObjectName("CurveWindowView");
    view->setAccessibleName("Data and fitted curves");
    view->pointClicked = [this](int point) { CurvePointClicked(point); };
    view->enlargeRequested = [window] { window->raise(); };
    layout->addWidget(view);
    window->resize(900, 560);
    curveWindow_ = view;
    view->SetContent(CurveTab->Content());
  }
  QWidget* window = curveWindow_->window();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace kestrava
