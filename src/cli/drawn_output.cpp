#include "cli/drawn_output.h"

#include <QBuffer>
#include <QDateTime>
#include <filesystem>

#include "cli/command_error.h"
#include "cli/input_text.h"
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

std::string DateOnPage() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString(); }

}  // namespace kestrava
