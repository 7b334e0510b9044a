// Files written whole or not at all: whatever stops a save, the file before
// it stays as it was and no half-written file is left beside it.
#include "report/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace kestrava {
namespace {

std::string ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("project.kestrava");
    ASSERT_EQ(SaveFileAtomically(path, std::string("the old contents")), "");
  }
  // Only the file itself: no temporary file left behind.
  void ExpectOldFileAlone() {
    EXPECT_EQ(ReadAll(path), "the old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.kestrava"});
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(AtomicFile, ReplacesTheFileOnceEveryByteIsWritten) {
  EXPECT_EQ(SaveFileAtomically(path, std::string("new")), "");
  EXPECT_EQ(ReadAll(path), "new");
}

TEST_F(AtomicFile, AnInterruptedSaveLeavesTheOldFile) {
  const std::string failure = SaveFileAtomically(path, [](QIODevice& device) {
    device.write("half of the new cont");
    return false;
  });
  EXPECT_EQ(failure, "the contents could not be made");
  ExpectOldFileAlone();
  EXPECT_THROW(SaveFileAtomically(path,
                                  [](QIODevice& device) -> bool {
                                    device.write("half");
                                    throw std::runtime_error("floating-point fault");
                                  }),
               std::runtime_error);
  ExpectOldFileAlone();
}

TEST_F(AtomicFile, APlaceUnderARegularFileIsRefusedWithTheReason) {
  // A regular file where the folder should be stops even root.
  EXPECT_NE(SaveFileAtomically(path + "/inside.kestrava", std::string("new")), "");
  ExpectOldFileAlone();
}

TEST_F(AtomicFile, AFolderWithoutWritePermissionIsRefusedWithTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  const std::string failure = SaveFileAtomically(path, std::string("new"));
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_NE(failure, "");
  ExpectOldFileAlone();
}

}  // namespace
}  // namespace kestrava
