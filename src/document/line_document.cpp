#include "document/line_document.h"

#include <utility>

#include "data/number_format.h"
#include "data/number_text.h"
#include "files/project_line.h"
#include "inversion/fit_request.h"
#include "inversion/smooth_model.h"
#include "profile/line_weights.h"

namespace kestrava {

std::optional<LateralReading> ReadLateral(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text == "none") return LateralReading{std::nullopt};
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<double> percent = TextToNumber(std::string(text.substr(0, slash)));
  const std::optional<double> distance = TextToNumber(std::string(text.substr(slash + 1)));
  if (!percent || !distance || !(*percent > 0) || !(*distance > 0)) return std::nullopt;
  return LateralReading{LateralConstraint{*percent / 100, *distance}};
}

std::string LateralText(const std::optional<LateralConstraint>& constraint) {
  if (!constraint) return "none";
  return FormatReadable(100 * constraint->variation, 6, TrailingZeros::Drop) + "/" +
         FormatReadable(constraint->distance, 6, TrailingZeros::Drop);
}

LineFit FitLine(const SoundingLine& line, const LineRequest& request, const JobControl& control,
                const std::function<void()>& lateral) {
  LineFit fit;
  fit.request = request;
  const std::vector<LineSounding> soundings = LineSoundings(line);
  int refused = -1;
  try {
    fit.independent = IndependentFits(soundings, request.layers, control, &refused);
  } catch (const FitRefused& refusal) {
    if (refused < 0) throw;
    throw LineFitRefused("sounding " + line.stations[static_cast<std::size_t>(refused)].name + ": " + refusal.what());
  }
  if (control.stop.stop_requested()) throw FitCancelled();
  if (lateral) lateral();
  LateralOptions options;
  options.constraint = request.constraint;
  fit.lateral = FitLateral(soundings, fit.independent, options);
  return fit;
}

LineSmooth SmoothLine(const SoundingLine& line, const JobControl& control) {
  LineSmooth smooth;
  JobProgress progress(control, line.Count());
  for (const LineStation& station : line.stations) {
    progress.CheckStop();
    try {
      const SmoothModel found = SmoothModelOf(StationView(station));
      smooth.models.push_back(found.model);
      smooth.depths.push_back(found.depthOfInvestigation ? std::optional<double>(found.depthOfInvestigation->depth)
                                                          : std::nullopt);
    } catch (const FitRefused& refusal) {
      throw LineFitRefused("sounding " + station.name + ": " + refusal.what());
    }
    progress.Advance();
  }
  return smooth;
}

namespace {

// Moves each sounding's entry of the results by reorder.
template <typename Reorder>
LineResults ReorderedLineResults(LineResults results, Reorder reorder) {
  if (results.fit) results.fit->result.soundings = reorder(results.fit->result.soundings);
  if (results.smooth) results.smooth->models = reorder(results.smooth->models);
  return results;
}

std::vector<StationModel> StationModels(const SoundingLine& line, const std::vector<TLayerModel>& models) {
  std::vector<StationModel> stations;
  for (std::size_t s = 0; s < models.size(); ++s)
    stations.push_back({line.stations[s].distance, line.stations[s].elevation, models[s]});
  return stations;
}

}  // namespace

LineResults LineResultsInLineOrder(LineResults results, const std::vector<std::size_t>& indices) {
  return ReorderedLineResults(std::move(results), [&](const auto& entries) { return InLineOrder(entries, indices); });
}

LineResults LineResultsInProjectOrder(LineResults results, const std::vector<std::size_t>& indices) {
  return ReorderedLineResults(std::move(results), [&](const auto& entries) { return InProjectOrder(entries, indices); });
}

void LineDocument::SetLine(SoundingLine line, std::string source, const LineResults& saved) {
  ++generation_;
  line_ = std::move(line);
  source_ = std::move(source);
  fit_.reset();
  smooth_.reset();
  const std::size_t count = line_.stations.size();
  if (saved.fit && saved.fit->result.soundings.size() == count) {
    request_ = {saved.fit->layers, saved.fit->constraint};
    fit_ = LineFit{request_, {}, saved.fit->result};
  }
  if (saved.smooth && saved.smooth->models.size() == count) smooth_ = LineSmooth{saved.smooth->models, {}};
}

std::string LineDocument::Title() const { return source_ + ", " + std::to_string(line_.Count()) + " soundings"; }

bool LineDocument::SetFit(std::uint64_t generation, LineFit fit) {
  if (generation != generation_ || fit.lateral.soundings.size() != line_.stations.size()) return false;
  fit_ = std::move(fit);
  return true;
}

bool LineDocument::SetSmooth(std::uint64_t generation, LineSmooth smooth) {
  if (generation != generation_ || smooth.models.size() != line_.stations.size() ||
      (!smooth.depths.empty() && smooth.depths.size() != smooth.models.size()))
    return false;
  smooth_ = std::move(smooth);
  return true;
}

LineResults LineDocument::Results() const {
  LineResults results;
  if (fit_) results.fit = SavedLineFit{fit_->request.layers, fit_->request.constraint, fit_->lateral, {}};
  if (smooth_) results.smooth = SavedLineSmooth{smooth_->models, {}};
  return results;
}

LineSections LineDocument::Sections() const {
  LineSections sections;
  if (fit_) {
    std::vector<TLayerModel> models;
    for (const LateralSoundingResult& sounding : fit_->lateral.soundings) models.push_back(sounding.fit.model);
    sections.models = StationModels(line_, models);
    const std::optional<LateralConstraint>& constraint = fit_->request.constraint;
    sections.fit = std::to_string(fit_->request.layers) + " layers, " +
                   (constraint ? "laterally constrained " + FormatReadable(100 * constraint->variation, 6) +
                                     " % per " + FormatReadable(constraint->distance, 6) + " m"
                               : std::string("each fitted alone")) +
                   ", χ² " + FormatReadable(fit_->lateral.chiSquared, 4) + " " + LineWeightsText(fit_->lateral);
  }
  if (smooth_) {
    sections.smooth = StationModels(line_, smooth_->models);
    sections.smoothDepths = smooth_->depths;
  }
  return sections;
}

}  // namespace kestrava
