// VXMENU: shows the personal menu of "VxMenu.dta" in graphics and runs
// CUSTMENU.BAT with each answer, until an empty answer ends it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/terminal.h"
#include "dos/dos.h"
#include "vxmenu/vxmenu.h"

namespace {

MENUDATAREC MENU;
// A graphics error's line, written once the terminal is back to normal.
std::string MESSAGE;

void SHOWMESSAGE() {
  if (!MESSAGE.empty()) std::printf("%s\n", MESSAGE.c_str());
}

int RUN() { return RUNMENU(MENU, MESSAGE); }

}  // namespace

int main() {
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
