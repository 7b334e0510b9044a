#pragma once
// The command ports (commands/command_ports.h) over the window's controls, so the
// Load, Show example and Calculate logic runs against the real widgets (the
// plot's is SoundingPlotAdapter, plot_setup.h).

#include "commands/command_ports.h"
#include "lcl/label.h"
#include "lcl/memo.h"
#include "lcl/status_bar.h"
#include "lcl/string_grid.h"

namespace kestrava {

class GridLayerTableAdapter final : public LayerTablePort {
 public:
  explicit GridLayerTableAdapter(lcl::TStringGrid& grid) : grid_(grid) {}
  std::string Cell(int column, int row) const override { return grid_.Cells(column, row); }
  void SetCell(int column, int row, const std::string& text) override { grid_.SetCells(column, row, text); }

 private:
  lcl::TStringGrid& grid_;
};

class LabelLayerCountAdapter final : public LayerCountPort {
 public:
  explicit LabelLayerCountAdapter(const lcl::TLabel& label) : label_(label) {}
  std::string Caption() const override { return label_.Caption(); }

 private:
  const lcl::TLabel& label_;
};

// Writes one panel of the status bar: the message panel is panel 1.
class StatusBarPanelAdapter final : public StatusPort {
 public:
  StatusBarPanelAdapter(lcl::TStatusBar& bar, int panel) : bar_(bar), panel_(panel) {}
  void SetStatusText(const std::string& text) override { bar_.Panels(panel_).SetText(text); }

 private:
  lcl::TStatusBar& bar_;
  int panel_;
};

// The whole text of a memo as lines, read and written in one step each.
class MemoTextAdapter final : public MemoPort {
 public:
  explicit MemoTextAdapter(lcl::TMemo& memo) : memo_(memo) {}
  std::vector<std::string> Lines() const override;
  void SetLines(std::vector<std::string> lines) override;

 private:
  lcl::TMemo& memo_;
};

}  // namespace kestrava
