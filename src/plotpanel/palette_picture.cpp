/*
 * Keeps the picture as one compile-time string and hands it out in two ways: as a view on that
 * string, and as a copy entered in the resource list under the name and type from the header.
 */
#include "plotpanel/palette_picture.h"

#include "lcl/resources.h"

#include <string>

namespace kestrava {

namespace {

// Drawn by hand: ' ' open corner, '#' frame, '.' field, '+' axis cross, 'r' curve.
constexpr std::string_view kXpm = R"(/* XPM */
static char *tplotpanel[] = {
/* columns rows colors chars-per-pixel */
"23 23 5 1",
"  c None",
"# c #000000",
". c #FFFFFF",
"+ c #C0C0C0",
"r c #FF0000",
/* pixels */
" ##################### ",
"#..........+..........#",
"#..........+..........#",
"#..........+..........#",
"#..........+..........#",
"#..........+......rrr.#",
"#..........+....rrr...#",
"#..........+..rrr.....#",
"#..........+.rr.......#",
"#..........+.r........#",
"#..........+rr........#",
"#++++++++++rr+++++++++#",
"#.........rr..........#",
"#.........r+..........#",
"#........rr+..........#",
"#......rrr.+..........#",
"#....rrr...+..........#",
"#.rrrr.....+..........#",
"#..........+..........#",
"#..........+..........#",
"#..........+..........#",
"#..........+..........#",
" ##################### "
};
)";

}  // namespace

// The view refers to storage that lasts for the whole run, so it never dangles.
std::string_view PlotPanelPictureXpm() { return kXpm; }

// This can run from another file's static initialiser, because the constants it reads are
// constexpr and therefore ready before any dynamic initialisation.
void RegisterPlotPanelPicture() {
  lcl::TLResourceList& list = lcl::LazarusResources();
  const std::string name(kPlotPanelResourceName);
  if (list.Find(name) == nullptr) list.Add(name, std::string(kPlotPanelResourceType), std::string(kXpm));
}

}  // namespace kestrava
