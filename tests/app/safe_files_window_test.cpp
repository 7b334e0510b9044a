// The window's files against what the disk and the file system can do: a
// full disk under every save, and inputs that are not files at all. Whatever
// happens, the old file stays as it was and the window says why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "small_disk.h"
#include "window_driver.h"

namespace kestrava {
namespace {

std::string ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class SafeWindowFiles : public test::AgreedWindow {
 protected:
  // One of the window's saves, writing the file it is given.
  struct Save {
    const char* name;
    std::function<bool(const QString&)> save;
  };

  void CloseMessageBoxes() {
    for (QMessageBox* box : form.findChildren<QMessageBox*>()) box->close();
    QApplication::processEvents();
  }
};

TEST_F(SafeWindowFiles, EverySaveOnAFullDiskFailsNamingWhyAndKeepsTheOldFile) {
  const test::SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  Calculate();
  const Save saves[] = {
      {"old.kestrava", [this](const QString& path) { return form.SaveProject(path); }},
      {"old-data.csv", [this](const QString& path) { return form.ExportDataCsv(path); }},
      {"old-model.csv", [this](const QString& path) { return form.ExportModelCsv(path); }},
      {"old.png", [this](const QString& path) { return form.ExportCurvePicture(path, 1); }},
      {"old.pdf", [this](const QString& path) { return form.ExportReport(path); }},
  };
  for (const Save& s : saves) {
    QFile file(QString::fromStdString(disk.Path(s.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old bytes");
  }
  disk.Fill();
  for (const Save& s : saves) {
    const QString path = QString::fromStdString(disk.Path(s.name));
    EXPECT_FALSE(s.save(path)) << s.name;
    EXPECT_EQ(Status(), std::string(" Cannot save ") + s.name + ": No space left on device");
    EXPECT_EQ(ReadAll(path), "the old bytes") << s.name;
    CloseMessageBoxes();
  }
}

TEST_F(SafeWindowFiles, ASaveOntoAFifoIsRefusedAndTheFifoStays) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.kestrava");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(form.SaveProject(fifo));
  EXPECT_EQ(Status(), " Cannot save pipe.kestrava: pipe.kestrava is not a regular file (a FIFO)");
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  CloseMessageBoxes();
}

// Opening a FIFO would wait for a writer, with the window frozen: Open must
// refuse before any writer comes. Should it wait, the guard plays the writer
// after a while, so the test fails instead of hanging.
TEST_F(SafeWindowFiles, OpenRefusesAFifoAtOnceAndADeviceWithoutReadingIt) {
  QTemporaryDir dir;
  const std::string fifo = QFile::encodeName(dir.filePath("sounding.txt")).toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::mutex mutex;
  std::condition_variable done;
  bool opened = false;
  bool guardWrote = false;
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (done.wait_for(lock, std::chrono::seconds(10), [&] { return opened; })) return;
    guardWrote = true;
    const int writer = open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) close(writer);
  });
  const std::vector<std::string> before = MemoLines();
  const bool accepted = form.OpenFile(QString::fromStdString(fifo));
  {
    std::lock_guard lock(mutex);
    opened = true;
  }
  done.notify_one();
  guard.join();
  EXPECT_FALSE(guardWrote) << "Open waited for a writer";
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Status(), " sounding.txt: sounding.txt is not a regular file (a FIFO)");
  EXPECT_FALSE(form.OpenFile("/dev/zero"));
  EXPECT_EQ(Status(), " zero: zero is not a regular file (a character device)");
  EXPECT_EQ(MemoLines(), before);
}

// A file size limit (ulimit -f) under the window's saves: each fails naming
// why, the old file stays, and the window lives on with its work, where the
// limit's signal would have ended it. The limit is the soft one, which the
// test may raise again.
TEST_F(SafeWindowFiles, ASaveBeyondTheFileSizeLimitFailsNamingWhyAndTheWindowLivesOn) {
  QTemporaryDir dir;
  Calculate();
  const Save saves[] = {
      {"old.kestrava", [this](const QString& path) { return form.SaveProject(path); }},
      {"old.png", [this](const QString& path) { return form.ExportCurvePicture(path, 1); }},
      {"old.pdf", [this](const QString& path) { return form.ExportReport(path); }},
  };
  for (const Save& s : saves) {
    QFile file(dir.filePath(s.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old bytes");
  }
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct Restore {
    rlimit limit;
    ~Restore() { setrlimit(RLIMIT_FSIZE, &limit); }
  } restore{before};
  const rlimit small{200, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (const Save& s : saves) {
    EXPECT_FALSE(s.save(dir.filePath(s.name))) << s.name;
    EXPECT_EQ(Status(), std::string(" Cannot save ") + s.name + ": File too large");
    EXPECT_EQ(ReadAll(dir.filePath(s.name)), "the old bytes") << s.name;
    CloseMessageBoxes();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"old.kestrava", "old.pdf", "old.png"}));
}

}  // namespace
}  // namespace kestrava
