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
#include "data/number_format.h"
#include "data/number_text.h"
#include "inversion/fit_request.h"
#include "inversion/data_view.h"
#include "inversion/smooth_model.h"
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

std::string Title(const SectionArguments& arguments, const SoundingLine& line) {
  return Source(arguments) + ", " + std::to_string(line.Count()) + " soundings";
}

// How the models were fitted, and the line's χ² with what weighted it.
std::string FitText(const SectionArguments& arguments, const ProfileRun& run) {
  std::string text = std::to_string(arguments.profile.layers) + " layers, ";
  if (!run.constraint)
    text += "each fitted alone";
  else
    text += "laterally constrained " + FormatReadable(100 * run.constraint->variation, 6) + " % per " +
            FormatReadable(run.constraint->distance, 6) + " m";
  return text + ", χ² " + FormatReadable(run.lateral.chiSquared, 4) + " " + LineWeightsText(run.lateral);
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
    std::optional<ProfileRun> run;
    picture.line = ReadLineFiles(arguments->profile.input, streams);
    // Refused before any fit: a picture with no room for a sounding is no section.
    if (const std::optional<std::string> problem = SectionPlaceProblem(picture.line)) throw CommandError(*problem);
    // The pseudo-section alone needs no fit, unless --layers asks for one:
    // then its colours are those of the interpreted section drawn apart.
    if (picture.choice != SectionChoice::Pseudo || command->count("--layers") != 0) {
      run = RunProfile(arguments->profile, std::move(picture.line), streams);
      picture.line = run->line;
      for (std::size_t s = 0; s < run->line.stations.size(); ++s) {
        const LineStation& station = run->line.stations[s];
        picture.models.push_back({station.distance, station.elevation, run->lateral.soundings[s].fit.model});
      }
    }
    if (picture.choice == SectionChoice::Smooth || picture.choice == SectionChoice::All)
      for (const LineStation& station : picture.line.stations) {
        try {
          // The points in use, as the station's page decided them (every
          // computation of a sounding takes them so), and how deep they see:
          // the section is blank below.
          const SmoothModel smooth = SmoothModelOf(StationView(station));
          picture.smooth.push_back({station.distance, station.elevation, smooth.model});
          picture.smoothDepths.push_back(smooth.depthOfInvestigation
                                             ? std::optional<double>(smooth.depthOfInvestigation->depth)
                                             : std::nullopt);
        } catch (const FitRefused& refusal) {
          throw CommandError("sounding " + station.name + ": " + refusal.what());
        }
      }
    picture.title = Title(*arguments, picture.line);
    picture.source = Source(*arguments);
    picture.date = DateOnPage();
    if (run) picture.fit = FitText(*arguments, *run);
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
