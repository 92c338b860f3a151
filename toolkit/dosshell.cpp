// EXECSHRINK: the interpreter, a program or the interactive shell runs with
// the terminal handed over. The memory that DOS needed to release for the
// child is the host's business, so the shrink and grow steps always succeed.
#include "toolkit/dosshell.h"

#include "command/command.h"
#include "console/crt.h"
#include "dos/dos.h"
#include "dos/exec.h"

namespace {

// The banner names the command that ends the shell that runs: EXIT for the
// DOS interpreter COMSPEC names, exit for a host shell (which knows no EXIT).
void SHOWBANNER(std::string_view PRG, bool DOSSHELL) {
  const std::string line(79, '\xC4');
  std::string text = "\r\n\r\n\r\n\r\n" + line + "\r\n";
  text += "   Approximate memory available: " + std::to_string(dos::availableMemoryK()) + "K\r\n";
  text += "\r\n";
  text += std::string("   Type ") + (DOSSHELL ? "EXIT" : "exit") + " to return to " + std::string(PRG) + "\r\n";
  text += line + "\r\n";
  dos::consoleWrite(1, text);
}

}  // namespace

int16_t EXECSHRINK(std::string_view COMMAND, std::string_view PRG, bool MSG) {
  const std::string COMSPEC = GETENV("COMSPEC");
  int16_t ERROR = 0;
  dos::beginHandover();
  if (COMMAND.empty()) {
    CLRSCR();
    dos::consoleClear(1);
    SHOWBANNER(PRG, !COMSPEC.empty());
    if (!COMSPEC.empty()) {
      EXEC(COMSPEC, "");
      ERROR = int16_t(DOSERROR);
    } else {
      ERROR = int16_t(dos::runInteractiveShell().dosError);
    }
  } else if (!COMSPEC.empty()) {
    EXEC(COMSPEC, "/C " + std::string(COMMAND));
    ERROR = int16_t(DOSERROR);
  } else {
    command::runCommandLine(COMMAND);
  }
  const bool PAUSE = MSG && (!COMMAND.empty() || ERROR != 0);
  if (PAUSE) SETCURSORSHAPE(0x20, 0x00);
  // The question stays under the command's output while the terminal is
  // still handed over; without a terminal the key comes through the console.
  bool ANSWERED = false;
  if (PAUSE) {
    dos::consoleWrite(1, "\r\nPress any key to continue...");
    ANSWERED = dos::consoleKeyFromTerminal();
    dos::consoleWrite(1, "\r\n");
  }
  dos::endHandover();
  if (PAUSE && !ANSWERED) READKEY();
  return ERROR;
}

int16_t EXECONCLEARSCREEN(std::string_view COMMAND, std::string_view PRG, bool MSG) {
  CLRSCR();
  dos::beginHandover();
  dos::consoleClear(1);
  const int16_t ERROR = EXECSHRINK(COMMAND, PRG, MSG);
  dos::endHandover();
  return ERROR;
}

std::string QUOTED(std::string_view NAME) {
  std::string WORD = "\"";
  for (const char C : NAME) {
    WORD += C;
    if (C == '"') WORD += '"';
  }
  return WORD + "\"";
}

std::string QUOTEDNAME(std::string_view NAME) {
  if (!NAME.empty() && NAME.find_first_of(" \t;,=+|<>\"%") == std::string_view::npos) return std::string(NAME);
  return QUOTED(NAME);
}
