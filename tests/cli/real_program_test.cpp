// The built kestrava-cli as a shell runs it: progress on a terminal (a
// pseudo-terminal here) and none on a pipe; and the drawing commands without
// any display, whatever platform the environment names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

Finished OnPipes(const std::vector<std::string>& args) {
  int out[2], err[2];
  Finished run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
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
