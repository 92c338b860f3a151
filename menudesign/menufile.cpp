/*
 * Moves the menu record between the data file and memory through a byte buffer, and shows the
 * messages for a missing or unreadable file. EDINT24RESULT fetches and clears the pending I/O
 * result, so it is called before the file steps to drop an older error and again after them.
 */
#include "menudesign/menufile.h"

#include <array>
#include <cstdint>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxutil.h"

bool READMENUDATA(MENUDATAREC& REC) {
  // Read byte-wise, so that a file cut short still gives its first fields.
  std::array<uint8_t, MENUDATASIZE> BYTES{};
  EDINT24RESULT();
  DOSFILE F;
  ASSIGN(F, MENUDATANAME);
  RESET(F, 1);
  uint16_t DONE = 0;
  // DONE is not checked: bytes the file lacks stay zero and decode as empty fields and height 0.
  BLOCKREAD(F, BYTES.data(), uint16_t(MENUDATASIZE), &DONE);
  CLOSE(F);
  const bool READ = EDINT24RESULT() == 0;
  DECODEMENUDATA(BYTES.data(), REC);
  return READ;
}

void UNREADABLEMENUDATA(int X, int Y) {
  ANSWERBOX(X, Y, " Cannot read data file ( VxMenu.dta ), hit any key to continue.");
}

void MISSINGFILE(int X, int Y, int16_t NUMBER) {
  MSG(X, Y, NUMBER);
  WARNING();
  CURSOFF();
  GETKEY();
}

bool LOADMENUDATA(int X, int Y, MENUDATAREC& REC) {
  if (!EXISTS(MENUDATANAME)) {
    MISSINGFILE(X, Y, 16);
    return false;
  }
  if (READMENUDATA(REC)) return true;
  UNREADABLEMENUDATA(X, Y);
  return false;
}

bool SAVEMENUDATA(const MENUDATAREC& REC) {
  std::array<uint8_t, MENUDATASIZE> BYTES{};
  ENCODEMENUDATA(REC, BYTES.data());
  EDINT24RESULT();
  const bool SAVED =
      SAVEFILE(MENUDATANAME, std::string_view(reinterpret_cast<const char*>(BYTES.data()), BYTES.size())) == SAVEDONE;
  EDINT24RESULT();
  // Done after a failed save too, so that the caller's message is drawn over the restored display.
  SHOWSCREEN(SLOTMENU);
  return SAVED;
}
