// REPLACEFILE: the host's rename, which replaces its target atomically.
#include "console/replacefile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dosio.h"
#include "console/dospath.h"

// Renames an assigned file over another name on the same drive, leaving NAME unchanged unless the
// host's rename succeeds, and looks for a free name close to a wanted one.
void REPLACEFILE(DOSFILE& f, std::string_view newName) {
  using namespace console;
  if (ioPending()) return;
  if (!f.ASSIGNED) return ioFail(IONOTASSIGNED);
  const ResolvedPath from = resolveDosPath(f.NAME, false);
  if (from.error) return ioFail(from.error);
  const ResolvedPath to = resolveDosPath(newName, true);
  if (to.error) return ioFail(to.error);
  if (to.drive != from.drive) return ioFail(IONOTSAMEDRIVE);
  struct stat st;
  // A read-only file is not overwritten, as DOS refuses to rewrite it.
  if (to.exists && stat(to.hostPath.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || readOnlyEntry(to.hostPath)))
    return ioFail(DOSACCESSDENIED);
  if (std::rename(from.hostPath.c_str(), to.hostPath.c_str()) != 0) return ioFailErrno(errno, DOSPATHNOTFOUND);
  f.NAME = std::string(newName);
}

// Tries the wanted name, then digits in place of its last character: A.BAK leads to A.BA0 through
// A.BA9. If none of the ten is free, the wanted name comes back although it exists, so the result
// alone does not prove a name is unused.
std::string UNUSEDNAME(std::string_view wanted) {
  std::string name(wanted);
  if (name.empty() || !console::resolveDosPath(name, true).exists) return name;
  for (char c = '0'; c <= '9'; ++c) {
    name.back() = c;
    const console::ResolvedPath p = console::resolveDosPath(name, true);
    if (!p.error && !p.exists) return name;
  }
  return std::string(wanted);
}
