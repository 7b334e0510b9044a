// Files written whole or not at all: whatever stops a save, the file before
// it stays as it was and no half-written file is left beside it.
#include "safe_io/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>

#include "small_disk.h"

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

// What a save does once the disk refuses bytes: it must notice, even when
// the refused bytes are the last ones, which the device still buffers when
// write returns (the contents here are all smaller than that buffer).
TEST_F(AtomicFile, ASaveBeyondTheFileSizeLimitFailsNamingWhyAndLeavesTheOldBytes) {
  const std::string old(12000, 'o');
  ASSERT_EQ(SaveFileAtomically(path, old), "");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit is under the old file's size: the new file cannot reach it.
    // Ignoring SIGXFSZ turns the signal into EFBIG from write.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure = SaveFileAtomically(path, std::string(10000, 'n'));
    (void)!write(report[1], failure.data(), failure.size());
    _exit(0);
  }
  close(report[1]);
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(failure, std::strerror(EFBIG));
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.kestrava"});
}

TEST(AtomicFileOnAFullDisk, FailsWithTheSystemsReasonAndLeavesTheOldFileAlone) {
  const test::SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const QString path = QString::fromStdString(disk.Path("project.kestrava"));
  const std::string old(3000, 'o');
  ASSERT_EQ(SaveFileAtomically(path, old), "");
  disk.Fill();
  // Written whole, and written a few bytes at a time as picture writers do.
  EXPECT_EQ(SaveFileAtomically(path, std::string(5000, 'n')), "No space left on device");
  EXPECT_EQ(SaveFileAtomically(path,
                               [](QIODevice& device) {
                                 for (int i = 0; i < 500; ++i) device.write("0123456789");
                                 return true;
                               }),
            "No space left on device");
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{".filler", "project.kestrava"}));
}

// Whatever is not a regular file stays what it is: a file renamed over it
// would destroy a device, a FIFO or a socket.
TEST_F(AtomicFile, ATargetThatIsNotARegularFileIsRefusedAndStaysWhatItIs) {
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath("folder");
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  const QString socketPath = dir.filePath("socket");
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Case {
    QString target;
    std::string kind;
    mode_t type;
  };
  std::vector<Case> cases{{fifo, "a FIFO", S_IFIFO}, {folder, "a folder", S_IFDIR}, {socketPath, "a socket", S_IFSOCK}};
  // A device of its own, the null device's twin: only root may make one.
  const QString device = dir.filePath("null");
  if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    cases.push_back({device, "a character device", S_IFCHR});
  for (const Case& c : cases) {
    const std::string name = QFileInfo(c.target).fileName().toStdString();
    EXPECT_EQ(SaveFileAtomically(c.target, std::string("new")), name + " is not a regular file (" + c.kind + ")");
    struct stat status {};
    ASSERT_EQ(lstat(QFile::encodeName(c.target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, c.type) << name;
  }
  close(listening);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.kestrava"});
}

// Names that cannot become a file are refused naming them, and whatever is
// there stays: a name ending in a slash names a folder, and a loop of
// symbolic links leads to no file at all, so replacing the link would break
// the loop someone made.
TEST_F(AtomicFile, NamesThatLeadToNoFileAreRefusedNamingThemAndChangeNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  ASSERT_TRUE(QFile::link(dir.filePath("loop-b"), dir.filePath("loop-a")));
  ASSERT_TRUE(QFile::link(dir.filePath("loop-a"), dir.filePath("loop-b")));
  ASSERT_TRUE(QFile::link(dir.filePath("itself"), dir.filePath("itself")));
  const struct {
    QString name;
    std::string refusal;
  } cases[] = {
      {"new.png/", "new.png/ names a folder, not a file"},
      {"project.kestrava/", "project.kestrava/ names a folder, not a file"},
      {"folder/", "folder is not a regular file (a folder)"},
      {"loop-a", "loop-a is a loop of symbolic links"},
      {"itself", "itself is a loop of symbolic links"},
  };
  const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const auto& c : cases) {
    EXPECT_EQ(SaveFileAtomically(dir.filePath(c.name), std::string("new")), c.refusal) << c.name.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before)
        << c.name.toStdString();
  }
  for (const char* link : {"loop-a", "loop-b", "itself"}) EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink()) << link;
  EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
  EXPECT_EQ(ReadAll(path), "the old contents");
}

TEST_F(AtomicFile, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  const QString link = dir.filePath("link.kestrava");
  ASSERT_TRUE(QFile::link(path, link));
  EXPECT_EQ(SaveFileAtomically(link, std::string("new")), "");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadAll(path), "new");
  // A link to a device is no way round the rule.
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toFifo = dir.filePath("to-fifo");
  ASSERT_TRUE(QFile::link(fifo, toFifo));
  EXPECT_EQ(SaveFileAtomically(toFifo, std::string("new")), "to-fifo is not a regular file (a FIFO)");
  EXPECT_TRUE(QFileInfo(toFifo).isSymLink());
}

}  // namespace
}  // namespace kestrava
