#pragma once
// The Interpretation page's logic over small ports: what its parameter table
// holds, how it is filled from the layer table, how it becomes a fit request
// (or a refusal for the status panel), and Apply, which writes a fitted model
// back into the layer table for Calculate to draw.
#include <string>
#include <variant>
#include <vector>

#include "commands/command_ports.h"
#include "data/parameter_row.h"
#include "data/sounding_data.h"
#include "inversion/fit_request.h"
#include "model/layer_model.h"
#include "data/number_format.h"

namespace kestrava {

// The page's parameter table, row k (from 0) being layer k + 1.
class ParameterTablePort {
 public:
  virtual ~ParameterTablePort() = default;
  virtual std::vector<ParameterRow> Rows() const = 0;
  virtual void SetRows(const std::vector<ParameterRow>& rows) = 0;
};

inline constexpr const char* kParameterResistivityMessage = " Error reading resistivity in the parameter table";
inline constexpr const char* kParameterThicknessMessage = " Error reading thickness in the parameter table";

// The layer count of Label4 and the texts of rows 1 ... n of the layer table.
// A layer that was in `previous` keeps its fixed flags: refreshing the values
// must not undo the user's choice of what to hold.
std::vector<ParameterRow> RowsFromLayerTable(const LayerCountPort& layerCount, const LayerTablePort& table,
                                             const std::vector<ParameterRow>& previous);

// Fit reads every start value; Auto fit only the fixed ones, since it makes
// its own starts for the free parameters.
enum class StartValues { All, FixedOnly };

// The fit request for the data set in memory, or the status message of the
// first cell (resistivities first, in row order, then thicknesses) that is
// not a positive number.
std::variant<FitRequest, std::string> ReadFitRequest(const std::vector<ParameterRow>& rows,
                                                     const TSoundingData& data, StartValues use);


// The layer table holds kFewestTableLayers layers at least (the track bar's
// range): a fitted model with fewer becomes the same earth in that many
// layers, its half-space split at the depth of its last boundary (1 m for a
// uniform earth) with the half-space's resistivity above and below.
inline constexpr int kFewestTableLayers = 3;
TLayerModel TableModel(const TLayerModel& model);

// Apply: the layer count becomes that of TableModel(model), then rows 1 ... n of the layer
// table get its resistivities and thicknesses with 4 significant digits (the
// half-space's thickness cell kHalfSpaceThicknessText, as Calculate leaves it).
void ApplyFittedModel(const TLayerModel& model, LayerCountControlPort& layerCount, LayerTablePort& table);

}  // namespace kestrava
