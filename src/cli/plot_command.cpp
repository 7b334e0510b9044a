#include "cli/commands.h"

#include <QImage>
#include <memory>
#include <optional>
#include <string>

#include "cli/drawn_output.h"
#include "cli/help_texts.h"
#include "cli/model_argument.h"
#include "cli/offscreen_gui.h"
#include "cli/input_arguments.h"
#include "data/number_text.h"
#include "report/curve_painter.h"

namespace kestrava {

namespace {

struct PlotArguments {
  std::string model;
  std::string size = "900x600";
  std::string output;
  SoundingInputArguments input;
};

// "WIDTHxHEIGHT" in pixels, each 100 to 10000.
std::optional<QSize> ParseSize(std::string_view text) { return ParseImageSize(text, QSize(100, 100)); }

}  // namespace

void AddPlotCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "plot",
      "Draw the sounding curve as a PNG picture: the measured points in red on log-log axes and, with "
      "--model, the model's curve in blue, computed with each point's MN/2. Needs no display.");
  auto arguments = std::make_shared<PlotArguments>();
  command->add_option("--model", arguments->model, std::string(kModelHelp) + "; its curve is drawn")
      ->check(
          CLI::Validator([](std::string& text) { return CheckModelArgument(text); }, "R1,...,Rn/H1,...,Hn-1", "model"));
  command->add_option("--size", arguments->size, "The picture's size in pixels")
      ->default_str(arguments->size)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ParseSize(text) ? "" : "\"" + text + "\" is not WIDTHxHEIGHT, each from 100 to 10000";
          },
          "WIDTHxHEIGHT", "size"));
  AddOutputOption(*command, arguments->output, "The PNG file to write");
  AddSoundingInputArguments(*command, arguments->input);
  command->callback([arguments, streams] {
    const TSoundingData data = ReadSoundingFile(arguments->input, streams);
    std::vector<std::vector<CurvePoint>> curves;
    if (!arguments->model.empty()) curves = ModelCurves(ParseModelArgument(arguments->model).Model(), data);
    const OffscreenGui gui;
    const QImage picture =
        SoundingCurveImage(data, curves, DataNameOnPage(arguments->input.path), *ParseSize(arguments->size));
    WriteOutputFile(arguments->output, streams.out, [&picture](QIODevice& device) { return picture.save(&device, "PNG"); });
  });
}

}  // namespace kestrava
