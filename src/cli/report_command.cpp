#include "cli/report_command.h"

#include <memory>
#include <string>
#include <utility>

#include "cli/drawn_output.h"
#include "cli/fit_arguments.h"
#include "cli/offscreen_gui.h"
#include "data/number_text.h"
#include "inversion/equivalence.h"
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

// The model of the page: fitted as fit does, with its equivalence ranges as
// equivalence finds them; or the --model as it is.
ReportSubject Subject(const ReportArguments& arguments, const FitRequest& request, CommandProgress& progress) {
  ReportSubject subject;
  subject.data = request.data;
  subject.fileName = DataNameOnPage(arguments.fit.input.path);
  if (arguments.noFit) {
    subject.source = ModelSource::GivenModel;
    subject.model = request.start;
    return subject;
  }
  FitResult fit = RunFit(arguments.fit, request, progress);
  subject.source = ModelSource::LastFit;
  subject.model = fit.model;
  if (!arguments.noRanges) {
    EquivalenceOptions options;
    options.tolerance = *TextToNumber(arguments.tolerance);
    Equivalence equivalence = EquivalenceRanges(request, fit, options, progress.Control("equivalence ranges"));
    subject.ranges = std::move(equivalence.parameters);
    subject.products = std::move(equivalence.products);
    subject.rangeTolerance = options.tolerance;
  }
  subject.fit = std::move(fit);
  return subject;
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
      "measured and calculated value and misfit) and the station's notes. Needs no display.");
  auto arguments = std::make_shared<ReportArguments>();
  AddFitArguments(*command, arguments->fit, false);
  AddToleranceOption(*command, arguments->tolerance);
  command->add_flag("--no-fit", arguments->noFit, "Report the --model as it is, without fitting it");
  command->add_flag("--no-ranges", arguments->noRanges, "Leave out the equivalence ranges, the longest part");
  AddOutputOption(*command, arguments->output, "The PDF file to write");
  command->callback([arguments, streams] {
    if (arguments->noFit && arguments->fit.model.empty())
      throw CLI::ValidationError("--no-fit", "the report shows the --model as it is, so --no-fit needs --model");
    FitRequest request = BuildFitRequest(arguments->fit);
    request.data = ReadSoundingFile(arguments->fit.input, streams.in);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->fit.quiet));
    ReportSubject subject = Subject(*arguments, request, progress);
    subject.date = DateOnPage();
    progress.Control("report");
    const OffscreenGui gui;
    std::string failure;
    WriteOutputFile(arguments->output, streams.out, [&](QIODevice& device) {
      failure = WriteReportPdf(device, subject);
      return failure.empty();
    });
  });
}

}  // namespace kestrava
