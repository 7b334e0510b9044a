// The built kestrava-cli as a shell runs it: progress on a terminal (a
// pseudo-terminal here) and none on a pipe; and the drawing commands without
// any display, whatever platform the environment names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "small_disk.h"

namespace {

struct Finished {
  int status = -1;
  std::string out;  // standard output, and on a terminal standard error too
  std::string err;
};

std::string ReadUntilEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return text;  // end of file, or EIO once a terminal's last writer has gone
    }
  }
}

[[noreturn]] void Exec(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Whatever platform the environment names, and no display at all.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  execv(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Command(std::vector<std::string> args) {
  args.insert(args.begin(), KESTRAVA_CLI);
  return args;
}

Finished OnTerminal(const std::vector<std::string>& args) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) Exec(Command(args));
  Finished run;
  if (child < 0) return run;
  run.out = ReadUntilEnd(terminal);
  close(terminal);
  run.status = Wait(child);
  return run;
}

// The largest file the child may write, in bytes, as `ulimit -f` sets it.
void LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  if (bytes != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
}

Finished OnPipes(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
  int out[2], err[2];
  Finished run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    LimitFileSize(fileSizeLimit);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    Exec(Command(args));
  }
  close(out[1]);
  close(err[1]);
  // Small outputs: the pipes' buffers hold all of standard error meanwhile.
  run.out = ReadUntilEnd(out[0]);
  run.err = ReadUntilEnd(err[0]);
  close(out[0]);
  close(err[0]);
  run.status = Wait(child);
  return run;
}

// Standard output on stdoutFd (closed where it is -1), standard error on a
// pipe.
Finished WithStandardOutput(const std::vector<std::string>& args, int stdoutFd, rlim_t fileSizeLimit = RLIM_INFINITY) {
  int err[2];
  Finished run;
  if (pipe(err) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    LimitFileSize(fileSizeLimit);
    if (stdoutFd >= 0)
      dup2(stdoutFd, STDOUT_FILENO);
    else
      close(STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    Exec(Command(args));
  }
  close(err[1]);
  run.err = ReadUntilEnd(err[0]);
  close(err[0]);
  run.status = Wait(child);
  return run;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// A result that never reached its reader is a failure, on every command.
TEST(RealProgram, AResultThatCannotBeWrittenFailsNamingWhy) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  struct Case {
    std::vector<std::string> args;
    int out;
    std::string reason;
  };
  const Case cases[] = {
      {{"calc", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING}, full, "No space left on device"},
      {{"calc", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING}, -1, "Bad file descriptor"},
      {{"fit", "--layers", "2", "--json", EXAMPLE_SOUNDING}, full, "No space left on device"},
  };
  for (const Case& c : cases) {
    const Finished run = WithStandardOutput(c.args, c.out);
    EXPECT_EQ(run.status, 1) << c.args[0] << ' ' << c.out;
    EXPECT_EQ(run.err, "kestrava-cli: standard output: cannot be written: " + c.reason + "\n") << c.args[0];
  }
  close(full);
}

class RealProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef KESTRAVA_CLI_DRAWS
    GTEST_SKIP() << "built without Qt: kestrava-cli draws nothing";
#endif
    dir = std::filesystem::temp_directory_path() /
          ("kestrava-cli-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  std::filesystem::path dir;
};

// "-" and /dev/stdout are standard output, written into, never replaced.
TEST_F(RealProgramFiles, StandardOutputTakesThePictureAndThePage) {
  const Finished png = OnPipes({"plot", EXAMPLE_SOUNDING, "-o", "-"});
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_TRUE(png.out.starts_with("\x89PNG\r\n\x1a\n"));
  const Finished pdf = OnPipes({"report", "--no-fit", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING, "-o", "/dev/stdout"});
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_TRUE(pdf.out.starts_with("%PDF-"));
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  const Finished lost = WithStandardOutput({"plot", EXAMPLE_SOUNDING, "-o", "-"}, full);
  close(full);
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "kestrava-cli: standard output: cannot be written: No space left on device\n");
}

