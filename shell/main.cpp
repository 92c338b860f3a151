// VORNAX on the real terminal.
#include "console/terminal.h"
#include "dos/options.h"
#include "shell/menubar.h"

namespace {

// The adjacent literals join into one string, so each line needs its own \n. The option names and
// exit statuses told here have to follow what main returns.
constexpr const char* USAGE =
    "Usage: vornax [--help | --version]\n"
    "\n"
    "VORNAX, an environment for writing DOS batch files: a menu bar with File,\n"
    "Screens, Edit, Menu and Options, a full-screen editor, a painter for 80x25\n"
    "text screens kept in screen files, and a designer for a personal menu.\n"
    "It works in the current directory, where it keeps VORNAX.DTA (settings)\n"
    "and VORNAX.PCK (pick lists). It needs a terminal of at least 80x25.\n"
    "\n"
    "At the menu bar: Left/Right move, Enter or a title's letter opens its\n"
    "pull-down, Esc edits NONAME.BAT, F1 help, F10 statistics, Ctrl-V the\n"
    "banner, Alt-Q ends VORNAX. In the editor F10 leaves, ^K S saves.\n"
    "\n"
    "Environment: DOS_DISPLAY, DOS_DRIVE_C ... DOS_DRIVE_Z, DOS_LPT1, DOS_COM1\n"
    "... DOS_COM4, DOS_CLOCK, DOS_SOUND, COMSPEC, NO_COLOR, TERM, COLORTERM.\n"
    "Exit status: 0 (a file error is reported and VORNAX goes on), or 1 without\n"
    "a terminal. See vornax(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // A result of 0 or more is the exit status of an option already dealt with, and the program ends
  // before the terminal is taken over; a negative one means go on.
  if (const int done = STANDARDOPTION(argc, argv, "vornax", USAGE); done >= 0) return done;
  // VORNAXMAIN returns no value but 0, so any other status here comes from runOnTerminal itself.
  return console::runOnTerminal(VORNAXMAIN);
}
