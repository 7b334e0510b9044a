#pragma once
// What the Load, Show example and Calculate commands touch in the main window,
// as small interfaces. The window implements them over its widgets and the
// plot panel; tests implement them with fakes that record every call. Texts
// are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrava {

// The layer table: column 1 resistivity, column 2 thickness, row i layer i.
class LayerTablePort {
 public:
  static constexpr int kResistivityColumn = 1;
  static constexpr int kThicknessColumn = 2;

  virtual ~LayerTablePort() = default;
  virtual std::string Cell(int column, int row) const = 0;
  virtual void SetCell(int column, int row, const std::string& text) = 0;
};

// The label that shows the number of layers.
class LayerCountPort {
 public:
  virtual ~LayerCountPort() = default;
  virtual std::string Caption() const = 0;
};

// Sets the layer count as the track bar does (its table rows and its label).
class LayerCountControlPort {
 public:
  virtual ~LayerCountControlPort() = default;
  virtual void SetLayerCount(int layerCount) = 0;
};

// The message panel of the status bar.
class StatusPort {
 public:
  virtual ~StatusPort() = default;
  virtual void SetStatusText(const std::string& text) = 0;
};

// The data text area, read and written as whole lists of lines (see
// text_lines.h for the convention), so a pasted table of 100 000 lines is read
// once and rewritten in one step.
class MemoPort {
 public:
  virtual ~MemoPort() = default;
  virtual std::vector<std::string> Lines() const = 0;
  virtual void SetLines(std::vector<std::string> lines) = 0;
};

// The plot panel's point layers. Colours are 32-bit $BBGGRR values
// (plot_layers.h says which layer and colour each command uses).
class PlotPort {
 public:
  virtual ~PlotPort() = default;
  virtual void ClearData(int layer) = 0;
  virtual void AddXY(long double x, long double y, std::uint32_t color, int layer) = 0;
  // A thin line from (x1, y1) to (x2, y2) kept with the layer, beneath its
  // points, joining points that belong together (a segment of a sounding).
  // A plot that cannot draw one shows the points alone.
  virtual void JoinXY(long double /*x1*/, long double /*y1*/, long double /*x2*/, long double /*y2*/,
                      std::uint32_t /*color*/, int /*layer*/) {}
};

}  // namespace kestrava
