// The console while the terminal is handed over: text written in CP437, a key
// read as a whole key press, the terminal cleared.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "console/backend.h"
#include "console/charset.h"
#include "console/cp437.h"
#include "console/crt.h"
#include "console/fdwrite.h"
#include "console/shutdown.h"
#include "console/terminal_owner.h"
#include "dos/exec.h"

namespace dos {

namespace {

// The next byte of a key's sequence, if it comes within the escape delay.
int nextKeyByte(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  if (::poll(&p, 1, console::owner::escapeDelayMs()) <= 0) return -1;
  unsigned char b = 0;
  return ::read(fd, &b, 1) == 1 ? b : -1;
}

// Reads the rest of the key that began with `first`: the bytes of a UTF-8
// letter, or of an escape sequence (CSI to its final byte, SS3 and one byte,
// the Linux console's "ESC [ [ A", Esc and a letter for Alt), so that none of
// it is left behind to arrive later as typed text.
void finishKey(int fd, unsigned char first) {
  if (first >= 0xC0) {
    for (int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1; more > 0 && nextKeyByte(fd) >= 0; --more) {
    }
    return;
  }
  if (first != 0x1B) return;
  const int b = nextKeyByte(fd);
  if (b == 'O') {
    nextKeyByte(fd);
  } else if (b == '[') {
    int x = nextKeyByte(fd);
    if (x == '[') {
      nextKeyByte(fd);
      return;
    }
    while (x >= 0 && !(x >= 0x40 && x <= 0x7E)) x = nextKeyByte(fd);
  }
}

}  // namespace

void consoleWrite(int fd, std::string_view cp437) {
  if (!isatty(fd)) {
    console::writeAll(fd, cp437.data(), cp437.size());
    return;
  }
  static const console::Charset charset = console::charsetFromEnvironment();
  std::string shown;
  shown.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    const uint8_t b = uint8_t(c);
    if (b == 7 || b == 8 || b == 9 || b == 10 || b == 13) shown += c;
    else console::appendGlyph(shown, b, charset);
  }
  console::writeAll(fd, shown.data(), shown.size());
}

KeyMode::KeyMode(int fd) : mode_(fd) {}

KeyMode::~KeyMode() = default;

int consoleReadKey(int fd) { return consoleReadKeyWithin(fd, -1); }

int consoleReadKeyWithin(int fd, int timeoutMs) {
  // Under the headless back-end the console's own input is its key script,
  // whose keys come in virtual time: the wait is the console's timed wait.
  if (fd == 0 && handoverActive() && !terminalHandedOver() && console::hasBackend()) {
    if (timeoutMs >= 0 && !KEYWAIT(unsigned(timeoutMs))) return -2;
    return BIOSREADKEY() & 0xFF;
  }
  const bool tty = isatty(fd);
  const console::owner::KeyReadMode keyMode(fd);
  int result = -1;
  // Ctrl-C stays blocked from the look at its flag until the wait has begun
  // (ppoll takes it then), so one typed just before the wait still ends it;
  // so do SIGTERM and SIGHUP, and one that came before is carried out here.
  // Other signals (a resize) only shorten the wait.
  sigset_t breaks, waitMask;
  sigemptyset(&breaks);
  for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&breaks, sig);
  pthread_sigmask(SIG_BLOCK, &breaks, &waitMask);
  ENDIFSIGNALLED();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  while (!interruptPending()) {
    struct timespec wait {}, *limit = nullptr;
    if (timeoutMs >= 0) {
      const auto left = std::max<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count(), 0);
      wait = {time_t(left / 1000), long(left % 1000) * 1000000L};
      limit = &wait;
    }
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, limit, &waitMask);
    if (ready > 0) {
      unsigned char c = 0;
      const ssize_t n = ::read(fd, &c, 1);
      if (tty && n == 1) finishKey(fd, c);
      if (n == 1) result = c;
      break;
    }
    if (ready == 0) result = -2;
    if (ready == 0 || errno != EINTR) break;
    // A SIGTERM or SIGHUP that waits for a safe point ends the program here,
    // as at the menu bar, rather than after a key that may never come.
    ENDIFSIGNALLED();
  }
  pthread_sigmask(SIG_SETMASK, &waitMask, nullptr);
  return result;
}

bool consoleKeyFromTerminal() {
  if (!terminalHandedOver() || !isatty(0)) return false;
  consoleReadKey(0);
  return true;
}

void consoleClear(int fd) {
  if (constexpr std::string_view clear = "\x1b[H\x1b[2J"; isatty(fd)) console::writeAll(fd, clear.data(), clear.size());
}

}  // namespace dos
