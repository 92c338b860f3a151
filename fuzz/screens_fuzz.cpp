// Screen files and their records: the input is a whole screen file. It is
// counted and its template and last screen are read onto the display as the
// Screens menu and VXSHOW read them, and each goes into the two ANSI file
// forms. Then its first records are shown one after another through the
// terminal writer, with the strings of two real terminal entries, and
// replayed through libvterm: after every frame the terminal must show
// exactly the frame's glyphs with the cursor where the frame has it.
#include <vterm.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/ansi.h"
#include "console/cp437.h"
#include "console/crt.h"
#include "console/headless.h"
#include "console/terminal_caps.h"
#include "console/terminal_screen.h"
#include "dos/dos.h"
#include "fuzz/sandbox.h"
#include "toolkit/int24.h"
#include "toolkit/vxscrn.h"
#include "vxshow/vxshow.h"

namespace {

namespace term = console::terminal;

constexpr int FRAMES = 4;

term::TerminalCaps caps(const char* name, term::ColourDepth depth) {
  unsetenv("COLORTERM");
  term::TerminalCaps c = term::loadTerminalCaps(-1, name);
  c.depth = depth;
  return c;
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

// The records as successive frames; each record's first two bytes also
// place the cursor, so that moves and scrolls meet every position.
void replay(const std::string& file, const term::TerminalCaps& c, bool mono) {
  static term::ScreenWriter* writers[2] = {};
  term::ScreenWriter& w = *(writers[mono] ? writers[mono] : (writers[mono] = new term::ScreenWriter(c)));
  w.invalidate();
  VTerm* vt = vterm_new(SCREENROWS, SCREENCOLS);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  std::string out;
  for (int n = 0; n < FRAMES && size_t(n + 1) * SCREENBYTES <= file.size(); ++n) {
    const uint8_t* cells = reinterpret_cast<const uint8_t*>(file.data()) + size_t(n) * SCREENBYTES;
    const console::Frame f{cells, cells[0] % SCREENCOLS, cells[1] % SCREENROWS, (cells[0] & 0x80) == 0, false, mono};
    out.clear();
    w.render(f, out);
    vterm_input_write(vt, out.data(), out.size());
    if (!shows(vt, screen, f)) std::abort();
  }
  vterm_free(vt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::Run run;
  const std::string file(reinterpret_cast<const char*>(data), size);
  fuzzsupport::writeFile("FUZZ.SCR", file);
  EDINT24ON();
  const int16_t screens = GETRECORDS("FUZZ.SCR");
  for (int16_t n : {int16_t(0), screens}) {
    READSCREEN(n, "FUZZ.SCR");
    EDINT24RESULT();
    console::renderScreen(DISPLAYMEMORY(), n != 0);
    console::renderAnsiSys(DISPLAYMEMORY(), n != 0);
  }
  // VXSHOW reads with checking on: a short file ends it through HALT.
  console::headless::run([&] {
    SETIOCHECK(true);
    uint8_t record[SCREENBYTES];
    READSCREENRECORD("FUZZ.SCR", screens, record);
  });
  SETIOCHECK(false);
  IORESULT();

  static const term::TerminalCaps xterm = caps("xterm-256color", term::ColourDepth::Sixteen);
  static const term::TerminalCaps linux = caps("linux", term::ColourDepth::Eight);
  replay(file, xterm, false);
  replay(file, linux, true);
  return 0;
}
