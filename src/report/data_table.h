#pragma once
// The data table of a report, as texts: every point as it was measured and
// how far the model misses it, so a reader can check the fit point by point
// and see which points it did not take.
#include <string>
#include <vector>

#include "report/report_subject.h"

namespace kestrava {

// The heading row, then one row per point: the point's number, AB/2 (m) (the
// spacing a for Wenner), MN/2 (m) where the data have it, the measured value,
// its error % where the data carry errors, the subject's model at the point
// and the misfit 100 * (calc - meas) / meas, and the point's mark. Calculated
// and misfit are empty where no array could measure (CalculatedAt). Throws
// FloatingPointError where the model cannot be computed.
std::vector<std::vector<std::string>> DataTableTexts(const ReportSubject& subject);

// The data error the figures were found with, as the report names it: "3 %
// on every point", "each point's own, 2 – 5 %", or "none" (with why, where
// some points carry an error and others not).
std::string DataErrorText(const TSoundingData& data);

}  // namespace kestrava
