#include "report/atomic_file.h"

#include <QSaveFile>

namespace kestrava {

std::string SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  // Without commit() the destructor removes the temporary file, also when
  // write throws.
  if (!write(file)) {
    const std::string reason = file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                                    : std::string("the contents could not be made");
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return {};
}

std::string SaveFileAtomically(const QString& path, const std::string& contents) {
  return SaveFileAtomically(path, [&contents](QIODevice& device) {
    return device.write(contents.data(), static_cast<qint64>(contents.size())) == static_cast<qint64>(contents.size());
  });
}

}  // namespace kestrava
