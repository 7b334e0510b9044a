#include "plot_setup.h"

#include "main_window.h"

namespace kestrava {

// The plot panel joins the window here: FormCreate already calls this at the
// right point of its order, after the data set is installed and before the
// disclaimer text is filled, with TabSheet1 at its final size.
void SetUpPlotPanel(TForm1& /*form*/) {}

}  // namespace kestrava
