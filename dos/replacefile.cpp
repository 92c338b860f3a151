// REPLACEFILE: the host's rename, which replaces its target atomically; and
// SAVEFILE, a file's whole new content written through a temporary file.
#include "dos/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/dosio.h"
#include "dos/dospath.h"
#include "dos/hostfile.h"
#include "dos/openfile.h"
#include "dos/savetemp.h"

namespace {

// Writes the bytes of the file `from` to the descriptor `out`, from where it
// stands. Returns 0 or the errno.
int copyInto(const std::string& from, int out) {
  const int in = dos::hostFiles().open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return errno;
  int err = 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) err = errno;
      break;
    }
    size_t written;
    if ((err = dos::writeAll(out, buf, size_t(n), written)) != 0) break;
  }
  dos::hostFiles().close(in);
  return err;
}

// Reserves room for `size` bytes in the file open on fd, so that a full disk
// or a size limit fails before anything of it is changed. 0 or the errno.
int reserveRoom(int fd, off_t size) {
  if (size > 0 && dos::hostFiles().reserve(fd, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  return 0;
}

// Writes the bytes of `from` over the file `to` in place (a link's target on
// another file system, where no rename reaches; a file with other hard
// links, which a rename would leave holding the old bytes), its room
// reserved first. Returns 0 or the errno.
int copyOver(const std::string& from, const std::string& to) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return errno;
  const int out = dos::hostFiles().open(to.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (out < 0) return errno;
  int err = reserveRoom(out, st.st_size);
  if (!err) err = copyInto(from, out);
  if (!err && dos::hostFiles().ftruncate(out, st.st_size) != 0) err = errno;
  if (!err && dos::hostFiles().fsync(out) != 0 && errno != EINVAL) err = errno;
  if (dos::hostFiles().close(out) != 0 && err == 0) err = errno;
  return err;
}

// Makes the bytes of the closed file `path` durable; 0 or the errno.
int syncFile(const std::string& path) {
  const dos::HostFiles& files = dos::hostFiles();
  const int fd = files.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int err = files.fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  files.close(fd);
  return err;
}

// Writes all of `bytes` to fd and makes them durable; 0 or the errno.
int writeDurably(int fd, std::string_view bytes) {
  size_t written;
  if (const int err = dos::writeAll(fd, bytes.data(), bytes.size(), written)) return err;
  return dos::hostFiles().fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

std::string dirOf(const std::string& path) { return path.substr(0, std::max<size_t>(1, path.rfind('/'))); }
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Keeps the old file's content under the backup's host path: a hard link,
// else a copy, made under a temporary name and renamed over an old backup
// in one step, so a stop on the way leaves the old backup whole. The name
// of the file itself (a file saved under its own backup name) is left
// alone. Failures are silent.
void makeBackup(const std::string& target, const struct stat& old, std::string_view backup,
                bool mayLink) {
  const dos::ResolvedPath b = dos::resolveDosPath(backup, true);
  if (b.error) return;
  struct stat bst;
  if (b.exists && stat(b.hostPath.c_str(), &bst) == 0) {
    if (bst.st_dev == old.st_dev && bst.st_ino == old.st_ino) return;
    if (!S_ISREG(bst.st_mode) || dos::readOnlyEntry(b.hostPath)) return;
  }
  const dos::HostFiles& files = dos::hostFiles();
  const std::string dir = dirOf(b.hostPath);
  dos::clearStaleTemps(dir, nameOf(b.hostPath));
  std::string temp;
  int fd = mayLink ? dos::linkSaveTemp(target, b.hostPath, temp) : -1;
  if (fd < 0) {
    fd = dos::createSaveTemp(b.hostPath, old.st_mode & 0777, temp);
    if (fd < 0) return;
    if (copyInto(target, fd) != 0 || (files.fsync(fd) != 0 && errno != EINVAL)) {
      files.unlink(temp.c_str());
      files.close(fd);
      return;
    }
  }
  // The backup is made durable before the file it keeps is replaced.
  if (files.rename(temp.c_str(), b.hostPath.c_str(), false) == 0) dos::syncDirectory(dir);
  else files.unlink(temp.c_str());
  files.close(fd);
}

// Writes `bytes` over the existing file in place: its room reserved first,
// so that a full disk or a size limit fails before anything is changed.
// Returns 0 or the errno, with the failing step in `step`.
int writeInPlace(const std::string& target, std::string_view bytes, uint16_t& step) {
  const dos::HostFiles& files = dos::hostFiles();
  step = SAVECREATE;
  const int fd = files.open(target.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  step = SAVEWRITE;
  if (const int err = reserveRoom(fd, off_t(bytes.size()))) {
    files.close(fd);
    return err;
  }
  int err = writeDurably(fd, bytes);
  if (!err && files.ftruncate(fd, off_t(bytes.size())) != 0) err = errno;
  if (files.close(fd) != 0 && !err) {
    step = SAVECLOSE;
    err = errno;
  }
  return err;
}

// SAVEFILE's way for a file that is not replaced but written over: the
// backup (a copy) first when one is asked for, then the bytes in place.
uint16_t saveInPlace(const std::string& target, const struct stat& old, std::string_view bytes,
                     std::string_view backup) {
  if (!backup.empty()) makeBackup(target, old, backup, false);
  uint16_t step;
  if (const int e = writeInPlace(target, bytes, step)) {
    dos::ioFailErrno(e);
    return step;
  }
  return SAVEDONE;
}

}  // namespace

uint16_t SAVEFILE(std::string_view name, std::string_view bytes, std::string_view backup) {
  using namespace dos;
  if (ioPending()) return SAVECREATE;
  // A size limit is a write error here, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const ResolvedPath to = resolveDosPath(name, true);
  if (to.error) {
    ioFail(to.error);
    return SAVECREATE;
  }
  // A link stays a link: the file it leads to gets the text.
  std::string target = to.hostPath;
  struct stat old {};
  const bool there = to.exists;
  if (there) {
    if (struct stat lst; lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      char* real = realpath(target.c_str(), nullptr);
      if (!real) {
        ioFailErrno(errno, DOSPATHNOTFOUND);
        return SAVECREATE;
      }
      target = real;
      std::free(real);
    }
    if (stat(target.c_str(), &old) != 0) {
      ioFailErrno(errno, DOSPATHNOTFOUND);
      return SAVECREATE;
    }
    // Only a file is replaced, and not one DOS would call read-only.
    if (!S_ISREG(old.st_mode) || readOnlyEntry(target)) {
      ioFail(DOSACCESSDENIED);
      return SAVECREATE;
    }
  }
  // Other names share the file (hard links): a rename would leave them the
  // old text, so the file is written in place, after a copy of it is kept as
  // the backup and its room is reserved, as careful editors do.
  if (there && old.st_nlink > 1) {
    return saveInPlace(target, old, bytes, backup);
  }
  // What a stopped save of this file left is cleared first.
  const std::string dir = dirOf(target);
  clearStaleTemps(dir, nameOf(target));
  std::string temp;
  const int fd = createSaveTemp(target, there ? 0600 : 0666, temp);
  if (fd < 0) {
    const int err = errno;
    // No room for a temporary file beside it: the file itself is written,
    // as DOS writes it.
    if (there && access(target.c_str(), W_OK) == 0) {
      return saveInPlace(target, old, bytes, backup);
    }
    ioFailErrno(err == EEXIST ? EACCES : err, DOSPATHNOTFOUND);
    return SAVECREATE;
  }
  if (there) {
    // The owner first: changing it may clear permission bits.
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
      // Not allowed: the file becomes ours, with the same permissions.
    }
    fchmod(fd, old.st_mode & 0777);
  }
  // The descriptor, and with it the lock that marks the temporary file as a
  // live save's, is kept until the rename has given it the name.
  const HostFiles& files = hostFiles();
  const auto fail = [&](int err, uint16_t step) {
    files.unlink(temp.c_str());
    files.close(fd);
    ioFailErrno(err);
    return step;
  };
  if (const int err = writeDurably(fd, bytes)) return fail(err, SAVEWRITE);
  if (there && !backup.empty()) makeBackup(target, old, backup, true);
  if (files.rename(temp.c_str(), target.c_str(), false) != 0) return fail(errno, SAVECREATE);
  // The name holds the new content from here on. A failure to make that
  // durable is still reported: saving again costs nothing, while a save
  // called done that a power cut undoes loses the text.
  const int closed = files.close(fd) == 0 ? 0 : errno;
  if (const int err = syncDirectory(dir)) {
    ioFailErrno(err);
    return SAVEWRITE;
  }
  if (closed) {
    ioFailErrno(closed);
    return SAVECLOSE;
  }
  return SAVEDONE;
}

void REPLACEFILE(DOSFILE& f, std::string_view newName) {
  using namespace dos;
  if (ioPending()) return;
  if (!f.ASSIGNED) return ioFail(IONOTASSIGNED);
  const ResolvedPath from = resolveDosPath(f.NAME, false);
  if (from.error) return ioFail(from.error);
  const ResolvedPath to = resolveDosPath(newName, true);
  if (to.error) return ioFail(to.error);
  if (to.drive != from.drive) return ioFail(IONOTSAMEDRIVE);
  struct stat st;
  // A read-only file is not overwritten, as DOS refuses to rewrite it.
  const bool there = to.exists && stat(to.hostPath.c_str(), &st) == 0;
  if (there && (!S_ISREG(st.st_mode) || readOnlyEntry(to.hostPath))) return ioFail(DOSACCESSDENIED);
  // The new file takes the old one's permissions (set-id bits aside, as the
  // text is new), so a script stays runnable.
  if (there) chmod(from.hostPath.c_str(), st.st_mode & 0777);
  // A name that is a link keeps leading where it did: the file it reaches is
  // replaced, not the link.
  std::string target = to.hostPath;
  if (struct stat lst; there && lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = realpath(target.c_str(), nullptr);
    if (!real) return ioFailErrno(errno, DOSPATHNOTFOUND);
    target = real;
    std::free(real);
  }
  // A file with other hard links gets the bytes in place, so that every
  // name of it sees them.
  if (there && st.st_nlink > 1) {
    if (const int err = copyOver(from.hostPath, target)) return ioFailErrno(err);
    hostFiles().unlink(from.hostPath.c_str());
    f.NAME = std::string(newName);
    return;
  }
  // The new file's bytes reach the disk before its name does, so that a
  // power cut leaves the old file or the new one, never a new name on lost
  // bytes; the directory is synced after the rename, so that the
  // replacement, once reported, stays.
  if (const int err = syncFile(from.hostPath)) return ioFailErrno(err, DOSPATHNOTFOUND);
  if (hostFiles().rename(from.hostPath.c_str(), target.c_str(), false) != 0) {
    if (errno != EXDEV) return ioFailErrno(errno, DOSPATHNOTFOUND);
    if (const int err = copyOver(from.hostPath, target)) return ioFailErrno(err);
    hostFiles().unlink(from.hostPath.c_str());
  }
  f.NAME = std::string(newName);
  if (const int err = syncDirectory(dirOf(target))) ioFailErrno(err);
}

std::string UNUSEDNAME(std::string_view wanted) {
  std::string name(wanted);
  if (name.empty() || !dos::resolveDosPath(name, true).exists) return name;
  for (char c = '0'; c <= '9'; ++c) {
    name.back() = c;
    const dos::ResolvedPath p = dos::resolveDosPath(name, true);
    if (!p.error && !p.exists) return name;
  }
  return std::string(wanted);
}
