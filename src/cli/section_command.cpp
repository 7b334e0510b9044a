#include "cli/commands.h"

#include <QImage>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_error.h"
#include "cli/command_progress.h"
#include "cli/drawn_output.h"
#include "cli/offscreen_gui.h"
#include "cli/profile_run.h"
#include "profile/section_geometry.h"
#include "profile_view/section_painter.h"

namespace kestrava {

namespace {

struct SectionArguments {
  ProfileArguments profile;
  std::string output;
  std::string show = "both";
  std::string size = "1200x900";
};

bool EndsWith(std::string text, const std::string& ending) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A section needs room for its axes, scale and title: at least 300x200.
std::optional<QSize> ParseSectionSize(std::string_view text) { return ParseImageSize(text, QSize(300, 200)); }

// The files the line was read from: "line.csv", or "12 files".
std::string Source(const SectionArguments& arguments) {
  const std::vector<std::string>& paths = arguments.profile.input.paths;
  return paths.size() == 1 ? DataNameOnPage(paths.front()) : std::to_string(paths.size()) + " files";
}

}  // namespace

void AddSectionCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "section",
      "Draw the sections of a line of soundings as a PNG picture or a PDF page (by the output's extension): "
      "the pseudo-section (measured apparent resistivity over the distance along the line and AB/2, "
      "downward) and the interpreted section (each sounding's model from the laterally constrained fit of "
      "profile, as a column of layers to its depth or, where every sounding has a z, its elevation, "
      "boundaries joined between neighbours), on one logarithmic colour scale. Needs no display.");
  auto arguments = std::make_shared<SectionArguments>();
  command->add_option("-o,--output", arguments->output, "The picture (.png) or page (.pdf) to write; - writes the PNG on standard output")
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text == "-" || EndsWith(text, ".png") || EndsWith(text, ".pdf")
                       ? ""
                       : "\"" + text + "\" is not a .png or .pdf file, nor - (a PNG on standard output)";
          },
          "FILE.png|FILE.pdf", "output"));
  command
      ->add_option("--show", arguments->show,
                   "Which sections: pseudo, interpreted, both (those two), smooth (each sounding's smooth model, "
                   "interpolated between the stations into one section) or all three")
      ->default_str(arguments->show)
      ->transform(CLI::IsMember({"pseudo", "interpreted", "both", "smooth", "all"}, CLI::ignore_case));
  command->add_option("--size", arguments->size, "The picture's size in pixels (PNG)")
      ->default_str(arguments->size)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ParseSectionSize(text) ? "" : "\"" + text + "\" is not WIDTHxHEIGHT, from 300x200 to 10000x10000";
          },
          "WIDTHxHEIGHT", "size"));
  AddProfileArguments(*command, arguments->profile, false);
  command->callback([arguments, streams, command] {
    SectionPicture picture;
    picture.choice = arguments->show == "pseudo"        ? SectionChoice::Pseudo
                     : arguments->show == "interpreted" ? SectionChoice::Interpreted
                     : arguments->show == "smooth"      ? SectionChoice::Smooth
                     : arguments->show == "all"         ? SectionChoice::All
                                                        : SectionChoice::Both;
    LineDocument line;
    line.SetLine(ReadLineFiles(arguments->profile.input, streams), Source(*arguments));
    // Refused before any fit: a picture with no room for a sounding is no section.
    if (const std::optional<std::string> problem = SectionPlaceProblem(line.Line())) throw CommandError(*problem);
    // The pseudo-section alone needs no fit, unless --layers asks for one:
    // then its colours are those of the interpreted section drawn apart.
    if (picture.choice != SectionChoice::Pseudo || command->count("--layers") != 0)
      line.SetFit(line.Generation(), RunProfile(arguments->profile, line.Line(), streams));
    if (picture.choice == SectionChoice::Smooth || picture.choice == SectionChoice::All) {
      try {
        line.SetSmooth(line.Generation(), SmoothLine(line.Line()));
      } catch (const LineFitRefused& refusal) {
        throw CommandError(refusal.what());
      }
    }
    picture.line = line.Line();
    LineSections sections = line.Sections();
    picture.models = std::move(sections.models);
    picture.smooth = std::move(sections.smooth);
    picture.smoothDepths = std::move(sections.smoothDepths);
    picture.fit = std::move(sections.fit);
    picture.title = line.Title();
    picture.source = line.Source();
    picture.date = DateOnPage();
    const OffscreenGui gui;
    if (EndsWith(arguments->output, ".pdf")) {
      WriteOutputFile(arguments->output, streams.out, [&picture](QIODevice& device) { return WriteSectionPdf(device, picture).empty(); });
    } else {
      const QImage image = SectionImage(picture, *ParseSectionSize(arguments->size));
      WriteOutputFile(arguments->output, streams.out, [&image](QIODevice& device) { return image.save(&device, "PNG"); });
    }
  });
}

}  // namespace kestrava
