// SAMEFILE and SAMENAME: whether two DOS names reach one host file;
// FILESTAMP, what tells that a file has changed.
#include <strings.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The host name a path leads to: a link that reaches no file yet leads to the
// name it holds, where a file written through it would be created.
std::string leadsTo(std::string path) {
  for (int hops = 0; hops < 16; ++hops) {
    char held[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), held, sizeof held);
    if (n <= 0 || size_t(n) >= sizeof held) break;
    const std::string dest(held, size_t(n));
    path = dest[0] == '/' ? dest : path.substr(0, path.rfind('/') + 1) + dest;
  }
  return path;
}

}  // namespace

bool SAMENAME(std::string_view a, std::string_view b) noexcept {
  if (SAMEFILE(a, b)) return true;
  const dos::ResolvedPath ra = dos::resolveDosPath(a, true);
  const dos::ResolvedPath rb = dos::resolveDosPath(b, true);
  if (ra.error || rb.error) return false;
  const std::string pa = leadsTo(ra.hostPath), pb = leadsTo(rb.hostPath);
  const size_t sa = pa.rfind('/'), sb = pb.rfind('/');
  if (sa == std::string::npos || sb == std::string::npos) return false;
  if (::strcasecmp(pa.c_str() + sa + 1, pb.c_str() + sb + 1) != 0) return false;
  struct stat da {}, db {};
  if (::stat(pa.substr(0, std::max<size_t>(sa, 1)).c_str(), &da) != 0 ||
      ::stat(pb.substr(0, std::max<size_t>(sb, 1)).c_str(), &db) != 0)
    return false;
  return da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

uint64_t FILESTAMP(std::string_view name) noexcept {
  const dos::ResolvedPath p = dos::resolveDosPath(name, false);
  struct stat st {};
  if (p.error || !p.exists || ::stat(p.hostPath.c_str(), &st) != 0) return 0;
  // FNV-1a over the fields: any change of one changes the value.
  uint64_t h = 1469598103934665603ull;
  for (const uint64_t v : {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                           uint64_t(st.st_mtim.tv_sec), uint64_t(st.st_mtim.tv_nsec)}) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  return h == 0 ? 1 : h;
}