// A device, a FIFO, a folder or a loop of symbolic links given as -o stays
// what it is.
TEST_F(RealProgramFiles, AnOutputThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink("loop", Path("loop"));
  std::vector<std::pair<std::string, std::string>> targets{{"fifo", "fifo is not a regular file (a FIFO)"},
                                                           {"folder", "folder is not a regular file (a folder)"},
                                                           {"loop", "loop is a loop of symbolic links"}};
  // The full device's twin: only root may make one.
  if (mknod(Path("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
    targets.emplace_back("full", "full is not a regular file (a character device)");
  for (const auto& [name, reason] : targets) {
    struct stat before {};
    ASSERT_EQ(lstat(Path(name.c_str()).c_str(), &before), 0);
    const Finished plot = OnPipes({"plot", EXAMPLE_SOUNDING, "-o", Path(name.c_str())});
    EXPECT_EQ(plot.status, 1) << name;
    EXPECT_EQ(plot.err, "kestrava-cli: " + Path(name.c_str()) + ": cannot be written: " + reason + "\n");
    struct stat after {};
    ASSERT_EQ(lstat(Path(name.c_str()).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
  }
  // A name ending in a slash, where nothing is yet, names a folder.
  const Finished slash = OnPipes({"plot", EXAMPLE_SOUNDING, "-o", Path("curve.png/")});
  EXPECT_EQ(slash.status, 1);
  EXPECT_EQ(slash.err, "kestrava-cli: " + Path("curve.png/") + ": cannot be written: curve.png/ names a folder, not a file\n");
  EXPECT_FALSE(std::filesystem::exists(Path("curve.png")));
}

// A file size limit (ulimit -f) stops a save like a full disk: the save
// fails naming the file and why, the old file stays, and the program lives
// to say so instead of being killed by the limit's signal.
TEST_F(RealProgramFiles, ASaveBeyondTheFileSizeLimitFailsNamingTheFileAndKeepsTheOldOne) {
  const std::string png = Path("curve.png");
  const std::string pdf = Path("report.pdf");
  const std::string text = Path("calculated.txt");
  const struct {
    std::vector<std::string> args;
    std::string target;
  } cases[] = {
      {{"plot", EXAMPLE_SOUNDING, "-o", png}, png},
      {{"report", "--no-fit", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING, "-o", pdf}, pdf},
  };
  for (const auto& c : cases) {
    Write(c.target, "the old file");
    const Finished run = OnPipes(c.args, 4096);
    EXPECT_EQ(run.status, 1) << c.args[0];
    EXPECT_EQ(run.err, "kestrava-cli: " + c.target + ": cannot be written: File too large\n");
    EXPECT_EQ(Contents(c.target), "the old file") << c.args[0];
  }
  // No temporary file is left beside them.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"curve.png", "report.pdf"}));
  // Standard output sent to a file meets the same limit.
  const int file = open(text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  const Finished calc = WithStandardOutput({"calc", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING}, file, 64);
  close(file);
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.err, "kestrava-cli: standard output: cannot be written: File too large\n");
}

TEST(RealProgramOnAFullDisk, PlotAndReportFailAndKeepTheOldFiles) {
#ifndef KESTRAVA_CLI_DRAWS
  GTEST_SKIP() << "built without Qt: kestrava-cli draws nothing";
#endif
  const kestrava::test::SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string png = disk.Path("curve.png");
  const std::string pdf = disk.Path("report.pdf");
  Write(png, "the old picture");
  Write(pdf, "the old report");
  disk.Fill();
  const Finished plot = OnPipes({"plot", EXAMPLE_SOUNDING, "-o", png});
  EXPECT_EQ(plot.status, 1);
  EXPECT_EQ(plot.err, "kestrava-cli: " + png + ": cannot be written: No space left on device\n");
  const Finished report = OnPipes({"report", "--no-fit", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING, "-o", pdf});
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err, "kestrava-cli: " + pdf + ": cannot be written: No space left on device\n");
  EXPECT_EQ(Contents(png), "the old picture");
  EXPECT_EQ(Contents(pdf), "the old report");
}

TEST(RealProgram, ShowsProgressOnATerminalAndNoneOnAPipe) {
  const Finished terminal = OnTerminal({"layers", EXAMPLE_SOUNDING});
  EXPECT_EQ(terminal.status, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("layer scan: "), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("Suggested: "), std::string::npos) << terminal.out;

  const Finished piped = OnPipes({"layers", EXAMPLE_SOUNDING});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_NE(piped.out.find("Suggested: "), std::string::npos);

  const Finished quiet = OnTerminal({"layers", "--quiet", EXAMPLE_SOUNDING});
  EXPECT_EQ(quiet.out.find("layer scan"), std::string::npos) << quiet.out;
}

TEST(RealProgram, DrawsWithoutADisplay) {
#ifndef KESTRAVA_CLI_DRAWS
  GTEST_SKIP() << "built without Qt: kestrava-cli draws nothing";
#endif
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kestrava-cli-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "report.pdf").string();
  const std::string png = (dir / "curve.png").string();
  const Finished report = OnPipes({"report", "--layers", "3", "--no-ranges", EXAMPLE_SOUNDING, "-o", pdf});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.err, "");
  EXPECT_EQ(report.out, "");
  const Finished plot = OnPipes({"plot", "--model", "50,10,80/9,45", EXAMPLE_SOUNDING, "-o", png});
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(plot.err, "");
  std::ifstream pdfFile(pdf, std::ios::binary), pngFile(png, std::ios::binary);
  std::string pdfStart(5, '\0'), pngStart(8, '\0');
  pdfFile.read(pdfStart.data(), 5);
  pngFile.read(pngStart.data(), 8);
  EXPECT_EQ(pdfStart, "%PDF-");
  EXPECT_EQ(pngStart, "\x89PNG\r\n\x1a\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
