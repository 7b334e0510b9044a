// The project reader behind the window's Open, over any bytes.
//
// Invariants:
// - the reader returns a project or a refusal, and nothing escapes it;
// - a refusal says something;
// - a project it reads holds at least one sounding, the selected one among
//   them, and each only what the window can show: a layer table
//   of 3 to 7 rows with a text each, MN/2 none or below AB/2, errors within
//   0 ... 100 (the page's error too), a fit whose layers and curve fit its
//   model and the data it was given, starts that reached the best among
//   those tried, S and T ranges of layers above the half-space;
// - a project read, written again, reads back to the same text: nothing is
//   lost or changed on the way.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "files/project_file.h"
#include "fuzz_check.h"

using namespace kestrava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const std::variant<Project, std::string> parsed = ParseProjectFile(text);
  if (const std::string* refusal = std::get_if<std::string>(&parsed)) {
    FUZZ_CHECK(!refusal->empty(), "an empty refusal");
    return 0;
  }
  const Project& line = std::get<Project>(parsed);
  FUZZ_CHECK(!line.soundings.empty(), "a project of no sounding");
  FUZZ_CHECK(line.selected < line.soundings.size(), "sounding %zu of %zu selected", line.selected,
             line.soundings.size());
  for (const ProjectSounding& project : line.soundings) {
    FUZZ_CHECK(!project.y || project.x, "a y without its x");
    const LayerTableTexts& table = project.layerTable;
    FUZZ_CHECK(table.layerCount >= 3 && table.layerCount <= kMaxLayers, "%d layers", table.layerCount);
    FUZZ_CHECK(table.resistivity.size() == static_cast<std::size_t>(table.layerCount) &&
                   table.thickness.size() == static_cast<std::size_t>(table.layerCount),
               "a layer table of %zu and %zu texts for %d layers", table.resistivity.size(), table.thickness.size(),
               table.layerCount);
    FUZZ_CHECK(project.inputs.dataErrorPercent >= 0 && project.inputs.dataErrorPercent <= 100, "a page error of %g",
               project.inputs.dataErrorPercent);
    const TSoundingData& data = project.data;
    for (int point = 1; point <= data.Count(); ++point) {
      FUZZ_CHECK(data.MN2(point) >= 0 && (data.MN2(point) == 0 || data.MN2(point) < data.AB2(point)),
                 "MN/2 %g at AB/2 %g", data.MN2(point), data.AB2(point));
      FUZZ_CHECK(data.ErrorPercent(point) >= 0 && data.ErrorPercent(point) <= 100, "error %g",
                 data.ErrorPercent(point));
    }
    if (project.fit) {
      const FitResult& result = project.fit->result;
      FUZZ_CHECK(result.layers.size() == static_cast<std::size_t>(result.model.LayerCount()), "%zu fitted layers",
                 result.layers.size());
      FUZZ_CHECK(result.calculated.size() == static_cast<std::size_t>(project.fit->request.data.Count()),
                 "%zu calculated values", result.calculated.size());
      FUZZ_CHECK(result.startsReachingBest >= 0 && result.startsReachingBest <= result.startsTried,
                 "%d of %d starts reached the best", result.startsReachingBest, result.startsTried);
      for (const LayerProductRange& range : project.fit->products)
        FUZZ_CHECK(range.layer >= 1 && range.layer < result.model.LayerCount(), "an S or T range of layer %d",
                   range.layer);
      FUZZ_CHECK(project.fit->request.start.LayerCount() == result.model.LayerCount(), "start and result differ");
    }
  }
  const std::string written = ProjectFileText(line);
  const std::variant<Project, std::string> again = ParseProjectFile(written);
  FUZZ_CHECK(std::holds_alternative<Project>(again), "the project written is refused: %s",
             std::get<std::string>(again).c_str());
  FUZZ_CHECK(ProjectFileText(std::get<Project>(again)) == written, "the project changed on its way back");
  return 0;
}
