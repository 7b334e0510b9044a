// The Interpretation page's state as a project keeps it, and its return.

#include "app/interpretation_page.h"

namespace kestrava {

std::vector<ParameterRow> InterpretationPage::SavedRows() const {
  return filledFrom_.empty() ? std::vector<ParameterRow>() : tablePort_->Rows();
}

double InterpretationPage::TolerancePercent() const { return context_.document.Inputs().tolerancePercent; }

double InterpretationPage::DataErrorPercent() const { return context_.document.Inputs().dataErrorPercent; }

std::optional<SavedFit> InterpretationPage::ShownFit() const { return Fit(); }

void InterpretationPage::Restore(const std::vector<ParameterRow>& rows, double tolerancePercent,
                                 double dataErrorPercent, const std::optional<SavedFit>& fit) {
  SoundingDocument& document = context_.document;
  document.SetParameterRows(rows);
  document.SetTolerancePercent(tolerancePercent);
  document.SetDataErrorPercent(dataErrorPercent);
  if (fit) {
    Equivalence ranges{fit->ranges, fit->products, fit->depths};
    document.SetFit(document.Generation(), fit->request, fit->result);
    document.SetRanges(document.Generation(), std::move(ranges), fit->rangeTolerance);
  }
  ShowDocument();
}

}  // namespace kestrava
