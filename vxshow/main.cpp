// VXSHOW: puts one stored screen of a screen file on the display and ends.
//
//   VXSHOW n file
//
// n is the record number (0 the template, 1 the first screen), file the screen
// file. The record goes onto the display in one move; nothing else changes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/crt.h"
#include "console/stream.h"
#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/options.h"
#include "toolkit/int24.h"
#include "vxshow/artexchange.h"
#include "vxshow/vxshow.h"

namespace {

constexpr const char* HELP =
    "Usage: vxshow N FILE\n"
    "       vxshow --import ART FILE\n"
    "       vxshow --export ans|bin|xb [--ice] [--title T] [--author A]\n"
    "                      [--group G] N FILE\n"
    "       vxshow -h | --help | --version\n"
    "\n"
    "Shows screen N of the screen file FILE (0 is the template, 1 the first\n"
    "screen) on the terminal and ends, leaving the cursor where it was; batch\n"
    "files call it as VXSHOW 3 MYSCRNS.SCR. With its output redirected it\n"
    "writes the screen as an ANSI file (DOS_ANSI=cp437: CP437 bytes for the\n"
    "ANSI-art tools).\n"
    "\n"
    "--import appends the screens of an ANSI-art file (.ANS, .ASC, .BIN, .XB,\n"
    ".ADF, .PCB, .TND; tall art paged into 25-row screens) to FILE, making it\n"
    "when missing. --export writes screen N as .ANS, .BIN or .XB with a SAUCE\n"
    "record to standard output; --ice marks bit 7 as a bright background.\n"
    "\n"
    "Environment:\n"
    "  DOS_ANSI (cp437)              CP437 bytes with a SAUCE record, not UTF-8\n"
    "  DOS_DISPLAY (color|mono), NO_COLOR, TERM   colours or the mono rendition\n"
    "  DOS_BLINK (bright)            attribute bit 7 a bright background (iCE\n"
    "                                colours), not blink\n"
    "  LC_ALL, LC_CTYPE, LANG, DOS_CHARSET (utf8|acs|cp437)   the characters\n"
    "                                the terminal takes (unset: the locale's)\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z   the host directories of DOS drives\n"
    "  DOS_CLOCK                     a fixed date for the SAUCE record\n"
    "\n"
    "Exit status: 0 done, 1 usage text or a failed import or export, N after\n"
    "\"Runtime error N at ...\" (2 no such file, 3 no such path, 100 no such\n"
    "screen). See vxshow(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int done = STANDARDOPTION(argc, argv, "vxshow", HELP); done >= 0) return done;
  EDINT24ON();
  if (const int done = RUNARTEXCHANGE(argc, argv); done >= 0) return done;
  const int params = argc - 1;
  if (params < 2) {
    WRITEUSAGE(params == 1);
    return 1;
  }
  if (params > 2) return 0;

  STARTSTREAMCONSOLE();
  // Standard output is the screen or the ANSI file being made: a run-time
  // error must not end up inside it.
  dos::runtimeErrorsToStandardError();
  SETIOCHECK(true);
  uint8_t record[SCREENBYTES];
  READSCREENRECORD(argv[2], SCREENNUMBER(argv[1]), record);
  std::memcpy(DISPLAYMEMORY(), record, SCREENBYTES);
  if (GETENV("DOS_ANSI") == "cp437") return PRESENTANSISYS(SAUCEDATE()) ? 0 : 101;
  return PRESENTTOSTDOUT() ? 0 : 101;
}
