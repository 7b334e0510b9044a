#pragma once
// The command ports with nothing behind them but the text, so the benchmarks
// time the commands' own work: the start-up layer table (50, 10, 80 ohm.m
// over 9 and 45 m), three layers, a memo kept as lines, plotted points only
// summed so they are not optimised away.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_ports.h"

namespace kestrava::bench {

class NullWindow final : public LayerTablePort, public LayerCountPort, public StatusPort, public MemoPort, public PlotPort {
 public:
  std::vector<std::string> memo;
  long double plotted = 0;

  std::string Cell(int column, int row) const override {
    static const char* const cells[3][4] = {{}, {"", "50", "10", "80"}, {"", "9", "45", "99999"}};
    return cells[column][row];
  }
  void SetCell(int, int, const std::string&) override {}
  std::string Caption() const override { return "3"; }
  void SetStatusText(const std::string&) override {}
  std::vector<std::string> Lines() const override { return memo; }
  void SetLines(std::vector<std::string> lines) override { memo = std::move(lines); }
  void ClearData(int) override {}
  void AddXY(long double x, long double y, std::uint32_t, int) override { plotted += x + y; }
};

}  // namespace kestrava::bench
