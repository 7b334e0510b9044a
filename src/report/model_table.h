#pragma once
// The model table of a report, as texts: the same columns and marks the
// Interpretation page's results show.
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

// "<12.3 – 45.6>": an equivalence range as the tables write it.
std::string RangeText(const EquivalenceRange& range);
std::string RangeText(const LayerProductRange& range);

// The range of parameter in ranges, if found.
const EquivalenceRange* FindRange(const std::vector<EquivalenceRange>& ranges, ParameterId parameter);
// The range of a layer's S or T in products, if found.
const LayerProductRange* FindProduct(const std::vector<LayerProductRange>& products, int layer, LayerProduct product);

}  // namespace kestrava
