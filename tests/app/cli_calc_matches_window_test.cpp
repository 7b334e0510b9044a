// kestrava-cli calc and the window's Calculate are one computation: for the
// same layer model and data text, the command line prints exactly the text
// Calculate leaves in Memo1.

#include "cli/cli_program.h"
#include "data/text_lines.h"
#include "window_driver.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kestrava {

namespace {

struct SameModelAndData {
  const char* name;
  std::vector<std::string> resistivity;
  std::vector<std::string> thickness;  // the layers above the half-space
  std::string dataText;
};

const SameModelAndData kCases[] = {
    {"the default model over the example", {"50", "10", "80"}, {"9", "45"}, ""},
    {"five layers over a short sounding",
     {"120", "15.5", "300", "8", "1000"},
     {"1.5", "4", "12.25", "40"},
     "7\n1 95 0\n2.5 80 0\n6 51.5 0\n15 30 0\n40 44 0\n100 90 0\n300 210 0\n"},
    {"seven layers, a comma-separated text",
     {"5", "50", "5", "50", "5", "50", "5"},
     {"1", "2", "4", "8", "16", "32"},
     "4\n0.5,5.1,0\n10,7,0\n200,20,0\n5000,6,0\n"},
};

using CliCalcMatchesWindow = test::AgreedWindow;

TEST_F(CliCalcMatchesWindow, PrintsTheTextCalculateWritesIntoTheDataArea) {
  for (const SameModelAndData& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.dataText.empty()) PasteAndLoad(c.dataText);
    ASSERT_EQ(Status(), "");
    const int n = static_cast<int>(c.resistivity.size());
    form.TrackBar1->setValue(n);
    std::string model;
    for (int i = 1; i <= n; ++i) {
      form.StringGrid1->SetCells(1, i, c.resistivity[static_cast<std::size_t>(i - 1)]);
      model += (i > 1 ? "," : "") + c.resistivity[static_cast<std::size_t>(i - 1)];
    }
    model += "/";
    for (int i = 1; i < n; ++i) {
      form.StringGrid1->SetCells(2, i, c.thickness[static_cast<std::size_t>(i - 1)]);
      model += (i > 1 ? "," : "") + c.thickness[static_cast<std::size_t>(i - 1)];
    }
    form.StringGrid1->SetCells(2, n, "99999");
    // The data text as the window holds it before Calculate, piped to calc.
    std::istringstream in(JoinTextLines(MemoLines()));
    Calculate();
    ASSERT_EQ(Status(), "");

    std::ostringstream out, err;
    const int status = RunKestravaCli({"kestrava-cli", "calc", "--model", model, "-"}, in, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), JoinTextLines(MemoLines()));
  }
}

}  // namespace

}  // namespace kestrava
