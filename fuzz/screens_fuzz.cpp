// Screen files and their records: the input is a whole screen file. It is
// counted, its template and last screen are read onto the display as the
// Screens menu and VXSHOW read them, and each is turned into terminal bytes
// (the template in colour, the last in monochrome) and into the two ANSI
// file forms.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/ansi.h"
#include "console/crt.h"
#include "console/headless.h"
#include "console/terminal_screen.h"
#include "dos/dos.h"
#include "fuzz/sandbox.h"
#include "toolkit/int24.h"
#include "toolkit/vxscrn.h"
#include "vxshow/vxshow.h"

namespace {

namespace term = console::terminal;

// The terminal writer on the display as it is now, from a terminal that
// shows nothing known; a second frame with nothing changed must add no byte.
void renderDisplay(term::ColourDepth depth, bool mono) {
  static term::ScreenWriter colour(term::ColourDepth::Direct, {"\x1b[?25l", "\x1b[?25h", "\x1b[4 q", "\x1b[2 q"});
  static term::ScreenWriter eight(term::ColourDepth::Eight, {"\x1b[?25l", "\x1b[?25h", "", ""});
  term::ScreenWriter& writer = depth == term::ColourDepth::Direct ? colour : eight;
  writer.invalidate();
  const console::Frame frame{DISPLAYMEMORY(), 0, 0, true, false, mono};
  std::string out;
  writer.render(frame, out);
  const size_t first = out.size();
  writer.render(frame, out);
  if (out.size() != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::Run run;
  fuzzsupport::writeFile("FUZZ.SCR", std::string_view(reinterpret_cast<const char*>(data), size));
  EDINT24ON();
  const int16_t screens = GETRECORDS("FUZZ.SCR");
  for (int16_t n : {int16_t(0), screens}) {
    READSCREEN(n, "FUZZ.SCR");
    EDINT24RESULT();
    const bool mono = n != 0;
    renderDisplay(mono ? term::ColourDepth::Eight : term::ColourDepth::Direct, mono);
    console::renderScreen(DISPLAYMEMORY(), mono);
    console::renderAnsiSys(DISPLAYMEMORY(), mono);
  }
  // VXSHOW reads with checking on: a short file ends it through HALT.
  console::headless::run([&] {
    SETIOCHECK(true);
    uint8_t record[SCREENBYTES];
    READSCREENRECORD("FUZZ.SCR", screens, record);
  });
  SETIOCHECK(false);
  IORESULT();
  return 0;
}
