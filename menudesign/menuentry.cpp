#include "menudesign/menuentry.h"

#include <cstdint>

#include "console/crt.h"
#include "menudesign/menufile.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

namespace {

constexpr int TITLEMAX = 35, KEYMAX = 2, ITEMMAX = 40;
constexpr int TITLECOL = 14, KEYCOL = 16, ITEMCOL = 29;  // where each field starts
constexpr uint8_t WHITE = 15, LIGHTGRAY = 7;

// Field k of the ring (0 the title, then key and item of each row): the
// column its field starts at, its row and its length limit.
struct FIELDPLACE {
  int X, Y, MAX;
};

FIELDPLACE PLACEOF(int K) {
  if (K == 0) return {TITLECOL, 6, TITLEMAX};
  const int ROW = (K + 1) / 2;
  return K % 2 == 1 ? FIELDPLACE{KEYCOL, ROW + 7, KEYMAX} : FIELDPLACE{ITEMCOL, ROW + 7, ITEMMAX};
}

void DRAWFORM(const MENUDATAREC& REC) {
  SHOWCOLOR(COLORMSGTEXT);
  FRAME(2, 4, 79, 24);
  GOTOXY(1, 25);
  CLREOL();
  SHOWCOLOR(COLORMSGFRAME);
  CENTER(4, " Data Entry for Customized Batch File Menu ");
  SHOWCOLOR(COLORMSGTEXT);
  TEXTCOLOR(WHITE);
  POSWRITE(6, 6, "Title : ");
  for (int R = 1; R <= MENUROWSMAX; ++R) {
    POSWRITE(6, R + 7, std::to_string(R));
    POSWRITE(10, R + 7, "Key : ");
    POSWRITE(15, R + 7, "       Item : ");
  }
  const uint8_t FORM = TEXTATTR;
  INVERSE();
  HIGHVIDEO();
  POSWRITE(3, 23, "                          Press ESC when finished.                          ");
  TEXTATTR = FORM;
  LOWVIDEO();
  for (int K = 0; K < MENUFIELDS; ++K) {
    const FIELDPLACE P = PLACEOF(K);
    POSWRITE(P.X + 1, P.Y, REC.FIELDS[K]);
  }
}

// Edits the fields in a ring from the title until Esc.
void EDITFIELDS(MENUDATAREC& REC) {
  int K = 0;
  for (;;) {
    const FIELDPLACE P = PLACEOF(K);
    if (!EDITSTRING(REC.FIELDS[K], "", uint16_t(P.MAX), P.X, P.Y)) return;
    K = (K + 1) % MENUFIELDS;
  }
}

// "Save this data?" until Y or N; true for Y.
bool SAVEQUESTION() {
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(53, 20, 78, 22);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(54, 21, " Save this data? ");
  TEXTCOLOR(WHITE);
  WRITE('Y');
  TEXTCOLOR(LIGHTGRAY);
  WRITE('/');
  TEXTCOLOR(WHITE);
  WRITE('N');
  CURSOFF();
  return ANSWEREDYES();
}

}  // namespace

void ENTERMENUDATA() {
  MENUDATAREC REC;
  if (EXISTS(MENUDATANAME)) {
    // A file that cannot be read is not shown as an empty form, whose save
    // would replace it.
    if (!READMENUDATA(REC)) return UNREADABLEMENUDATA(13, 6);
    SHOWSCREEN(SLOTMENU);
  }
  for (;;) {
    DRAWFORM(REC);
    EDITFIELDS(REC);
    const bool SAVE = SAVEQUESTION();
    REC.TEXTHEIGHT = 2;
    if (!SAVE || SAVEMENUDATA(REC)) return;
    ANSWERBOX(4, 20, " Cannot save VxMenu.dta, hit any key to return to the form. ");
  }
}
