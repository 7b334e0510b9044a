// The Interpretation page's state as a project keeps it, and its return.

#include "app/interpretation_page.h"

namespace kestrava {

std::vector<ParameterRow> InterpretationPage::SavedRows() const {
  return filledFrom_.empty() ? std::vector<ParameterRow>() : tablePort_->Rows();
}

double InterpretationPage::TolerancePercent() const { return ToleranceBox->value(); }

double InterpretationPage::DataErrorPercent() const { return DataErrorBox->value(); }

std::optional<SavedFit> InterpretationPage::ShownFit() const {
  if (!result_ || !request_) return std::nullopt;
  const bool withRanges = !ranges_.empty() || !products_.empty();
  return SavedFit{*request_, *result_, ranges_, products_, withRanges ? rangesTolerance_ : 0.0};
}

void InterpretationPage::Restore(const std::vector<ParameterRow>& rows, double tolerancePercent,
                                 double dataErrorPercent, const std::optional<SavedFit>& fit) {
  rows_ = rows;
  tablePort_->SetRows(rows_);
  filledFrom_ = rows_.empty() ? std::vector<std::string>() : LayerTableSnapshot();
  ToleranceBox->setValue(tolerancePercent);
  DataErrorBox->setValue(dataErrorPercent);
  if (!fit) return;
  ShowResult(fit->request, fit->result);
  ranges_ = fit->ranges;
  products_ = fit->products;
  rangesTolerance_ = fit->rangeTolerance;
  FillResultsTable();
  UpdateButtons();
}

}  // namespace kestrava
