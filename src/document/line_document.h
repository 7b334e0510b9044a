#pragma once
// The line of soundings the profile window shows and kestrava-cli's profile
// and section commands print and draw, with everything found for it: what
// it is fitted with (the layers and the lateral constraint, whose PCT/DIST
// text is read here alone, and their defaults), the fits and smooth models
// found, and what its sections show. Plain C++: the window only draws the
// sections and runs the work below as one of its jobs; the commands run it
// in place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/project.h"
#include "inversion/job_control.h"
#include "profile/lateral_inversion.h"
#include "profile/section_geometry.h"
#include "profile/sounding_line.h"

namespace kestrava {

// What a line is fitted with. The defaults are those of the window's
// controls and of the commands' options.
struct LineRequest {
  int layers = 3;
  // Nothing: each sounding fitted alone.
  std::optional<LateralConstraint> constraint = LateralConstraint{};
};

// The lateral constraint as a user writes it: "20/100" is 20 % per 100 m,
// "none" no constraint; blanks around it are ignored. Nothing where the text
// is neither, or a figure is not above 0: the caller names the text and
// adds kNotLateralText.
struct LateralReading {
  std::optional<LateralConstraint> constraint;
};
std::optional<LateralReading> ReadLateral(std::string_view text);
inline constexpr const char* kNotLateralText = "is not PCT/DIST (both above 0) or none";
// The text ReadLateral reads back: "20/100", "none".
std::string LateralText(const std::optional<LateralConstraint>& constraint);

// A sounding of the line could not be fitted: names it ("sounding B: ...").
class LineFitRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fit of the line: each sounding alone, then all with the constraint.
struct LineFit {
  LineRequest request;
  // Empty where the fit was kept by a project, which keeps only the line's.
  std::vector<FitResult> independent;
  LateralResult lateral;
};

// Fits each sounding alone (its progress, sounding by sounding, and its stop
// through control), then the line; lateral runs before the line's fit.
// Throws LineFitRefused for a sounding that cannot be fitted, FitCancelled
// on a stop.
LineFit FitLine(const SoundingLine& line, const LineRequest& request, const JobControl& control = {},
                const std::function<void()>& lateral = {});

// The smooth model of every station, in the line's order.
struct LineSmooth {
  std::vector<TLayerModel> models;
  // Each one's depth of investigation; empty where not known (a project
  // keeps the models alone), nothing for a station whose data do not say.
  std::vector<std::optional<double>> depths;
};

// Each station's smooth model of the points in use as its page decided them,
// with progress and stop through control. Throws LineFitRefused naming the
// station a model could not be found for, FitCancelled on a stop.
LineSmooth SmoothLine(const SoundingLine& line, const JobControl& control = {});

// The line's results as a project keeps them; either may be missing.
struct LineResults {
  std::optional<SavedLineFit> fit;
  std::optional<SavedLineSmooth> smooth;
};

// The results with each sounding's entry moved from the project's order to
// the line's (files/project_line.h), and back.
LineResults LineResultsInLineOrder(LineResults results, const std::vector<std::size_t>& indices);
LineResults LineResultsInProjectOrder(LineResults results, const std::vector<std::size_t>& indices);

// What the sections of the line show beside its measured values.
struct LineSections {
  // One per station, in the line's order; empty: no interpreted section.
  std::vector<StationModel> models;
  // Likewise the smooth models, and how deep each sees.
  std::vector<StationModel> smooth;
  std::vector<std::optional<double>> smoothDepths;
  // How the models were fitted and the line's χ² with what weighted it:
  // "3 layers, laterally constrained 20 % per 100 m, χ² 1.2 on ...".
  std::string fit;
};

class LineDocument {
 public:
  // A new line, read from source ("line.csv", "12 files"): what was found
  // for the line before goes, and work still running for it is told apart
  // by Generation. What a project kept of this line (saved, in the line's
  // order) is taken where it has an entry for every station; a kept fit
  // sets the request too.
  void SetLine(SoundingLine line, std::string source, const LineResults& saved = {});
  const SoundingLine& Line() const { return line_; }
  const std::string& Source() const { return source_; }
  // "line.csv, 12 soundings".
  std::string Title() const;
  // Changes with every line.
  std::uint64_t Generation() const { return generation_; }

  const LineRequest& Request() const { return request_; }
  void SetRequest(const LineRequest& request) { request_ = request; }

  // Keep what was found for the line of generation; false (nothing kept)
  // where the line changed since, or the results do not fit it.
  bool SetFit(std::uint64_t generation, LineFit fit);
  bool SetSmooth(std::uint64_t generation, LineSmooth smooth);
  const std::optional<LineFit>& Fit() const { return fit_; }
  const std::optional<LineSmooth>& Smooth() const { return smooth_; }
  // As a project keeps them, in the line's order.
  LineResults Results() const;

  LineSections Sections() const;

 private:
  SoundingLine line_;
  std::string source_;
  std::uint64_t generation_ = 0;
  LineRequest request_;
  std::optional<LineFit> fit_;
  std::optional<LineSmooth> smooth_;
};

}  // namespace kestrava
