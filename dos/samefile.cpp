// SAMEFILE and SAMENAME: whether two DOS names reach one host file.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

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

bool SAMENAME(std::string_view a, std::string_view b) noexcept {
  if (SAMEFILE(a, b)) return true;
  const dos::ResolvedPath pa = dos::resolveDosPath(a, true);
  const dos::ResolvedPath pb = dos::resolveDosPath(b, true);
  if (pa.error || pb.error) return false;
  const size_t sa = pa.hostPath.rfind('/'), sb = pb.hostPath.rfind('/');
  if (sa == std::string::npos || sb == std::string::npos) return false;
  if (::strcasecmp(pa.hostPath.c_str() + sa + 1, pb.hostPath.c_str() + sb + 1) != 0) return false;
  struct stat da {}, db {};
  if (::stat(pa.hostPath.substr(0, std::max<size_t>(sa, 1)).c_str(), &da) != 0 ||
      ::stat(pb.hostPath.substr(0, std::max<size_t>(sb, 1)).c_str(), &db) != 0)
    return false;
  return da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}
