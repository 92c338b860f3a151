// The terminal writer: a script of edits to the display, each shown as a
// frame through the writer of a real terminal entry and replayed through
// libvterm. After every frame the terminal must show exactly the frame's
// glyphs with the cursor where the frame has it.
//
// The input's first byte chooses the terminal; then come operations, each
// an operation byte and its arguments (a missing argument reads as 0):
//   0 pos(2) n(1) bytes(n)        the display bytes from pos (wrapping) set
//   1 row col rows cols ch attr   a rectangle filled
//   2 top bottom n                rows top..bottom scrolled: up by n (n < 80h)
//                                 or down by n - 80h, the rows moved in blank
//   3 row col k                   the rest of a row shifted right by k
//                                 (k < 80h) or left by k - 80h, blanks moved in
//   4 col row flags               the cursor placed; bit 0 hides it
//   5                             the frame shown
// Operation bytes are taken modulo 6; the frame is also shown at the end.
// Edits of this kind are what the writer's plans look for (scrolls, rows
// moved, characters inserted or deleted), which whole random records never
// give it.
#include <vterm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/cp437.h"
#include "console/crt.h"
#include "console/terminal_caps.h"
#include "console/terminal_screen.h"

namespace {

namespace term = console::terminal;

constexpr int MAXFRAMES = 8;

struct Terminal {
  const char* name;
  term::ColourDepth depth;
  bool mono;
};
constexpr Terminal TERMINALS[] = {
    {"xterm-256color", term::ColourDepth::Sixteen, false},
    {"linux", term::ColourDepth::Eight, true},
    {"linux", term::ColourDepth::Eight, false},
    {"vt100", term::ColourDepth::Eight, true},
};
constexpr int NTERMINALS = sizeof TERMINALS / sizeof TERMINALS[0];

// One writer per terminal, made once: loading an entry is the slow part.
term::ScreenWriter& writerFor(int t) {
  static term::ScreenWriter* writers[NTERMINALS] = {};
  if (!writers[t]) {
    unsetenv("COLORTERM");
    term::TerminalCaps c = term::loadTerminalCaps(-1, TERMINALS[t].name);
    c.depth = TERMINALS[t].depth;
    writers[t] = new term::ScreenWriter(c);
  }
  return *writers[t];
}

// Whether the terminal shows the frame's glyphs and cursor.
bool shows(VTerm* vt, VTermScreen* screen, const console::Frame& f) {
  for (int row = 0; row < SCREENROWS; ++row) {
    for (int col = 0; col < SCREENCOLS; ++col) {
      const uint8_t ch = f.cells[(row * SCREENCOLS + col) * 2];
      const uint8_t attr = f.cells[(row * SCREENCOLS + col) * 2 + 1];
      const bool monoBlank = f.monochrome && (attr & 0x77) == 0;
      const char32_t want = monoBlank ? U' ' : console::cp437ToUnicode(ch);
      VTermScreenCell c;
      vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
      const char32_t got = c.chars[0] == 0 ? U' ' : char32_t(c.chars[0]);
      if (got != want || (c.chars[0] != 0 && c.chars[1] != 0)) return false;
    }
  }
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  return !f.cursorVisible || (pos.row == f.cursorRow && pos.col == f.cursorCol);
}

// The input read byte by byte; past its end every byte is 0.
struct Script {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
};

void blank(uint8_t* cell) {
  cell[0] = ' ';
  cell[1] = 0x07;
}

void scrollRows(uint8_t* cells, int top, int bottom, int n, bool up) {
  if (top > bottom) std::swap(top, bottom);
  n = std::min(n, bottom - top + 1);
  const int rowBytes = SCREENCOLS * 2;
  uint8_t* base = cells + top * rowBytes;
  const size_t keep = size_t(bottom - top + 1 - n) * rowBytes;
  if (up) {
    std::memmove(base, base + n * rowBytes, keep);
    for (int c = 0; c < n * SCREENCOLS; ++c) blank(base + keep + c * 2);
  } else {
    std::memmove(base + n * rowBytes, base, keep);
    for (int c = 0; c < n * SCREENCOLS; ++c) blank(base + c * 2);
  }
}

void shiftRow(uint8_t* cells, int row, int col, int k, bool right) {
  k = std::min(k, SCREENCOLS - col);
  uint8_t* at = cells + (row * SCREENCOLS + col) * 2;
  const size_t keep = size_t(SCREENCOLS - col - k) * 2;
  if (right) {
    std::memmove(at + k * 2, at, keep);
    for (int c = 0; c < k; ++c) blank(at + c * 2);
  } else {
    std::memmove(at, at + k * 2, keep);
    for (int c = 0; c < k; ++c) blank(at + keep + c * 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Script in{data, size};
  const int t = in.next() % NTERMINALS;
  term::ScreenWriter& w = writerFor(t);
  w.invalidate();
  VTerm* vt = vterm_new(SCREENROWS, SCREENCOLS);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  uint8_t cells[SCREENBYTES];
  for (int i = 0; i < SCREENROWS * SCREENCOLS; ++i) blank(cells + i * 2);
  console::Frame f{cells, 0, 0, true, false, TERMINALS[t].mono};
  std::string out;
  int frames = 0;
  auto show = [&] {
    out.clear();
    w.render(f, out);
    vterm_input_write(vt, out.data(), out.size());
    if (!shows(vt, screen, f)) std::abort();
    ++frames;
  };
  while (in.more() && frames < MAXFRAMES) {
    switch (in.next() % 6) {
      case 0: {
        size_t pos = (in.next() | in.next() << 8) % SCREENBYTES;
        for (int n = in.next(); n > 0; --n, pos = (pos + 1) % SCREENBYTES) cells[pos] = in.next();
        break;
      }
      case 1: {
        const int row = in.next() % SCREENROWS, col = in.next() % SCREENCOLS;
        const int rows = in.next() % (SCREENROWS - row) + 1, cols = in.next() % (SCREENCOLS - col) + 1;
        const uint8_t ch = in.next(), attr = in.next();
        for (int r = row; r < row + rows; ++r) {
          for (int c = col; c < col + cols; ++c) {
            cells[(r * SCREENCOLS + c) * 2] = ch;
            cells[(r * SCREENCOLS + c) * 2 + 1] = attr;
          }
        }
        break;
      }
      case 2: {
        const int top = in.next() % SCREENROWS, bottom = in.next() % SCREENROWS;
        const uint8_t n = in.next();
        scrollRows(cells, top, bottom, (n & 0x7F) % SCREENROWS + 1, n < 0x80);
        break;
      }
      case 3: {
        const int row = in.next() % SCREENROWS, col = in.next() % SCREENCOLS;
        const uint8_t k = in.next();
        shiftRow(cells, row, col, (k & 0x7F) % SCREENCOLS + 1, k < 0x80);
        break;
      }
      case 4:
        f.cursorCol = in.next() % SCREENCOLS;
        f.cursorRow = in.next() % SCREENROWS;
        f.cursorVisible = (in.next() & 1) == 0;
        break;
      case 5:
        show();
        break;
    }
  }
  show();
  vterm_free(vt);
  return 0;
}
