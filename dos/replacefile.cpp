// REPLACEFILE: the host's rename, which replaces its target atomically.
#include "dos/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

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
