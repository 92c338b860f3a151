// The temporary files of a save: names, creation under a lock, the clearing
// of stale ones (CLEARSTALETEMPS for the programs), and directory syncs.
#include "dos/savetemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dos/dospath.h"
#include "dos/hostfile.h"
#include "dos/replacefile.h"

namespace dos {

namespace {

constexpr std::string_view MARKER = ".vornax-save-";
constexpr int TEMPNAMES = 100;   // K runs from 0 to 99
constexpr size_t NAMEMAX = 255;  // bytes in a host name

// The part of `base` that a temporary's name keeps: all of it, unless the
// name would pass the host's limit; then cut, never inside a character.
std::string_view keptBase(std::string_view base) {
  const size_t room = NAMEMAX - 1 - MARKER.size() - 2;
  if (base.size() <= room) return base;
  size_t cut = room;
  while (cut > 0 && (uint8_t(base[cut]) & 0xC0) == 0x80) --cut;
  return base.substr(0, cut);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the descriptor's file still carries the name `path`.
bool stillNamed(int fd, const std::string& path) {
  struct stat byFd, byName;
  return fstat(fd, &byFd) == 0 && lstat(path.c_str(), &byName) == 0 && sameFile(byFd, byName);
}

// An exclusive lock without waiting: true when taken, or when the file
// system has no locks at all (a cleaner there cannot take one either, and
// so keeps every temporary).
bool lockNow(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR); }

// The directory of a host path, without a closing "/" but for the root's;
// and the last name in it.
std::string dirOf(const std::string& path) { return path.substr(0, std::max<size_t>(1, path.rfind('/'))); }
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string pathIn(const std::string& dir, const std::string& name) {
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Removes the temporary `name` of the directory `dir` when it is stale.
void clearOne(const std::string& dir, const std::string& name) {
  const HostFiles& files = hostFiles();
  const std::string path = pathIn(dir, name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  // A save never makes a link of this shape, so none is a live one.
  if (S_ISLNK(st.st_mode)) {
    files.unlink(path.c_str());
    return;
  }
  if (!S_ISREG(st.st_mode)) return;
  constexpr int how = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = files.open(path.c_str(), O_RDONLY | how, 0);
  if (fd < 0 && errno == EACCES) fd = files.open(path.c_str(), O_WRONLY | how, 0);
  if (fd < 0) return;
  // Locked: its save still runs. Taken: the save is over, unless its rename
  // came first (the name then is gone, or another file's).
  struct stat held, now;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(path.c_str(), &now) == 0 &&
      sameFile(held, now))
    files.unlink(path.c_str());
  files.close(fd);
}

}  // namespace

std::string saveTempName(std::string_view base, int k) {
  return "." + std::string(keptBase(base)) + std::string(MARKER) + std::to_string(k);
}

bool isSaveTemp(std::string_view name, std::string_view base) {
  const size_t at = name.rfind(MARKER);
  if (at == std::string_view::npos || at < 2 || name[0] != '.') return false;
  const std::string_view number = name.substr(at + MARKER.size());
  if (number.empty() || number.size() > 2 || (number.size() == 2 && number[0] == '0')) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return base.empty() || name.substr(1, at - 1) == keptBase(base);
}

int createSaveTemp(const std::string& beside, unsigned mode, std::string& path) {
  const std::string dir = dirOf(beside), base = nameOf(beside);
  for (int k = 0; k < TEMPNAMES; ++k) {
    path = pathIn(dir, saveTempName(base, k));
    const int fd = hostFiles().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // The name exists a moment before the lock: a cleaner that came in
    // between has it, or has already removed it. That name is left to it.
    if (lockNow(fd) && stillNamed(fd, path)) return fd;
    hostFiles().close(fd);
  }
  errno = EEXIST;
  return -1;
}

int linkSaveTemp(const std::string& target, const std::string& beside, std::string& path) {
  // The lock comes before the link, so the new name is never seen unlocked.
  const HostFiles& files = hostFiles();
  const int fd = files.open(target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    files.close(fd);
    errno = EWOULDBLOCK;
    return -1;
  }
  const std::string dir = dirOf(beside), base = nameOf(beside);
  for (int k = 0; k < TEMPNAMES; ++k) {
    path = pathIn(dir, saveTempName(base, k));
    if (files.link(target.c_str(), path.c_str()) == 0) return fd;
    if (errno != EEXIST) break;
  }
  const int err = errno;
  files.close(fd);
  errno = err;
  return -1;
}

void clearStaleTemps(const std::string& dir, std::string_view base) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  // The names first: the directory changes as they are removed.
  std::vector<std::string> names;
  while (const dirent* e = readdir(d))
    if (isSaveTemp(e->d_name, base)) names.emplace_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) clearOne(dir, name);
}

int syncDirectory(const std::string& dir) {
  const HostFiles& files = hostFiles();
  const int fd = files.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return 0;
  int err = files.fsync(fd) == 0 ? 0 : errno;
  if (err == EINVAL || err == EROFS || err == EBADF || err == ENOTSUP) err = 0;
  files.close(fd);
  return err;
}

}  // namespace dos

void CLEARSTALETEMPS(std::string_view DIRNAME) {
  const dos::ResolvedPath d = dos::resolveDosDir(DIRNAME.empty() ? "." : DIRNAME);
  if (!d.error) dos::clearStaleTemps(d.hostPath);
}

void CLEARSTALETEMPSOF(std::string_view FILENAME) {
  const dos::ResolvedPath f = dos::resolveDosPath(FILENAME, true);
  if (!f.error) dos::clearStaleTemps(dos::dirOf(f.hostPath), dos::nameOf(f.hostPath));
}
