#include "cli/commands.h"

#include <memory>
#include <string>
#include <utility>

#include "cli/command_error.h"
#include "cli/drawn_output.h"
#include "cli/fit_arguments.h"
#include "cli/input_arguments.h"
#include "cli/input_text.h"
#include "cli/offscreen_gui.h"
#include "data/number_text.h"
#include "document/sounding_document.h"
#include "inversion/equivalence.h"
#include "model/floating_point_check.h"
#include "report/report_page.h"

namespace kestrava {

namespace {

struct ReportArguments {
  FitArguments fit;
  std::string tolerance = DefaultToleranceText();
  bool noFit = false;
  bool noRanges = false;
  std::string output;
};

// A report of a model that was not fitted here: the --model as given, or a
// project's last Calculate.
ReportSubject ModelSubject(const TSoundingData& data, const std::string& fileName, ModelSource source,
                           const TLayerModel& model, const std::string& date) {
  ReportSubject subject;
  subject.data = data;
  subject.fileName = fileName;
  subject.source = source;
  subject.model = model;
  subject.date = date;
  return subject;
}

// The model of the page: fitted as fit does, with its equivalence ranges as
// equivalence finds them, and reported as the window reports a fit; or the
// --model as it is.
ReportSubject Subject(const ReportArguments& arguments, const FitRequest& request, CommandProgress& progress,
                      const std::string& date) {
  const std::string fileName = DataNameOnPage(arguments.fit.input.path);
  if (arguments.noFit) {
    return ModelSubject(request.data, fileName, ModelSource::GivenModel, request.start, date);
  }
  SavedFit fit{request, RunFit(arguments.fit, request, progress), {}, {}, 0.0};
  if (!arguments.noRanges) {
    EquivalenceOptions options;
    options.tolerance = *TextToNumber(arguments.tolerance);
    Equivalence equivalence = EquivalenceRanges(request, fit.result, options, progress.Control("equivalence ranges"));
    fit.ranges = std::move(equivalence.parameters);
    fit.products = std::move(equivalence.products);
    fit.depths = std::move(equivalence.depths);
    fit.rangeTolerance = options.tolerance;
  }
  return FitReportContents(request.data, fileName, fit, date);
}

// The window's report of a project: the fit it shows with its ranges, or
// where it shows none the model of its last Calculate; with the smooth model
// and the layer-count scan where the project kept them, as found.
ReportSubject SavedSubject(const ProjectSounding& project, bool noRanges, const std::string& date) {
  const std::string fileName = project.sourceFile.empty() ? "the data text of the window" : project.sourceFile;
  ReportSubject subject;
  if (!project.fit) {
    subject = ModelSubject(project.data, fileName, ModelSource::LastCalculate, project.layerModel, date);
  } else {
    SavedFit fit = *project.fit;
    if (noRanges) {
      fit.ranges.clear();
      fit.products.clear();
      fit.depths.clear();
      fit.rangeTolerance = 0;
    }
    subject = FitReportContents(project.data, fileName, fit, date);
  }
  if (project.smooth) subject.smooth = project.smooth->smooth;
  if (project.scan) subject.scan = project.scan->scan;
  return subject;
}

ReportSubject FittedSubject(const ReportArguments& arguments, TSoundingData data, CommandProgress& progress) {
  FitRequest request = BuildFitRequest(arguments.fit);
  request.data = std::move(data);
  return Subject(arguments, request, progress, DateOnPage());
}

}  // namespace

void AddReportCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "report",
      "Fit a layer model (as fit does), find its equivalence ranges (as equivalence does) and write the "
      "window's PDF report: the station details from the file's '# key: value' comment lines, the sounding "
      "curve with the model's curve, the model's profile, the model table with factors and ranges (of S and "
      "T too), the RMS (and chi^2 where every point carries an error), the data error, the file's name, the "
      "date and the program's version; then, on as many pages as they need, the data table (each point's "
      "measured and calculated value and misfit) and the station's notes. Given a Kestrava project without --model or --layers, the report of the project as "
      "the window makes it: its saved fit and ranges, or the model of its last Calculate. Needs no display.");
  auto arguments = std::make_shared<ReportArguments>();
  AddFitArguments(*command, arguments->fit, false, true);
  AddToleranceOption(*command, arguments->tolerance);
  command->add_flag("--no-fit", arguments->noFit, "Report the --model as it is, without fitting it");
  command->add_flag("--no-ranges", arguments->noRanges, "Leave out the equivalence ranges, the longest part");
  AddOutputOption(*command, arguments->output, "The PDF file to write");
  command->callback([command, arguments, streams] {
    if (arguments->noFit && arguments->fit.model.empty())
      throw CLI::ValidationError("--no-fit", "the report shows the --model as it is, so --no-fit needs --model");
    const bool saved = NoStartGiven(arguments->fit);
    for (const char* option : {"--error", "--fix", "--min", "--max", "--tolerance"})
      if (saved && command->count(option) > 0)
        throw CLI::ValidationError(option, std::string("a project's saved fit is reported as it is, so ") + option +
                                               " needs --model or --layers");
    // Argument mistakes show before the data are read.
    if (!saved) BuildFitRequest(arguments->fit);
    SoundingInput input = ReadSoundingInput(arguments->fit.input, streams);
    if (saved && !input.project)
      throw CLI::ValidationError("report", "--model or --layers is needed, unless FILE is a Kestrava project");
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->fit.quiet));
    const ReportSubject subject = saved ? SavedSubject(*input.project, arguments->noRanges, DateOnPage())
                                        : FittedSubject(*arguments, FitInputData(input, arguments->fit.input), progress);
    progress.Control("report");
    const OffscreenGui gui;
    std::string failure;
    try {
      WriteOutputFile(arguments->output, streams.out, [&](QIODevice& device) {
        failure = WriteReportPdf(device, subject);
        return failure.empty();
      });
    } catch (const FloatingPointError& fault) {
      // A project's model is drawn as the file holds it, and a value of it
      // may leave the doubles: the message names the file and the model.
      if (!saved) throw;
      throw CommandError(InputDisplayName(arguments->fit.input.path) + ": " +
                         (input.project->fit ? "interpretation.fit.result.model" : "layer_model") + ": " +
                         fault.what() + " while calculating the model's curve");
    }
  });
}

}  // namespace kestrava
