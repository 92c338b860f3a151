/*
 * Opens the Menu pull-down, runs the item whose line number it returns, and redraws the pull-down
 * afterwards, even when no item was chosen.
 */
#include "menudesign/menumenu.h"

#include "menudesign/menucheck.h"
#include "menudesign/menuentry.h"
#include "menudesign/menuitems.h"
#include "toolkit/pulldowns.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxvars.h"

void MENUMENU(uint8_t CHR) {
  FILLPULLDOWN(SLOTMENU);
  switch (PULLDOWNMENU(SLOTMENU, CHR)) {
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
