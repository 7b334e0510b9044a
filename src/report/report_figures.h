#pragma once
// The figures beside a report's model profile, as texts: how well the model
// fits, and every decision about the data the figures rest on (the points
// left out, the robust weights and outliers, the segment factors), with the
// smooth model and its depth of investigation where they were computed, so
// that a reader of the page knows which data each number comes from.
#include <string>
#include <vector>

#include "report/report_subject.h"

namespace kestrava {

// One text per line, top to bottom.
std::vector<std::string> ReportFigures(const ReportSubject& subject);

// "27 of 29 points used (left out: 6, 26)", or "29 points" where none is
// left out.
std::string UsedPointsText(const TSoundingData& data);

// The depth of investigation as the page prints it, "84.2 m", or "> 310 m"
// where the data see through every thin layer of the smooth model; empty
// where none was found.
std::string DepthOfInvestigationText(const ReportSubject& subject);

}  // namespace kestrava
