#include "cli/drawn_output.h"

#include <QBuffer>
#include <QDateTime>
#include <filesystem>

#include "cli/command_error.h"
#include "cli/input_text.h"
#include "data/number_text.h"
#include "safe_io/atomic_file.h"

namespace kestrava {

void AddOutputOption(CLI::App& command, std::string& path, const char* what) {
  command.add_option("-o,--output", path, what)->required();
}

void WriteOutputFile(const std::string& path, std::ostream& out, const std::function<bool(QIODevice&)>& write) {
  // Standard output is written into, never replaced: a file renamed over
  // /dev/stdout would take the place of the device or the redirection.
  if (path == kStandardInputName || path == "/dev/stdout") {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) throw CommandError("standard output: cannot be written: the contents could not be made");
    out.write(buffer.data().constData(), buffer.data().size());
    return;
  }
  const std::string failure = SaveFileAtomically(QString::fromStdString(path), write);
  if (!failure.empty()) throw CommandError(path + ": cannot be written: " + failure);
}

std::string DataNameOnPage(const std::string& inputPath) {
  if (inputPath == kStandardInputName) return "standard input";
  return std::filesystem::path(inputPath).filename().string();
}

std::optional<QSize> ParseImageSize(std::string_view text, QSize least) {
  constexpr int kMost = 10000;
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = TextToInteger(text.substr(0, x));
  const std::optional<int> height = TextToInteger(text.substr(x + 1));
  if (!width || !height || *width < least.width() || *height < least.height() || *width > kMost || *height > kMost)
    return std::nullopt;
  return QSize(*width, *height);
}

std::string DateOnPage() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString(); }

}  // namespace kestrava
