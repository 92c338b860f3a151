// fsync for the QNT benchmark: the host's, or none while SkipCommit is set,
// so that one run shows what committing the data files to the disk costs.
// No system header that declares fsync is included, so this one stands alone.
#include <dlfcn.h>

bool SkipCommit = false;

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return SkipCommit ? 0 : real(fd);
}
