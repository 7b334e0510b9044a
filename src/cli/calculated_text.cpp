#include "cli/calculated_text.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "cli/command_error.h"
#include "cli/number_columns.h"
#include "commands/command_ports.h"
#include "data/text_lines.h"
#include "commands/calculate_command.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The parts of the main window Calculate touches, as plain values: the layer
// table filled from the model argument, the data area as a list of lines. The
// plot is not drawn.
class MemoryWindow final : public LayerTablePort,
                           public LayerCountPort,
                           public StatusPort,
                           public MemoPort,
                           public PlotPort {
 public:
  explicit MemoryWindow(const ModelArgument& model) : model_(model) {}

  std::string Cell(int column, int row) const override {
    const std::size_t layer = static_cast<std::size_t>(row - 1);
    if (column == 1) return model_.resistivities.at(layer);
    // The half-space's cell shows what Calculate itself writes there.
    return layer < model_.thicknesses.size() ? model_.thicknesses[layer] : kHalfSpaceThicknessText;
  }
  void SetCell(int, int, const std::string&) override {}
  std::string Caption() const override { return std::to_string(model_.resistivities.size()); }
  void SetStatusText(const std::string& text) override { status_ = text; }
  std::vector<std::string> Lines() const override { return lines_; }
  void SetLines(std::vector<std::string> lines) override { lines_ = std::move(lines); }
  void ClearData(int) override {}
  void AddXY(long double, long double, std::uint32_t, int) override {}

  const std::string& Status() const { return status_; }
  const std::vector<std::string>& DataLines() const { return lines_; }

 private:
  const ModelArgument& model_;
  std::string status_;
  std::vector<std::string> lines_;
};

}  // namespace

std::string CalculatedDataText(const ModelArgument& model, const TSoundingData& data) {
  MemoryWindow window(model);
  TLayerModel stored = model.Model();
  TSoundingData calculated = data;
  try {
    RunCalculate(window, window, window, window, window, stored, calculated);
  } catch (const FloatingPointError& fault) {
    // Calculate leaves the count line and the lines of the points before the
    // failing one, so their number tells which point failed.
    const int point = static_cast<int>(window.DataLines().size());
    throw CommandError(std::string(fault.what()) + " while calculating point " + std::to_string(point) +
                       " (AB/2 = " + FormatSignificant(data.AB2(point), 6) + ")");
  }
  // The model argument was checked before, so the table always reads.
  if (!window.Status().empty()) throw std::logic_error("Calculate refused the model:" + window.Status());
  return JoinTextLines(window.DataLines());
}

}  // namespace kestrava
