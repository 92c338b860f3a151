// SAMEFILE: whether two DOS names reach one existing host file.
#include <sys/stat.h>

#include "dos/dos.h"
#include "dos/dospath.h"

bool SAMEFILE(std::string_view a, std::string_view b) noexcept {
  const dos::ResolvedPath pa = dos::resolveDosPath(a, false);
  const dos::ResolvedPath pb = dos::resolveDosPath(b, false);
  if (pa.error || pb.error || !pa.exists || !pb.exists) return false;
  struct stat sa {}, sb {};
  if (::stat(pa.hostPath.c_str(), &sa) != 0 || ::stat(pb.hostPath.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
