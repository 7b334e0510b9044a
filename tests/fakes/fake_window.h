#pragma once
// A main window made of plain containers: implements every command port,
// keeps the state the widgets would show and a journal of every write.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_ports.h"

namespace kestrava {

struct PlottedPoint {
  long double x;
  long double y;
  std::uint32_t color;
  friend bool operator==(const PlottedPoint&, const PlottedPoint&) = default;
};

struct PlottedJoin {
  long double x1, y1, x2, y2;
  std::uint32_t color;
  friend bool operator==(const PlottedJoin&, const PlottedJoin&) = default;
};

struct FakeWindowState {
  std::map<std::pair<int, int>, std::string> cells;  // (column, row)
  std::string layerCountCaption = "3";
  std::string status;
  std::vector<std::string> memo;
  std::array<std::vector<PlottedPoint>, 8> plotLayers;
  std::array<std::vector<PlottedJoin>, 8> plotJoins;
  friend bool operator==(const FakeWindowState&, const FakeWindowState&) = default;
};

class FakeWindow final : public LayerTablePort,
                         public LayerCountPort,
                         public StatusPort,
                         public MemoPort,
                         public PlotPort,
                         public LayerCountControlPort {
 public:
  FakeWindowState state;
  std::vector<std::string> journal;

  // The layer table as the program starts: 50, 10, 80 ohm.m over 9, 45 m.
  FakeWindow() {
    const char* resistivity[] = {"50", "10", "80"};
    const char* thickness[] = {"9", "45", "99999"};
    for (int row = 1; row <= 3; ++row) {
      state.cells[{1, row}] = resistivity[row - 1];
      state.cells[{2, row}] = thickness[row - 1];
    }
  }

  std::string Cell(int column, int row) const override {
    const auto it = state.cells.find({column, row});
    return it == state.cells.end() ? std::string() : it->second;
  }
  void SetCell(int column, int row, const std::string& text) override {
    journal.push_back("SetCell " + std::to_string(column) + "," + std::to_string(row) + " " + text);
    state.cells[{column, row}] = text;
  }
  std::string Caption() const override { return state.layerCountCaption; }
  void SetLayerCount(int layerCount) override {
    journal.push_back("SetLayerCount " + std::to_string(layerCount));
    state.layerCountCaption = std::to_string(layerCount);
  }
  void SetStatusText(const std::string& text) override {
    journal.push_back("SetStatusText" + text);
    state.status = text;
  }
  std::vector<std::string> Lines() const override { return state.memo; }
  void SetLines(std::vector<std::string> lines) override {
    journal.push_back("SetLines " + std::to_string(lines.size()));
    state.memo = std::move(lines);
  }
  void ClearData(int layer) override {
    journal.push_back("ClearData " + std::to_string(layer));
    state.plotLayers.at(static_cast<std::size_t>(layer)).clear();
    state.plotJoins.at(static_cast<std::size_t>(layer)).clear();
  }
  void AddXY(long double x, long double y, std::uint32_t color, int layer) override {
    journal.push_back("AddXY " + std::to_string(layer));
    state.plotLayers.at(static_cast<std::size_t>(layer)).push_back({x, y, color});
  }

  void JoinXY(long double x1, long double y1, long double x2, long double y2, std::uint32_t color,
              int layer) override {
    journal.push_back("JoinXY " + std::to_string(layer));
    state.plotJoins.at(static_cast<std::size_t>(layer)).push_back({x1, y1, x2, y2, color});
  }

  const std::vector<PlottedPoint>& Layer(int layer) const {
    return state.plotLayers.at(static_cast<std::size_t>(layer));
  }
};

}  // namespace kestrava
