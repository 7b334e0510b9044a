#include "cli/drawn_output.h"

#include <QDateTime>
#include <filesystem>

#include "cli/command_error.h"
#include "cli/input_text.h"
#include "report/atomic_file.h"

namespace kestrava {

void AddOutputOption(CLI::App& command, std::string& path, const char* what) {
  command.add_option("-o,--output", path, what)->required();
}

void WriteOutputFile(const std::string& path, const std::function<bool(QIODevice&)>& write) {
  const std::string failure = SaveFileAtomically(QString::fromStdString(path), write);
  if (!failure.empty()) throw CommandError(path + ": cannot be written: " + failure);
}

std::string DataNameOnPage(const std::string& inputPath) {
  if (inputPath == kStandardInputName) return "standard input";
  return std::filesystem::path(inputPath).filename().string();
}

std::string DateOnPage() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString(); }

}  // namespace kestrava
