#include "graphics/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/cp437.h"
#include "console/fdwrite.h"
#include "graphics/present.h"

namespace graphics::tty {
namespace {

int gOut = -1;
struct termios gSaved;
volatile sig_atomic_t gRaw = 0;
char gRestore[256];
size_t gRestoreLength = 0;

// SIGWINCH while in raw mode writes a byte here; readKey reports a resize.
int gResizePipe[2] = {-1, -1};
struct sigaction gOldResize;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOld[sizeof kEndSignals / sizeof kEndSignals[0]];

// Async-signal-safe: puts the terminal back, then lets the handler that was
// there before (the console's, or the default action) end the program.
extern "C" void onGraphicsEndSignal(int sig) {
  if (gRaw) {
    gRaw = 0;
    console::writeAll(gOut, gRestore, gRestoreLength);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  }
  for (size_t i = 0; i < sizeof kEndSignals / sizeof kEndSignals[0]; ++i) {
    if (kEndSignals[i] == sig) ::sigaction(sig, &gOld[i], nullptr);
  }
  ::raise(sig);
}

extern "C" void onGraphicsResize(int) {
  const int saved = errno;
  const char c = 'r';
  if (::write(gResizePipe[1], &c, 1) < 0) {
    // The pipe is full: a resize is already noted, which is all that matters.
  }
  errno = saved;
}

// Reads the rest of an escape sequence (CSI to its final byte, SS3 and one
// byte, or Esc and one key for Alt) so that none of it arrives as text.
void skipSequence() {
  const int b = readByte(50);
  if (b == 'O') {
    readByte(50);
  } else if (b == '[') {
    int x = readByte(50);
    if (x == '[') {
      readByte(50);
      return;
    }
    while (x >= 0 && !(x >= 0x40 && x <= 0x7E)) x = readByte(50);
  }
}

// One byte of a file or pipe: -1 at its end, -2 when it cannot be read.
int readPlainByte() {
  for (;;) {
    unsigned char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n == 0) return -1;
    if (errno != EINTR) return -2;
  }
}

}  // namespace

bool available() {
  if (!::isatty(STDIN_FILENO)) return false;
  return outputFd() >= 0;
}

int outputFd() {
  if (gOut < 0) gOut = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
  return gOut;
}

void enterRaw(std::string_view restore) {
  if (gRaw) return;
  gRestoreLength = std::min(restore.size(), sizeof gRestore);
  std::memcpy(gRestore, restore.data(), gRestoreLength);
  ::tcgetattr(STDIN_FILENO, &gSaved);
  struct termios raw = gSaved;
  raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);  // Enter stays CR; ^S ^Q are keys
  raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);            // the echo is drawn; keys come at once
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  struct sigaction sa {};
  sa.sa_handler = onGraphicsEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < sizeof kEndSignals / sizeof kEndSignals[0]; ++i) ::sigaction(kEndSignals[i], &sa, &gOld[i]);
  if (gResizePipe[0] < 0 && ::pipe2(gResizePipe, O_CLOEXEC | O_NONBLOCK) != 0) gResizePipe[0] = gResizePipe[1] = -1;
  if (gResizePipe[0] >= 0) {
    struct sigaction wi {};
    wi.sa_handler = onGraphicsResize;
    sigemptyset(&wi.sa_mask);
    wi.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &wi, &gOldResize);
  }
  gRaw = 1;
}

void leaveRaw() {
  if (!gRaw) return;
  gRaw = 0;
  console::writeAll(gOut, gRestore, gRestoreLength);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
  for (size_t i = 0; i < sizeof kEndSignals / sizeof kEndSignals[0]; ++i) ::sigaction(kEndSignals[i], &gOld[i], nullptr);
  if (gResizePipe[0] >= 0) ::sigaction(SIGWINCH, &gOldResize, nullptr);
  // The console's own handler still learns of a resize: its next
  // presentation repaints the whole display anyway.
}

void writeAll(std::string_view bytes) {
  if (outputFd() >= 0) console::writeAll(gOut, bytes.data(), bytes.size());
}

int readByte(int timeoutMs) {
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    unsigned char c = 0;
    const ssize_t r = ::read(STDIN_FILENO, &c, 1);
    if (r == 1) return c;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

void windowSize(int& cols, int& rows, int& pixelWidth, int& pixelHeight) {
  struct winsize ws {};
  cols = 80;
  rows = 25;
  pixelWidth = pixelHeight = 0;
  if (::ioctl(outputFd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
    pixelWidth = ws.ws_xpixel;
    pixelHeight = ws.ws_ypixel;
  }
}

int readKey(bool fromTerminal) {
  int b;
  if (fromTerminal) {
    struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {gResizePipe[0], POLLIN, 0}};
    while (::poll(p, gResizePipe[0] >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
    }
    if (gResizePipe[0] >= 0 && (p[1].revents & POLLIN)) {
      char drain[64];
      while (::read(gResizePipe[0], drain, sizeof drain) > 0) {
      }
      return KEYRESIZED;
    }
    if (p[0].revents & (POLLHUP | POLLERR) && !(p[0].revents & POLLIN)) return KEYEND;
    b = readByte(0);
    if (b < 0) return KEYEND;
  } else {
    b = readPlainByte();
    if (b == -1) return KEYEND;
    if (b == -2) return KEYFAILED;
  }
  if (b == '\n') return KEYENTER;
  if (b == '\r') return fromTerminal ? KEYENTER : KEYIGNORED;
  if (b == 0x7F || b == 0x08) return KEYBACKSPACE;
  if (b == 0x1B) {
    if (fromTerminal) skipSequence();
    return KEYIGNORED;
  }
  if (b < 0x20) return KEYIGNORED;
  if (b < 0x80) return b;
  // A UTF-8 character: its CP437 code, when CP437 has it.
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (more == 0) return KEYIGNORED;
  char32_t u = char32_t(b & (0x3F >> more));
  for (int i = 0; i < more; ++i) {
    const int c = fromTerminal ? readByte(50) : readPlainByte();
    if (c < 0 || (c & 0xC0) != 0x80) return KEYIGNORED;
    u = (u << 6) | char32_t(c & 0x3F);
  }
  const int code = console::unicodeToCp437(u);
  return code >= 0x80 ? code : KEYIGNORED;
}

}  // namespace graphics::tty
