#include "safe_io/atomic_file.h"

#include <QBuffer>
#include <QByteArray>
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
std::string DeviceFailure(const QFileDevice& file, int systemError) {
  const std::string device = file.error() != QFileDevice::NoError ? file.errorString().toStdString() : std::string();
  if (systemError != 0 && (device.empty() || device == "Unknown error"))
    return std::error_code(systemError, std::generic_category()).message();
  return device.empty() ? std::string("the file could not be written") : device;
}

std::string SaveBytes(const QString& path, const char* bytes, qint64 size) {
  if (const std::string refusal = NonRegularFileRefusal(QFile::encodeName(path).toStdString()); !refusal.empty())
    return refusal;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  errno = 0;
  // The last bytes stay in the device's buffer after write. commit() would
  // write them and rename the file into place even when that write fails (a
  // full disk), so they are flushed here, where a failure stops the rename.
  // Without commit() the destructor removes the temporary file.
  if (file.write(bytes, size) != size || !file.flush() || file.error() != QFileDevice::NoError)
    return DeviceFailure(file, errno);
  errno = 0;
  if (!file.commit()) return DeviceFailure(file, errno);
  return {};
}

}  // namespace

std::string SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
  // The contents are made whole in memory first: a writer (a picture's
  // encoder) then never meets a failing disk half-way, and nothing touches
  // the disk for contents that cannot be made.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!write(buffer)) return "the contents could not be made";
  buffer.close();
  return SaveBytes(path, bytes.constData(), bytes.size());
}

std::string SaveFileAtomically(const QString& path, const std::string& contents) {
  return SaveBytes(path, contents.data(), static_cast<qint64>(contents.size()));
}

}  // namespace kestrava
