#include "graphics/tty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "console/cp437.h"
#include "console/fdwrite.h"
#include "console/terminal_owner.h"
#include "graphics/present.h"

namespace graphics::tty {
namespace {

int gOut = -1;
// What enterRaw wrote and what gives the terminal back: written again when
// the program goes on after a stop.
std::string gEnter, gRestore;
int gShownCols = 0, gShownRows = 0;  // the window's size when last asked

// Reads the rest of an escape sequence (CSI to its final byte, SS3 and one
// byte, or Esc and one key for Alt) so that none of it arrives as text;
// false when nothing followed the Esc: it was the Esc key.
bool skipSequence() {
  const int delay = console::owner::escapeDelayMs();
  const int b = readByte(delay);
  if (b < 0) return false;
  if (b == 'O') {
    readByte(delay);
  } else if (b == '[') {
    int x = readByte(delay);
    if (x == '[') {
      readByte(delay);
      return true;
    }
    while (x >= 0 && !(x >= 0x40 && x <= 0x7E)) x = readByte(delay);
  }
  return true;
}

// Whether the window's size differs from the one last asked.
bool sizeChanged() {
  int cols = 0, rows = 0, width = 0, height = 0;
  windowSize(cols, rows, width, height);
  const bool changed = cols != gShownCols || rows != gShownRows;
  gShownCols = cols;
  gShownRows = rows;
  return changed;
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
  if (console::owner::taken()) return console::owner::outFd();
  if (gOut < 0) gOut = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
  return gOut;
}

void enterRaw(std::string_view enter, std::string_view restore) {
  if (console::owner::raw()) return;
  if (!console::owner::taken()) console::owner::take(STDIN_FILENO, outputFd());
  gEnter = enter;
  gRestore = restore;
  console::owner::enterRaw(gRestore);
  writeAll(gEnter);
  sizeChanged();
}

void leaveRaw() { console::owner::giveBack(); }

void writeAll(std::string_view bytes) {
  if (outputFd() >= 0) console::writeAll(outputFd(), bytes.data(), bytes.size());
}

int readByte(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int left = timeoutMs;
    if (timeoutMs >= 0) {
      left = int(std::max<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         until - std::chrono::steady_clock::now())
                                         .count(),
                                     0));
    }
    if (!(console::owner::waitInput(left, false) & console::owner::kInput)) return -1;
    char c = 0;
    const ssize_t r = console::owner::readInput(&c, 1);
    if (r == 1) return uint8_t(c);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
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
    int ready = console::owner::kNothing;
    while ((ready = console::owner::waitInput(-1)) == console::owner::kNothing) {
    }
    if (ready & console::owner::kWake) {
      // Back from a stop the terminal is taken again and all of it shown
      // anew; a resize is shown anew when the size really changed.
      const console::owner::Events e = console::owner::takeEvents();
      if (e.continued) {
        console::owner::enterRaw(gRestore);
        writeAll(gEnter);
      }
      const bool changed = sizeChanged();
      return e.continued || changed ? KEYRESIZED : KEYIGNORED;
    }
    b = readByte(0);
    if (b < 0) return KEYEND;
  } else {
    b = readPlainByte();
    if (b == -1) return KEYEND;
    if (b == -2) return KEYFAILED;
  }
  if (b == '\r' && !fromTerminal) return KEYIGNORED;  // a line of a file ends at its LF
  if (b == 0x1B) {
    const bool sequence = !fromTerminal || skipSequence();
    return sequence ? KEYIGNORED : KEYCLEAR;
  }
  if (b < 0x80) return lineKeyOfControl(uint8_t(b));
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
