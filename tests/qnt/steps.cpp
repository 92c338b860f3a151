// The file steps' host calls, taken over in the test program: each counts,
// and the chosen one kills the process before it happens. No system header
// that declares these calls is included, so the definitions stand alone.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>

#include "tests/qnt/steps.h"

int KillAtStep = 0;
int StepCount = 0;

namespace {

void Step() {
  if (KillAtStep > 0 && ++StepCount == KillAtStep) raise(SIGKILL);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t n) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  Step();
  return real(fd, buffer, n);
}

int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  Step();
  return real(fd);
}

int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  Step();
  return real(from, to);
}

int unlink(const char* name) {
  static const auto real = Next<int (*)(const char*)>("unlink");
  Step();
  return real(name);
}

}
