#include "menudesign/menuitems.h"

#include <algorithm>
#include <cstdint>

#include "command/command.h"
#include "dos/dos.h"
#include "menudesign/menufile.h"
#include "menudesign/valinteger.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/dosshell.h"
#include "toolkit/int24.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

void RUNMENU() {
  // The runner is looked for as the interpreter will look for it: programs
  // here are not .EXE files in the current directory.
  if (!command::findsCommand("VxMenu")) return MISSINGFILE(10, 5, 13);
  if (!EXISTS("CustMenu.bat")) return MISSINGFILE(8, 5, 12);
  EXECSHRINK("VxMenu", "", false);
}

std::string MENUPRINTOUT(const MENUDATAREC& REC) {
  std::string OUT = "\x1B" "E" "\x0E" "   " + REC.FIELDS[0] + "\x1B" "F" "\r\n\r\n";
  // Row 1 is printed even without a key.
  const int ROWS = std::max(1, MENUROWS(REC));
  for (int R = 1; R <= ROWS; ++R) {
    OUT += std::string(17, ' ') + REC.FIELDS[2 * R - 1] + " - " + REC.FIELDS[2 * R] + "\r\n";
  }
  return OUT + "\x0C";
}

void PRINTMENUDATA() {
  MENUDATAREC REC;
  if (!LOADMENUDATA(13, 7, REC)) return;
  SHOWSCREEN(SLOTMENU);
  // Closed at once, so that a printer command (DOS_LPT1 "|lp") gets its job
  // whole now rather than when VORNAX ends.
  DOSFILE& PRINTER = LST();
  WRITETEXT(PRINTER, MENUPRINTOUT(REC));
  CLOSE(PRINTER);
  // Printer errors are not reported; the pending result must not stop the
  // next file step.
  EDINT24RESULT();
}

void MENUTEXTHEIGHT() {
  MENUDATAREC REC;
  if (!LOADMENUDATA(13, 8, REC)) return;
  SHOWSCREEN(SLOTMENU);
  int16_t CONFIRMED = 0;
  std::string ANSWER = "2";
  POPUP(" Text size ", 32, 8, 70, 10, CONFIRMED, ANSWER);
  if (CONFIRMED == 0) return;
  VALINTEGER(ANSWER, REC.TEXTHEIGHT);
  if (!SAVEMENUDATA(REC)) ANSWERBOX(13, 8, " Cannot save VxMenu.dta, hit any key to continue.");
}
