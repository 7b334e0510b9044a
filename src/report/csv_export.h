#pragma once
// The model and the data of a report as CSV tables, for spreadsheets: a
// header row, then one row per layer or point, comma-separated, numbers with
// every digit they hold and a decimal point. The data table reads back as a
// sounding file (Open, kestrava-cli): its extra columns are ignored.
#include <string>

#include "report/report_subject.h"

namespace kestrava {

// AB/2 (m) (a (m) for Wenner), MN/2 (m) where the data have it, rho_a
// (ohm.m), error % where the data have it, then the subject's model at each
// point (with the point's MN/2) and the residual 100 * (calc - meas) / meas,
// both empty where no array could measure (CalculatedAt); for a fit that
// shifted the segments the residual is of factor * calc, and each point's
// segment factor follows. Throws
// FloatingPointError where the model cannot be computed.
std::string DataCsv(const ReportSubject& subject);

// One row per layer: resistivity and thickness (empty for the half-space),
// depth, S and T; for a fit also each parameter's factor (empty where the
// data do not determine it), whether it was fixed or ended on its bound, and
// its equivalence range with the sides where it stays open; the factors of
// depth, S and T and the ranges of S and T; and the fit's figures, the same on
// every row: RMS %, chi^2 (empty where unknown), and the starts tried and
// reaching the result (empty for a fit from one start).
std::string ModelCsv(const ReportSubject& subject);

}  // namespace kestrava
