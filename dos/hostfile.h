// The host calls that change what a file or a directory holds, in one table,
// as a database's operating-system layer keeps them: every write, sync,
// rename, link and erase of the DOS services, of SAVEFILE and REPLACEFILE
// and of their temporary files goes through it. The table in use is the
// host's own; a test puts one of its own in its place to record the calls
// (and from them the states a power cut could leave) or to fail one.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace dos {

struct HostFiles {
  // open(2): a file, or a directory (O_DIRECTORY) for its sync.
  int (*open)(const char* path, int flags, mode_t mode);
  // write(2) at the file's offset and pwrite(2) at `at`.
  ssize_t (*write)(int fd, const void* data, size_t size);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t at);
  int (*ftruncate)(int fd, off_t size);
  // fallocate(2) of mode 0: the room for `size` bytes from the start.
  int (*reserve)(int fd, off_t size);
  // fsync(2) of a file, or of a directory opened by `open`: its entries.
  int (*fsync)(int fd);
  int (*close)(int fd);
  // rename(2); with `noReplace` renameat2's RENAME_NOREPLACE.
  int (*rename)(const char* from, const char* to, bool noReplace);
  int (*link)(const char* existing, const char* name);
  int (*unlink)(const char* path);
};

// The table in use.
const HostFiles& hostFiles() noexcept;
// The host's own calls.
const HostFiles& systemHostFiles() noexcept;
// Puts `files` in use (the table is copied); returns the one it replaces.
HostFiles setHostFiles(const HostFiles& files) noexcept;

// Writes all bytes; returns 0 or the errno that stopped it, with the count
// written in `written`.
int writeAll(int fd, const char* p, size_t n, size_t& written);

}  // namespace dos
