// The console demo: all 256 glyphs, all 256 attributes, and the PC code of
// every key typed. The end-to-end tests run it in a pseudo-terminal.
//
//   console_demo [--exit=N] [--crash=segv|abort]
//
// Esc twice ends it (exit code 0, or N). Alt-B rings the bell, Alt-C steps
// the cursor through underline, block and hidden, Alt-S hands the terminal to
// a shell command and takes it back, Alt-F changes every byte of the display.
// With --crash the first key crashes it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/crt.h"
#include "console/terminal.h"

namespace {

int gExitCode = 0;
const char* gCrash = nullptr;

std::string hex(unsigned v, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

void putAt(int col, int row, uint8_t ch, uint8_t attr) {
  uint8_t* p = DISPLAYMEMORY() + ((row - 1) * SCREENCOLS + (col - 1)) * 2;
  p[0] = ch;
  p[1] = attr;
}

void writeAt(int col, int row, const std::string& s, uint8_t attr = 0x07) {
  for (size_t i = 0; i < s.size(); ++i) putAt(col + int(i), row, uint8_t(s[i]), attr);
}

// Glyph c at column 1 + c mod 32, row 2 + c / 32; attribute a at column
// 41 + 2 * (a mod 16), row 2 + a / 16, shown as its two hex digits.
void drawTables() {
  writeAt(1, 1, "Glyphs 00-FF", 0x0F);
  writeAt(41, 1, "Attributes 00-FF", 0x0F);
  for (int c = 0; c < 256; ++c) putAt(1 + c % 32, 2 + c / 32, uint8_t(c), 0x07);
  for (int a = 0; a < 256; ++a) writeAt(41 + 2 * (a % 16), 2 + a / 16, hex(unsigned(a), 2), uint8_t(a));
  writeAt(1, 23, "Esc twice ends. Alt-B bell, Alt-C cursor, Alt-F flip all, Alt-S shell command.");
}

void showKey(unsigned count, uint16_t key) {
  writeAt(1, 19, "Keys read: " + std::to_string(count) + "  last: " + hex(key, 4) + "   ");
  writeAt(1, 20, "scan " + hex(key >> 8, 2) + "  ASCII " + hex(key & 0xFF, 2));
}

// Changes every one of the 4000 bytes of display memory (a full repaint).
void flipDisplay() {
  uint8_t* p = DISPLAYMEMORY();
  for (int i = 0; i < SCREENBYTES; ++i) p[i] ^= 0x01;
}

void stepCursor() {
  static int shape = 0;
  shape = (shape + 1) % 3;
  if (shape == 0) SETCURSORSHAPE(6, 7);
  if (shape == 1) SETCURSORSHAPE(0, 7);
  if (shape == 2) SETCURSORSHAPE(0x20, 0);
  writeAt(1, 21, shape == 0 ? "cursor: underline" : shape == 1 ? "cursor: block    " : "cursor: hidden   ");
}

int demo() {
  drawTables();
  GOTOXY(1, 22);
  showKey(0, 0);
  unsigned count = 0;
  uint16_t previous = 0;
  for (;;) {
    const uint16_t key = BIOSREADKEY();
    if (gCrash) {
      if (std::strcmp(gCrash, "abort") == 0) std::abort();
      std::raise(SIGSEGV);
    }
    if (key == 0x2100) flipDisplay();
    showKey(++count, key);
    if (key == 0x011B && previous == 0x011B) return gExitCode;
    previous = key;
    if (key == 0x3000) {
      SOUND(880);
      DELAY(100);
      NOSOUND();
    } else if (key == 0x2E00) {
      stepCursor();
    } else if (key == 0x1F00) {
      console::presentDisplay();
      console::backend().suspend();
      const int rc = std::system("echo child ran");
      console::backend().resume();
      writeAt(1, 21, "shell command: " + std::to_string(rc) + "   ");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--exit=", 7) == 0) gExitCode = std::atoi(argv[i] + 7);
    if (std::strncmp(argv[i], "--crash=", 8) == 0) gCrash = argv[i] + 8;
  }
  return console::runOnTerminal(demo);
}
