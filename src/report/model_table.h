#pragma once
// The model table of a report, as texts: the same columns and marks the
// Interpretation page's results show.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/report_subject.h"

namespace kestrava {

// The heading in two rows (names, then units), then one row per layer:
// layer, resistivity, its factor and
// range, thickness, its factor and range, depth, conductance S and
// transverse resistance T; where the subject has S and T ranges, each of S
// and T is followed by its range. A value that ended on its bound is marked
// " *", a fixed one's factor reads "fixed", one the data do not determine
// "none"; a range open on a side has '<' or '>' there. Without a fit the
// factor and range columns are empty.
std::vector<std::vector<std::string>> ModelTableTexts(const ReportSubject& subject);
inline constexpr std::size_t kModelTableHeadingRows = 2;

// The lines under the table that explain its marks.
std::vector<std::string> ModelTableNotes(const ReportSubject& subject);

// The cells the report's model table and the Interpretation page's results
// table share. A fitted value, marked kAtBoundMark where it ended on its
// bound (the data may want it beyond).
inline constexpr const char* kAtBoundMark = " *";
std::string FittedValueText(double value, bool atBound);
// A parameter's factor; a fixed value, or one the data do not determine,
// says more in words ("fixed", "none").
std::string FactorText(const std::optional<double>& factor, bool fixed);
// The factor of the depth of layer `layer`'s top (from 0): none for the
// surface, "fixed" only when every thickness above is fixed.
std::string DepthFactorText(const FitResult& result, std::size_t layer);

// "<12.3 – 45.6>": a range as the tables write it, '<' or '>' on an open
// side.
std::string RangeText(double low, double high, bool lowOpen, bool highOpen);
std::string RangeText(const EquivalenceRange& range);
std::string RangeText(const LayerProductRange& range);

// The range of parameter in ranges, if found.
const EquivalenceRange* FindRange(const std::vector<EquivalenceRange>& ranges, ParameterId parameter);
// The range of a layer's S or T in products, if found.
const LayerProductRange* FindProduct(const std::vector<LayerProductRange>& products, int layer, LayerProduct product);

}  // namespace kestrava
