// The printer LPT1: where DOS_LPT1 sends it (a file appended to, or
// "|command" piped to), by default LPT1.PRN in the start directory; and the
// BIOS printer service INT 17h.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/bios.h"
#include "dos/dosio.h"
#include "dos/dospath.h"
#include "dos/openfile.h"

namespace dos {
namespace {

constexpr uint8_t PRINTERREADY = 0x90;     // selected, not busy
constexpr uint8_t PRINTERTIMEOUT = 0x01;
constexpr uint8_t PRINTERIOERROR = 0x08;

// The target as the user set it; a relative file is taken from the start
// directory, so a later CHDIR does not move the printer.
std::string printerTarget() {
  const char* v = std::getenv("DOS_LPT1");
  std::string t = v ? v : "";
  if (t.empty()) t = "LPT1.PRN";
  if (t[0] != '|' && t[0] != '/') t = startDirectory() + "/" + t;
  return t;
}

// Starts the user's printer command with a pipe on its standard input. Its
// own output goes to /dev/null so that it cannot scribble on the screen.
bool startCommand(const std::string& command, OpenFile& f) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(fds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  // A command that ends early must not kill us with SIGPIPE: the write then
  // fails with EPIPE and reports a device write fault.
  std::signal(SIGPIPE, SIG_IGN);
  f.fd = fds[1];
  f.child = pid;
  return true;
}

// Opens the printer's target for writing; false when it cannot be reached.
bool reachPrinter(OpenFile& f) {
  const std::string target = printerTarget();
  if (target[0] == '|') return startCommand(target.substr(1), f);
  // A FIFO whose reader goes away must not kill us either.
  std::signal(SIGPIPE, SIG_IGN);
  // Opened without waiting, so that a FIFO nobody reads is "not ready"
  // rather than a hang.
  f.fd = open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (f.fd < 0) return false;
  fcntl(f.fd, F_SETFL, fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

// The printer handle of INT 17h function 00h, apart from LST's.
std::unique_ptr<OpenFile> gBiosPrinter;

}  // namespace

bool openPrinter(OpenFile& f) {
  if (reachPrinter(f)) return true;
  criticalError(CRITNOTREADY);
  return false;
}

uint8_t printerStatus() {
  const std::string target = printerTarget();
  if (target[0] == '|') return access("/bin/sh", X_OK) == 0 ? PRINTERREADY : PRINTERTIMEOUT;
  if (access(target.c_str(), F_OK) == 0) return access(target.c_str(), W_OK) == 0 ? PRINTERREADY : PRINTERTIMEOUT;
  const std::string dir = target.substr(0, target.rfind('/') + 1);
  return access(dir.c_str(), W_OK | X_OK) == 0 ? PRINTERREADY : PRINTERTIMEOUT;
}

// INT 17h for printer DX (0 = LPT1): 00h print the byte in AL, 01h
// initialise, 02h status; the status comes back in AH.
void printerInterrupt(REGISTERS& regs) {
  if (regs.DX != 0) {
    regs.setAH(PRINTERTIMEOUT);
    return;
  }
  switch (regs.AH()) {
    case 0x00: {
      if (!gBiosPrinter) {
        auto f = std::make_unique<OpenFile>();
        f->output = f->device = true;
        if (!reachPrinter(*f)) {
          regs.setAH(PRINTERTIMEOUT | PRINTERIOERROR);
          return;
        }
        gBiosPrinter = std::move(f);
      }
      const char c = char(regs.AL());
      size_t written;
      regs.setAH(writeAll(gBiosPrinter->fd, &c, 1, written) == 0 ? PRINTERREADY
                                                                 : PRINTERTIMEOUT | PRINTERIOERROR);
      break;
    }
    case 0x01:
    case 0x02:
      regs.setAH(printerStatus());
      break;
    default:
      break;
  }
}

}  // namespace dos
