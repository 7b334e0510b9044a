#pragma once
// A small disk of its own for saves that meet a full disk: a 64 KiB tmpfs
// mounted on a fresh folder. Mounting needs the right to (root, as in CI);
// where it is not granted, Mounted() is false and the test skips.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace kestrava::test {

class SmallDisk {
 public:
  SmallDisk() {
    char pattern[] = "/tmp/kestrava-small-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Takes every byte still free with a file of its own, so the next write
  // anywhere on the disk fails with ENOSPC.
  void Fill() const {
    const int fd = open(Path(".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

}  // namespace kestrava::test
