// vxcmd: the built-in DOS command interpreter as a program of its own.
//
//   vxcmd /C line        runs one line, ends with its ERRORLEVEL
//   vxcmd /K line        runs it, then shows the prompt
//   vxcmd FILE.BAT args  runs a batch file
//   vxcmd                the DOS prompt
#include <string>
#include <vector>

#include "command/command.h"
#include "dos/options.h"

namespace {

constexpr const char* HELP =
    "Usage: vxcmd [/C line | /K line | FILE.BAT [parameters]]\n"
    "       vxcmd -h | --help | --version\n"
    "\n"
    "The DOS command interpreter of VORNAX as a program. /C runs one command\n"
    "line and ends with its ERRORLEVEL as the exit status; /K runs it and stays\n"
    "at the prompt; FILE.BAT runs a batch file with its parameters (%1...).\n"
    "Without arguments it is a DOS prompt: PROMPT sets it ($P$G), F1 and F3\n"
    "copy from the line before, Esc clears the line, Up and Down go through\n"
    "the lines typed, Ctrl-C cancels a line, EXIT leaves. Drives map through\n"
    "DOS_DRIVE_x as in the other programs. Nothing runs through a host shell.\n"
    "\n"
    "Environment:\n"
    "  DOS_DRIVE_A ... DOS_DRIVE_Z   the host directories of DOS drives\n"
    "  PATH, TMPDIR                  where programs are found; pipes\n"
    "  COMSPEC                       set to vxcmd for the programs it runs\n"
    "  DOS_LPT1, DOS_COM1 ... DOS_COM4   the printer (PRN, LPT1), serial ports\n"
    "  DOS_SOUND (off), DOS_CLOCK    CHOICE's bell; a fixed date and time\n"
    "\n"
    "See vxcmd(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int done = STANDARDOPTION(argc, argv, "vxcmd", HELP); done >= 0) return done;
  return command::runInterpreter(std::vector<std::string>(argv + 1, argv + argc));
}
