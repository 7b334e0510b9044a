#include "safe_io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <algorithm>

#include "data/res2dinv_text.h"
#include "data/workbook.h"

namespace kestrava {

namespace {

std::string SystemError(int error) { return std::error_code(error, std::generic_category()).message(); }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// The last part of path: "folder" of "data/folder/" too.
std::string LastName(const std::string& path) {
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path;
  return std::filesystem::path(path.substr(0, end + 1)).filename().string();
}

std::string NotRegular(const std::string& path, mode_t mode) {
  return LastName(path) + " is not a regular file (" + KindOf(mode) + ")";
}

std::string MiB(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / double(1 << 20));
  return text;
}

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string NonRegularFileRefusal(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? std::string() : NotRegular(path, status.st_mode);
  const int error = errno;
  // Nothing there yet would become a folder's name: a new file cannot.
  if (path.ends_with('/')) return LastName(path) + "/ names a folder, not a file";
  // A loop of links leads to no file, and the file saved in its place
  // would break the loop instead of reaching one. (A loop among the folders
  // above stops the save by itself.)
  struct stat link {};
  if (error == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return LastName(path) + " is a loop of symbolic links";
  return {};
}

std::string OversizeRefusal(std::size_t size) {
  return "it holds " + MiB(size) + ", more than the " + MiB(kLargestSoundingInput) + " any sounding file is read to";
}

std::string UnendingInputRefusal() {
  return "it goes on past the " + MiB(kLargestSoundingInput) + " any sounding file is read to";
}

SoundingBytes ReadSoundingInput(const std::string& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer: what
  // it is shows only once it is open.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return {{}, SystemError(errno), {}};
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return {{}, SystemError(errno), {}};
  if (!S_ISREG(status.st_mode)) return {{}, NotRegular(path, status.st_mode), {}};
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > kLargestSoundingInput) return {{}, OversizeRefusal(size), {}};

  SoundingBytes input;
  input.text.resize(size);
  std::size_t done = 0;
  for (;;) {
    // A file that grows while it is read is read up to the limit and one
    // byte beyond, which tells that it went past.
    if (done == input.text.size()) {
      if (done > kLargestSoundingInput) return {{}, OversizeRefusal(done), {}};
      input.text.resize(std::min(done + (done / 2) + 4096, kLargestSoundingInput + 1));
    }
    const ssize_t n = ::read(file.fd, input.text.data() + done, input.text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {{}, SystemError(errno), {}};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  input.text.resize(done);
  return input;
}

SoundingBytes ReadSoundingText(const std::string& path, std::string_view sheet) {
  SoundingBytes input = ReadSoundingInput(path);
  if (input.refusal) return input;
  try {
    input.text = SoundingTextOf(std::move(input.text), sheet, input.note);
  } catch (const WorkbookRefused& refused) {
    return {{}, refused.what(), {}};
  } catch (const Res2DInvRefused& refused) {
    return {{}, refused.what(), {}};
  }
  return input;
}

}  // namespace kestrava
