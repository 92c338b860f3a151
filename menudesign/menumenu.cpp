#include "menudesign/menumenu.h"

#include "menudesign/menucheck.h"
#include "menudesign/menuentry.h"
#include "menudesign/menuitems.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxvars.h"

void MENUMENU(uint8_t CHR) {
  WORDS[1] = " Enter data for menu   ";
  WORDS[2] = " Run personalized menu ";
  WORDS[3] = " Check menu batch file ";
  WORDS[4] = " Print menu data       ";
  WORDS[5] = " Menu text height      ";
  switch (GENMENU(35, 3, WORDS, CHR, SLOTMENU, 5)) {
    case 1: ENTERMENUDATA(); break;
    case 2: RUNMENU(); break;
    case 3: CHECKMENUBATCH(); break;
    case 4: PRINTMENUDATA(); break;
    case 5: MENUTEXTHEIGHT(); break;
    default: break;
  }
  FIRSTS[4] = false;
  PULLDOWNREDRAW(4);
}
