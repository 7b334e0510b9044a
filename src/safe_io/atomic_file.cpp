#include "safe_io/atomic_file.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <system_error>

#include "safe_io/input_file.h"

namespace kestrava {

namespace {

// The device's account of a failure, or the system's where the device has
// none: a write cut short by the file size limit leaves Qt without a reason,
// while errno holds EFBIG.
std::string DeviceFailure(const QFileDevice& file, int systemError, const char* otherwise) {
  const std::string device = file.error() != QFileDevice::NoError ? file.errorString().toStdString() : std::string();
  if (systemError != 0 && (device.empty() || device == "Unknown error"))
    return std::error_code(systemError, std::generic_category()).message();
  return device.empty() ? std::string(otherwise) : device;
}

}  // namespace

std::string SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
  const std::string local = QFile::encodeName(path).toStdString();
  if (const std::string refusal = NonRegularFileRefusal(local); !refusal.empty()) return refusal;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  // Without commit() the destructor removes the temporary file, also when
  // write throws.
  errno = 0;
  if (!write(file)) {
    const std::string reason = DeviceFailure(file, errno, "the contents could not be made");
    file.cancelWriting();
    return reason;
  }
  // The last bytes are still in the device's buffer. commit() would write
  // them and rename the file into place even when that write fails (a full
  // disk), so they are written here, where a failure can stop the rename.
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    const std::string reason = DeviceFailure(file, errno, "the file could not be written");
    file.cancelWriting();
    return reason;
  }
  errno = 0;
  if (!file.commit()) return DeviceFailure(file, errno, "the file could not be written");
  return {};
}

std::string SaveFileAtomically(const QString& path, const std::string& contents) {
  return SaveFileAtomically(path, [&contents](QIODevice& device) {
    return device.write(contents.data(), static_cast<qint64>(contents.size())) == static_cast<qint64>(contents.size());
  });
}

}  // namespace kestrava
