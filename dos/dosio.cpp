// I/O results, checked mode and the critical-error path.
#include "dos/dosio.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "console/backend.h"
#include "console/crt.h"
#include "dos/dos.h"

namespace dos {
namespace {

uint16_t gPending = 0;
bool gChecked = false;
CRITICALHANDLER gHandler = nullptr;

// Prints the run-time error with the failing step's code address, folded
// into a segment and an offset, and ends the program. The terminal is handed
// back first so that the message stays on the normal screen; the back-end's
// own halt then restores the rest without presenting the display again.
[[noreturn]] void runtimeError(uint16_t code, const void* where) {
  if (console::hasBackend()) console::backend().suspend();
  const auto a = reinterpret_cast<uintptr_t>(where) - reinterpret_cast<uintptr_t>(&ioFail);
  std::printf("Runtime error %u at %04X:%04X\n", unsigned(code), unsigned((a >> 16) & 0xFFFF),
              unsigned(a & 0xFFFF));
  std::fflush(stdout);
  if (console::hasBackend()) console::backend().halt(code);
  HALT(code);
}

}  // namespace

bool ioPending() noexcept { return gPending != 0; }

[[gnu::noinline]] void ioFail(uint16_t code) {
  if (gChecked) runtimeError(code, __builtin_return_address(0));
  if (gPending == 0) gPending = code;
}

void criticalError(uint8_t code) {
  if (gHandler) gHandler(code);
  ioFail(CRITICALBASE + code);
}

void ioFailErrno(int err, uint16_t missingIs) {
  switch (err) {
    case ENOENT: ioFail(missingIs); break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: ioFail(3); break;
    case EMFILE:
    case ENFILE: ioFail(IOTOOMANYFILES); break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: ioFail(IODISKFULL); break;
    case EXDEV: ioFail(IONOTSAMEDRIVE); break;
    case EROFS: criticalError(CRITWRITEPROTECT); break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: criticalError(CRITNOTREADY); break;
    case EPIPE: criticalError(CRITWRITEFAULT); break;
    case EIO: criticalError(CRITGENERALFAILURE); break;
    default: ioFail(5); break;  // EACCES, EPERM, EISDIR, EEXIST, ENOTEMPTY, EBUSY ...
  }
}

}  // namespace dos

uint16_t IORESULT() noexcept {
  const uint16_t r = dos::gPending;
  dos::gPending = 0;
  return r;
}

void SETIOCHECK(bool on) noexcept { dos::gChecked = on; }

CRITICALHANDLER GETCRITICALHANDLER() noexcept { return dos::gHandler; }

void SETCRITICALHANDLER(CRITICALHANDLER handler) noexcept { dos::gHandler = handler; }
