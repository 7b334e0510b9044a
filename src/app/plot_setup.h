#pragma once
// FormCreate's plot steps, kept apart so the window can be built and tested
// on its own.

namespace kestrava {

class TForm1;

// Step 10: create the plot panel on TabSheet1 and configure it; step 11: plot
// the example's measured points in red on layer 1.
void SetUpPlotPanel(TForm1& form);

}  // namespace kestrava
