// vxcmd: the built-in DOS command interpreter as a program of its own.
//
//   vxcmd /C line        runs one line, ends with its ERRORLEVEL
//   vxcmd /K line        runs it, then shows the prompt
//   vxcmd FILE.BAT args  runs a batch file
//   vxcmd                the DOS prompt
//   vxcmd /CHECK FILE.BAT...  checks batch files, one line per problem
#include <strings.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "command/check.h"
#include "command/command.h"
#include "console/fdwrite.h"
#include "dos/options.h"

namespace {

// A batch file's loop builds and drops the same strings at every pass; the
// heap keeps what it has grown to rather than giving the top back to the
// system and asking for it again each time (a system call per pass).
constexpr int kHeapKept = 64 << 20;
constexpr int kHeapPad = 1 << 20;

constexpr const char* HELP =
    "Usage: vxcmd [/C line | /K line | FILE.BAT [parameters]]\n"
    "       vxcmd /CHECK FILE.BAT...\n"
    "       vxcmd -h | --help | --version\n"
    "\n"
    "The DOS command interpreter of VORNAX as a program. /C runs one command\n"
    "line and ends with its ERRORLEVEL as the exit status; /K runs it and stays\n"
    "at the prompt; FILE.BAT runs a batch file with its parameters (%1...).\n"
    "Without arguments it is a DOS prompt: PROMPT sets it ($P$G), F1 and F3\n"
    "copy from the line before, Esc clears the line, Up and Down go through\n"
    "the lines typed, Ctrl-C cancels a line, EXIT leaves. Drives map through\n"
    "DOS_DRIVE_x as in the other programs. Nothing runs through a host shell.\n"
    "/CHECK reads batch files as they would run and prints each problem as\n"
    "FILE.BAT:LINE:COL: error: text (or warning:); the exit status is 1 when\n"
    "any error was found, else 0.\n"
    "\n"
    "Environment:\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z   the host directories of DOS drives\n"
    "  PATH, TMPDIR                  where programs are found; pipes\n"
    "  COMSPEC                       set to vxcmd for the programs it runs\n"
    "  DOS_LPT1, DOS_COM1 ... DOS_COM4   the printer (PRN, LPT1), serial ports\n"
    "  DOS_SOUND (off), DOS_CLOCK    CHOICE's bell; a fixed date and time\n"
    "  LC_ALL, LC_CTYPE, LANG, DOS_CHARSET (utf8|acs|cp437)   the characters\n"
    "                                the terminal takes (unset: the locale's)\n"
    "\n"
    "See vxcmd(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int done = STANDARDOPTION(argc, argv, "vxcmd", HELP); done >= 0) return done;
  // "/?" is how DOS users ask a command for its help.
  if (argc == 2 && std::string_view(argv[1]) == "/?") {
    const char* argvHelp[] = {argv[0], "--help"};
    return STANDARDOPTION(2, argvHelp, "vxcmd", HELP);
  }
  mallopt(M_TRIM_THRESHOLD, kHeapKept);
  mallopt(M_TOP_PAD, kHeapPad);
  if (argc >= 2 && ::strcasecmp(argv[1], "/CHECK") == 0) {
    if (argc == 2) {
      static constexpr std::string_view kMissing = "vxcmd: /CHECK needs a batch file\nUsage: vxcmd /CHECK FILE.BAT...\n";
      console::writeAll(2, kMissing.data(), kMissing.size());
      return 2;
    }
    return command::checkBatchFiles(std::vector<std::string>(argv + 2, argv + argc), 1);
  }
  return command::runInterpreter(std::vector<std::string>(argv + 1, argv + argc));
}
