// Screen files and their records: the input is a whole screen file. It is
// counted and its template and last screen are read onto the display as the
// Screens menu and VXSHOW read them, and each goes into the two ANSI file
// forms. (The terminal writer has a target of its own, fuzz_frames.)
#include <cstdint>
#include <string>

#include "console/ansi.h"
#include "console/crt.h"
#include "console/headless.h"
#include "dos/dos.h"
#include "fuzz/sandbox.h"
#include "toolkit/int24.h"
#include "toolkit/vxscrn.h"
#include "vxshow/vxshow.h"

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
  return 0;
}
