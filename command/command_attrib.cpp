// File attributes as DOS shows them, from what Linux has: R from the write
// permission, H from a leading ".", A from a side table that ATTRIB keeps.
#include <sys/stat.h>
#include <unistd.h>

#include "command/command_internal.h"

namespace command::cmd {

DosAttributes attributesOf(const std::string& hostPath) {
  DosAttributes a;
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return a;
  a.directory = S_ISDIR(st.st_mode);
  // Nobody may write it, or this user may not (root may write anything, so
  // the permission bits alone count for root).
  a.readOnly = !a.directory && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(hostPath.c_str(), W_OK) != 0);
  const size_t slash = hostPath.rfind('/');
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  a.hidden = name.size() > 1 && name[0] == '.' && name != "..";
  a.archive = !a.directory;
  return a;
}

}  // namespace command::cmd
