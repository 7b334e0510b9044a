#pragma once
// Drives the real window as a user does: text pasted or typed into Memo1,
// the real buttons clicked with the mouse, and everything the commands touch
// read back (status panel 1, Memo1, the layer table, the data set, the layer
// model and the plot's point layers).

#include "app/main_window.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kestrava::test {

// A stored plot point: its (logarithmic) x and y and its colour.
using PlotPoint = std::tuple<long double, long double, std::uint32_t>;

// Everything a command may change.
struct WindowState {
  std::string status;  // status panel 1
  std::string memoText;
  std::vector<std::vector<std::string>> cells;  // the layer table, row by row
  TSoundingData data;
  TLayerModel model{1};
  std::vector<PlotPoint> measured;    // layer 1
  std::vector<PlotPoint> calculated;  // layer 2
};

WindowState StateOf(kestrava::TForm1& form);

// Equal in everything but the status panel.
::testing::AssertionResult SameExceptStatus(const WindowState& before, const WindowState& after);

// What the plot should hold for points (x, y), as the panel stores them on
// its logarithmic axes.
PlotPoint StoredPoint(double x, double y, std::uint32_t colour);

// The window shown, the disclaimer accepted.
class AgreedWindow : public ::testing::Test {
 protected:
  void SetUp() override;

  // Makes the button's page the current one and clicks it.
  void Press(QPushButton* button);
  void Calculate() { Press(form.Button1); }
  void Load() { Press(form.Button2); }
  void ShowExample() { Press(form.Button6); }
  // Replaces the whole text of Memo1, as pasting over a selected text does.
  void Paste(const std::string& text);
  void PasteAndLoad(const std::string& text) {
    Paste(text);
    Load();
  }

  std::string Status() const { return form.StatusBar1->Panels(1).Text(); }
  std::vector<std::string> MemoLines() const;

  kestrava::TForm1 form;
  // The window's question before work not saved would go: answered here
  // (Discard unless a test says otherwise), never by a dialog nobody closes.
  int questionsAsked = 0;
  QMessageBox::StandardButton answer = QMessageBox::Discard;
};

}  // namespace kestrava::test
