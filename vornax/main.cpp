// VORNAX on the real terminal.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "dos/dospath.h"
#include "dos/options.h"
#include "shell/menubar.h"

namespace {

// The full help text, handed to STANDARDOPTION by main. The errors from badUsage print a short
// usage line of their own, so a change to the command line's form has to be made in both.
constexpr const char* USAGE =
    "Usage: vornax [FILE]\n"
    "       vornax -h | --help | --version\n"
    "\n"
    "VORNAX, an environment for writing DOS batch files: a menu bar with File,\n"
    "Screens, Edit, Menu and Options, a full-screen editor, a painter for 80x25\n"
    "text screens kept in screen files, and a designer for a personal menu.\n"
    "It works in the current directory, where it keeps VORNAX.DTA (settings)\n"
    "and VORNAX.PCK (pick lists). It needs a terminal of at least 80x24.\n"
    "FILE, when given, opens in the editor after the banner, as Edit > Load\n"
    "does (.bat added to a name without an extension); a FILE that is not\n"
    "there starts a new text of that name. Use -- before a FILE that starts\n"
    "with -.\n"
    "\n"
    "At the menu bar: Left/Right move, Enter opens the highlighted pull-down,\n"
    "a letter runs the item of that pull-down that starts with it, Esc edits\n"
    "NONAME.BAT, F1 help, F10 statistics, Ctrl-V the banner, Alt-Q ends\n"
    "VORNAX. In the editor F10 leaves, ^K S saves, ^U undoes, Alt-U redoes.\n"
    "\n"
    "Environment:\n"
    "  DOS_DISPLAY (color|mono), NO_COLOR, TERM, COLORTERM   the display\n"
    "  LC_ALL, LC_CTYPE, LANG, DOS_CHARSET (utf8|acs|cp437)   the characters\n"
    "                                     the terminal takes (unset: the locale's)\n"
    "  DOS_BLINK (bright)                 attribute bit 7 a bright background\n"
    "  ESCDELAY, DOS_TERMINAL_TIMEOUT     milliseconds: after a lone Esc; for the\n"
    "                                     terminal's answers\n"
    "  DOS_MOUSE (off)                    no mouse\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z        the host directories of DOS drives\n"
    "  DOS_LPT1, DOS_COM1 ... DOS_COM4    the printer and the serial ports\n"
    "  DOS_SOUND (off), DOS_CLOCK         no bell; a fixed date and time\n"
    "  COMSPEC, PATH, SHELL, TMPDIR       the interpreter of DOS commands, where\n"
    "                                     programs are found, Os shell, pipes\n"
    "  DOS_GRAPHICS, TERM_PROGRAM         how VXMENU shows the personal menu\n"
    "  DOS_ANSI                           the form of VXSHOW's ANSI files\n"
    "  VORNAX_TEXT_LIMIT                  the editor's largest text (16M)\n"
    "\n"
    "Exit status: 0 (a file error is reported and VORNAX goes on), 1 without\n"
    "a terminal, 2 for a wrong command line. See vornax(1).\n";

// Exit code of a command line VORNAX does not understand.
constexpr int BADUSAGE = 2;

// Prints the reason and a short usage to stderr and returns the exit code, so that main can report
// and leave in one return statement.
int badUsage(const std::string& why) {
  std::fprintf(stderr, "vornax: %s\nUsage: vornax [FILE]\nTry 'vornax --help' for more.\n", why.c_str());
  return BADUSAGE;
}

// The FILE argument as a DOS path on the drive that holds it.
std::string dosPathOf(std::string_view hostName) {
  std::error_code ec;
  // A relative name is resolved against the current directory, and the file need not exist. The
  // error_code form reports failure through ec instead of throwing, and the failure becomes an
  // empty string, which main rejects.
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(hostName), ec);
  return ec ? std::string() : dos::hostPathToDos(absolute.string());
}

}  // namespace

int main(int argc, char** argv) {
  // A negative result means that no standard option was handled and parsing goes on; anything else
  // is the exit status. This must precede the loop, which would refuse --help as an unknown
  // option.
  if (const int done = STANDARDOPTION(argc, argv, "vornax", USAGE); done >= 0) return done;
  std::string file;
  bool optionsOver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only the first -- is a separator. After it, a leading - is part of the name: "vornax --
    // -X.BAT" yields the file -X.BAT, and a second -- would itself be the FILE.
    if (!optionsOver && arg == "--") {
      optionsOver = true;
    } else if (!optionsOver && !arg.empty() && arg[0] == '-') {
      // A lone - ends up here too, as it starts with the dash.
      return badUsage("unknown option '" + std::string(arg) + "'");
    } else if (!file.empty() || arg.empty()) {
      // Refusing an empty argument lets an empty file string mean that no FILE has been given yet.
      return badUsage(arg.empty() ? "an empty FILE" : "one FILE at most");
    } else {
      file = arg;
    }
  }
  if (!file.empty()) {
    // STARTFILE is set before the terminal session starts because VORNAXMAIN is passed on without
    // arguments. An unusable path is thus still reported as a plain message on stderr.
    STARTFILE = dosPathOf(file);
    if (STARTFILE.empty()) return badUsage("'" + file + "' is on no DOS drive (see DOS_DRIVE_C in vornax(1))");
  }
  return console::runOnTerminal(VORNAXMAIN);
}
