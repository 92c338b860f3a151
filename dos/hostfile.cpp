// The table of the host's file calls and the helpers built on it.
#include "dos/hostfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

namespace {

// open(2) is variadic, so its own address would not fit the table's three-argument pointer.
int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int systemReserve(int fd, off_t size) { return ::fallocate(fd, 0, 0, size); }
int systemRename(const char* from, const char* to, bool noReplace) {
  // With `noReplace` a taken name fails with EEXIST; a file system that lacks the flag gives
  // EINVAL, on which RENAME tries again without it.
  return noReplace ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) : ::rename(from, to);
}

constexpr HostFiles SYSTEM = {systemOpen, ::write, ::pwrite, ::ftruncate, systemReserve,
                              ::fsync,    ::close, systemRename, ::link, ::unlink};

HostFiles gInUse = SYSTEM;

}  // namespace

const HostFiles& hostFiles() noexcept { return gInUse; }
const HostFiles& systemHostFiles() noexcept { return SYSTEM; }

HostFiles setHostFiles(const HostFiles& files) noexcept {
  const HostFiles old = gInUse;
  gInUse = files;
  return old;
}

int writeAll(int fd, const char* p, size_t n, size_t& written) {
  written = 0;
  while (written < n) {
    // Goes on after a short write: if 4 of 10 bytes were taken, the next call offers the other 6.
    const ssize_t k = gInUse.write(fd, p + written, n - written);
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A count of 0 sets no errno, and retrying it could loop forever, so it counts as a full disk.
    if (k == 0) return ENOSPC;
    written += size_t(k);
  }
  return 0;
}

}  // namespace dos
