// VXMENU: shows the personal menu of "VxMenu.dta" in graphics and runs
// CUSTMENU.BAT with each answer, until an empty answer ends it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/terminal.h"
#include "dos/dos.h"
#include "dos/options.h"
#include "vxmenu/vxmenu.h"

namespace {

constexpr const char* HELP =
    "Usage: vxmenu\n"
    "       vxmenu -h | --help | --version\n"
    "\n"
    "Shows the personal menu of VxMenu.dta (in the current directory) in a\n"
    "640x480 picture, reads the answer and runs CUSTMENU.BAT with it, until an\n"
    "empty answer.\n"
    "\n"
    "Environment:\n"
    "  DOS_GRAPHICS (sixel|kitty|iterm|text|png:FILE)   how the picture is\n"
    "                                shown; unset, the terminal is asked\n"
    "  TERM, TERM_PROGRAM, COLORTERM, DOS_DISPLAY (color|mono), NO_COLOR\n"
    "                                the terminal and its colours\n"
    "  LC_ALL, LC_CTYPE, LANG, DOS_CHARSET (utf8|acs|cp437)   the characters\n"
    "                                the terminal takes (unset: the locale's)\n"
    "  DOS_BLINK (bright)            in the text rendition, attribute bit 7 a\n"
    "                                bright background\n"
    "  DOS_TERMINAL_TIMEOUT, ESCDELAY   milliseconds: for the terminal's\n"
    "                                answers; after a lone Esc\n"
    "  COMSPEC, PATH, TMPDIR         how CUSTMENU.BAT is run\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z   the host directories of DOS drives\n"
    "  DOS_LPT1, DOS_COM1 ... DOS_COM4, DOS_SOUND (off), DOS_CLOCK\n"
    "                                printer, serial ports, bell, clock\n"
    "\n"
    "Exit status: 0 after an empty answer, 1 after a graphics error, N after\n"
    "\"Runtime error N at ...\" (2 no VxMenu.dta, 100 a short one). See vxmenu(1).\n";

MENUDATAREC MENU;
// A graphics error's line, written once the terminal is back to normal.
std::string MESSAGE;

void SHOWMESSAGE() {
  if (!MESSAGE.empty()) std::printf("%s\n", MESSAGE.c_str());
}

int RUN() { return RUNMENU(MENU, MESSAGE); }

}  // namespace

int main(int argc, char** argv) {
  if (const int done = STANDARDOPTION(argc, argv, "vxmenu", HELP); done >= 0) return done;
  SETIOCHECK(true);
  READMENUDATA(MENU);
  if (!INSTALLGRAPHICS(MESSAGE)) {
    SHOWMESSAGE();
    return 1;
  }
  std::atexit(SHOWMESSAGE);
  // On a terminal the console's back-end has it, and graphics borrows it;
  // with input from a file or pipe only a PNG presentation can work.
  if (console::standardInputIsTerminal()) return console::runOnTerminal(RUN);
  return RUN();
}
