// QNT, the contact manager, on the real terminal.
#include <cstdio>
#include <cstdlib>

#include "console/terminal.h"
#include "dos/options.h"
#include "qnt/qnt.h"

namespace {

// The terminal is put back in its ordinary mode before the program ends,
// which takes QNT's last screen away; its closing lines are written there
// again, as they would stay on the display of a PC.
void ShowClosingLines() { std::fputs(ClosingLines.c_str(), stdout); }

// The literals join into one string, so each line carries its own \n. It is only text: a change to
// the options that STANDARDOPTION or ExchangeOptions take must be made here by hand as well.
constexpr const char* Usage =
    "Usage: qnt [-h | --help | --version]\n"
    "       qnt [--data DIR] --export-vcard FILE|- | --export-csv FILE|- | --import FILE\n"
    "\n"
    "QNT, a contact manager: contacts with addresses and two phone numbers,\n"
    "phone messages with call-back dates, a call list, modem dialing, lists to\n"
    "the printer or a file, search and purge. It reads QNT.CFG in the current\n"
    "directory; the data files QNT1.DBF, QNT2.DBF and QNT3.DBF live in its data\n"
    "path. It needs a terminal of at least 80x24. E at the main menu ends it.\n"
    "\n"
    "Without the terminal, --export-vcard and --export-csv write the contacts as\n"
    "vCard 4.0 or CSV (UTF-8) to FILE or standard output; --import adds those of\n"
    "a vCard or CSV file, skipping the ones already there (the same company and\n"
    "contact), and says what was cut to fit. --data DIR names the data directory\n"
    "instead of QNT.CFG's data path.\n"
    "\n"
    "Environment:\n"
    "  DOS_COM1 ... DOS_COM4         the modem's serial device\n"
    "  DOS_LPT1                      the printer (a file, or |command)\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z   the host directories of DOS drives\n"
    "  DOS_DISPLAY (color|mono), NO_COLOR, TERM, COLORTERM   the display\n"
    "  LC_ALL, LC_CTYPE, LANG, DOS_CHARSET (utf8|acs|cp437)   the characters\n"
    "                                the terminal takes (unset: the locale's)\n"
    "  DOS_BLINK (bright)            attribute bit 7 a bright background\n"
    "  ESCDELAY, DOS_TERMINAL_TIMEOUT   milliseconds: after a lone Esc; for\n"
    "                                the terminal's answers\n"
    "  DOS_MOUSE (off)               no mouse\n"
    "  DOS_SOUND (off), DOS_CLOCK    no bell; a fixed date and time\n"
    "\n"
    "Exit status: 0, or 1 after the error screen or without a terminal.\n"
    "See qnt(1).\n";

}  // namespace

// Both option calls answer with an exit status, or a negative number to go on. With 0 or 1, for
// example, main returns that number and the terminal is not started.
int main(int argc, char** argv) {
  if (const int done = STANDARDOPTION(argc, argv, "qnt", Usage); done >= 0) return done;
  // Runs before runOnTerminal, so an export or import works in a pipe or script, with no screen
  // involved.
  if (const int done = ExchangeOptions(argc, argv); done >= 0) return done;
  // Registered only once the options are past, so their output is not followed by the closing
  // lines. As an exit handler it runs after main returns and also when exit() is called deeper in
  // the program; handlers registered later run before it.
  std::atexit(ShowClosingLines);
  return console::runOnTerminal(RunQnt);
}
