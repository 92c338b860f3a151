// I/O results, checked mode and the critical-error path.
#include "dos/dosio.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/crt.h"
#include "dos/dos.h"

namespace dos {
namespace {

uint16_t gPending = 0;
bool gChecked = false;
CRITICALHANDLER gHandler = nullptr;
// The host error behind the code that is pending (or was last read), so that
// a message can give the system's own words for it.
int gErrno = 0;
uint16_t gErrnoCode = 0;
// A size limit (ulimit -f) is a write error (101) for every write of the
// program, the interpreter's COPY and redirections as well, never its end:
// the signal is ignored from the start. EXEC gives a child the default back.
[[maybe_unused]] const bool gSizeLimitIsAnError = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

// Where the run-time error's line goes; null: standard output.
std::FILE* gRuntimeErrorStream = nullptr;

// Prints the run-time error with the failing step's code address, folded
// into a segment and an offset, and ends the program. The terminal is handed
// back first so that the message stays on the normal screen; the back-end's
// own halt then restores the rest without presenting the display again.
[[noreturn]] void runtimeError(uint16_t code, const void* where) {
  if (console::hasBackend()) console::backend().suspend();
  const auto a = reinterpret_cast<uintptr_t>(where) - reinterpret_cast<uintptr_t>(&ioFail);
  std::fflush(stdout);
  std::fprintf(gRuntimeErrorStream ? gRuntimeErrorStream : stdout, "Runtime error %u at %04X:%04X\n", unsigned(code),
               unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF));
  std::fflush(gRuntimeErrorStream ? gRuntimeErrorStream : stdout);
  if (console::hasBackend()) console::backend().halt(code);
  HALT(code);
}

}  // namespace

bool ioPending() noexcept { return gPending != 0; }

void runtimeErrorsToStandardError() noexcept { gRuntimeErrorStream = stderr; }

[[gnu::noinline]] void ioFail(uint16_t code) {
  if (gChecked) runtimeError(code, __builtin_return_address(0));
  if (gPending == 0) {
    gPending = code;
    gErrno = 0;
  }
}

void criticalError(uint8_t code) {
  if (gHandler) gHandler(code);
  ioFail(CRITICALBASE + code);
}

namespace {

void failByErrno(int err, uint16_t missingIs) {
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

}  // namespace

void ioFailErrno(int err, uint16_t missingIs) {
  const bool first = gPending == 0;
  failByErrno(err, missingIs);
  if (first && gPending != 0) {
    gErrno = err;
    gErrnoCode = gPending;
  }
}

}  // namespace dos

uint16_t IORESULT() noexcept {
  const uint16_t r = dos::gPending;
  dos::gPending = 0;
  return r;
}

void SETIOCHECK(bool on) noexcept { dos::gChecked = on; }

std::string IOERRORTEXT(uint16_t code) {
  switch (code) {
    case dos::IODISKFULL: return "Disk full";
    case dos::CRITICALBASE + dos::CRITWRITEPROTECT: return "Write-protected disk";
    case dos::CRITICALBASE + dos::CRITNOTREADY: return "Drive not ready";
    default: break;
  }
  if (code == dos::gErrnoCode && dos::gErrno != 0) {
    return std::strerror(dos::gErrno);
  }
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 80: return "File exists";
    // A file that may not be written is opened for reading only, and its
    // writes give this.
    case dos::IONOTOUTPUT: return "File is read-only";
    default: return "Error " + std::to_string(code);
  }
}

CRITICALHANDLER GETCRITICALHANDLER() noexcept { return dos::gHandler; }

void SETCRITICALHANDLER(CRITICALHANDLER handler) noexcept { dos::gHandler = handler; }
