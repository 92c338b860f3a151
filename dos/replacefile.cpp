// REPLACEFILE: the host's rename, which replaces its target atomically; and
// SAVEFILE, a file's whole new content written through a temporary file.
#include "dos/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/dosio.h"
#include "dos/dospath.h"
#include "dos/openfile.h"

namespace {

// Writes the bytes of `from` over the file `to` (a link's target on another
// file system, where no rename reaches). Returns 0 or the errno.
int copyOver(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    const int err = errno;
    close(in);
    return err;
  }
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
  close(in);
  if (close(out) != 0 && err == 0) err = errno;
  return err;
}

// Copies the file `from` to the new file `to` (which must not exist) with
// the permissions `mode`. Returns 0 or the errno; a partial copy is removed.
int copyToNew(const std::string& from, const std::string& to, mode_t mode) {
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) return errno;
  close(out);
  const int err = copyOver(from, to);
  if (err) unlink(to.c_str());
  return err;
}

// The name of the temporary file k (0 to 10) for the host file `base`: its
// extension replaced by "$$$", then "$$0" ... "$$9"; cut so that it stays a
// name the host takes.
std::string tempName(const std::string& base, int k) {
  const size_t dot = base.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string ext = k == 0 ? ".$$$" : ".$$" + std::string(1, char('0' + k - 1));
  if (stem.size() + ext.size() > 255) stem.resize(255 - ext.size());
  return stem + ext;
}

// Creates a temporary file beside `target`, never over an existing one.
// Returns its descriptor (path in `path`) or -1 with errno set.
int createTemp(const std::string& target, mode_t mode, std::string& path) {
  const size_t slash = target.rfind('/');
  const std::string dir = target.substr(0, slash + 1);
  const std::string base = target.substr(slash + 1);
  for (int k = 0; k <= 10; ++k) {
    path = dir + tempName(base, k);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes all of `bytes` to fd and makes them durable; 0 or the errno.
int writeDurably(int fd, std::string_view bytes) {
  size_t written;
  if (const int err = dos::writeAll(fd, bytes.data(), bytes.size(), written)) return err;
  return fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// Keeps the old file's content under the backup's host path: a hard link,
// else a copy. An old backup is replaced in one step; the name of the file
// itself (a file saved under its own backup name) is left alone. Failures
// are silent.
void makeBackup(const std::string& target, const struct stat& old, std::string_view backup,
                bool mayLink) {
  const dos::ResolvedPath b = dos::resolveDosPath(backup, true);
  if (b.error) return;
  struct stat bst;
  if (b.exists && stat(b.hostPath.c_str(), &bst) == 0) {
    if (bst.st_dev == old.st_dev && bst.st_ino == old.st_ino) return;
    if (!S_ISREG(bst.st_mode) || dos::readOnlyEntry(b.hostPath)) return;
  }
  if (!b.exists) {
    if (mayLink && link(target.c_str(), b.hostPath.c_str()) == 0) return;
    copyToNew(target, b.hostPath, old.st_mode & 0777);
    return;
  }
  // An old backup is replaced in one rename by the new one, made under a
  // temporary name first: a stop on the way leaves the old backup whole.
  const size_t slash = b.hostPath.rfind('/');
  const std::string dir = b.hostPath.substr(0, slash + 1), base = b.hostPath.substr(slash + 1);
  for (int k = 0; k <= 10; ++k) {
    const std::string temp = dir + tempName(base, k);
    int err = 0;
    if (mayLink && link(target.c_str(), temp.c_str()) == 0) err = 0;
    else if (mayLink && errno == EEXIST) continue;
    else if ((err = copyToNew(target, temp, old.st_mode & 0777)) == EEXIST) continue;
    if (err == 0 && std::rename(temp.c_str(), b.hostPath.c_str()) != 0) unlink(temp.c_str());
    return;
  }
}

// Writes `bytes` over the existing file in place: its room reserved first,
// so that a full disk or a size limit fails before anything is changed.
// Returns 0 or the errno, with the failing step in `step`.
int writeInPlace(const std::string& target, std::string_view bytes, uint16_t& step) {
  step = SAVECREATE;
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  step = SAVEWRITE;
  if (!bytes.empty() && fallocate(fd, 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    const int err = errno;
    close(fd);
    return err;
  }
  int err = writeDurably(fd, bytes);
  if (!err && ftruncate(fd, off_t(bytes.size())) != 0) err = errno;
  if (close(fd) != 0 && !err) {
    step = SAVECLOSE;
    err = errno;
  }
  return err;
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
  std::string temp;
  const int fd = createTemp(target, there ? 0600 : 0666, temp);
  if (fd < 0) {
    const int err = errno;
    // No room for a temporary file beside it: the file itself is written,
    // as DOS writes it.
    if (there && access(target.c_str(), W_OK) == 0) {
      if (!backup.empty()) makeBackup(target, old, backup, false);
      uint16_t step;
      if (const int e = writeInPlace(target, bytes, step)) {
        ioFailErrno(e);
        return step;
      }
      return SAVEDONE;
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
  const auto fail = [&](int err, uint16_t step) {
    unlink(temp.c_str());
    ioFailErrno(err);
    return step;
  };
  if (const int err = writeDurably(fd, bytes)) {
    close(fd);
    return fail(err, SAVEWRITE);
  }
  if (close(fd) != 0) return fail(errno, SAVECLOSE);
  if (there && !backup.empty()) makeBackup(target, old, backup, true);
  if (std::rename(temp.c_str(), target.c_str()) != 0) return fail(errno, SAVECREATE);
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
  if (std::rename(from.hostPath.c_str(), target.c_str()) != 0) {
    if (errno != EXDEV) return ioFailErrno(errno, DOSPATHNOTFOUND);
    if (const int err = copyOver(from.hostPath, target)) return ioFailErrno(err);
    unlink(from.hostPath.c_str());
  }
  f.NAME = std::string(newName);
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
