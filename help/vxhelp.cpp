#include "help/vxhelp.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/mouse.h"
#include "help/helptexts.h"
#include "toolkit/pulldowns.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxutil.h"

int16_t CODE = 0;

namespace {

void SHOWENTRY(int16_t ENTRY);

// ==== The help box ====

// The frame in colour entry 11 and " title Help " centred on its top border
// in entry 10, with the cursor off.
void DRAWBOX(std::string_view TITLE) {
  CURSOFF();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(HELPLEFT, HELPTOP, HELPRIGHT, HELPBOTTOM);
  SHOWCOLOR(COLORMSGTEXT);
  CENTER(HELPTOP, " " + std::string(TITLE) + " Help ");
}

void DRAWFOOTER(std::string_view FOOTER) {
  INVERSE();
  POSWRITE(HELPFOOTERCOL, HELPFOOTERROW, FOOTER);
}

// The lines of TEXT (split at "\n") in colour entry 10 at the text column,
// one row each from ROW down.
void DRAWLINES(std::string_view TEXT, int ROW) {
  SHOWCOLOR(COLORMSGTEXT);
  while (!TEXT.empty()) {
    const size_t end = std::min(TEXT.find('\n'), TEXT.size());
    POSWRITE(HELPTEXTCOL, ROW++, TEXT.substr(0, end));
    TEXT.remove_prefix(std::min(end + 1, TEXT.size()));
  }
}

void DRAWPAGE(const HELPPAGE& PAGE) {
  DRAWLINES(PAGE.TEXT, HELPTEXTROW);
  int row = HELPTEXTROW;
  for (const KEYLINE& line : PAGE.KEYS) {
    if (!line.COMMAND.empty()) {
      std::string text(line.COMMAND);
      text.resize(KEYCOLUMN, ' ');
      text += RIGHTARROW;
      text += line.KEYS;
      POSWRITE(HELPTEXTCOL, row, text);
    }
    ++row;
  }
  for (const HELPSPOT& spot : PAGE.SPOTS) {
    SHOWCOLOR(COLORMSGTEXT);
    if (spot.SHADING == SHADE::HIGH) HIGHVIDEO();
    if (spot.SHADING == SHADE::LOW) LOWVIDEO();
    if (spot.COL == 0) CENTER(spot.ROW, spot.TEXT);
    else POSWRITE(spot.COL, spot.ROW, spot.TEXT);
  }
}

// ==== Page topics ====

// A mouse event on a help page as the key it stands for: the wheel turns
// the pages; NULL_ for anything else.
uint8_t PAGEWHEEL() {
  MOUSEEVENT e;
  if (!MOUSEREAD(e)) return NULL_;
  if (e.KIND == MOUSEKIND::WHEELDOWN) return PGDOWN;
  if (e.KIND == MOUSEKIND::WHEELUP) return PGUP;
  return NULL_;
}

// Shows the topic's pages from the first and waits on each for the keys its
// kind accepts. F1 runs the main help menu over the topic, which then ends.
void SHOWTOPIC(const PAGETOPIC& TOPIC) {
  size_t page = 0;
  for (;;) {
    const HELPPAGE& shown = TOPIC.PAGES[page];
    DRAWBOX(TOPIC.TITLE);
    DRAWPAGE(shown);
    DRAWFOOTER(shown.FOOTER.empty() ? TOPIC.FOOTER : shown.FOOTER);
    if (TOPIC.KEYSET == PAGEKEYS::RAWESC) {
      while (uint8_t(READKEY()) != ESC) {
      }
      return;
    }
    const bool further = page + 1 < TOPIC.PAGES.size();
    const bool earlier = page > 0;
    const bool mainHelp = TOPIC.KEYSET == PAGEKEYS::ITEM;
    uint8_t key = 0;
    do {
      key = GETKEY();
      if (key == MOUSECODE) key = PAGEWHEEL();
    } while (!(key == ESC || (key == F1 && mainHelp) || (key == PGDOWN && further) ||
               (key == PGUP && earlier)));
    if (key == ESC) return;
    if (key == F1) {
      HELPDISPLAY(0);
      return;
    }
    page = key == PGDOWN ? page + 1 : page - 1;
  }
}

// ==== Help menus ====

// The menu's text and descriptions, then its items as a pick-list menu. A
// chosen item shows its topic and the menu ends with it; F1 runs the main
// help menu (on the main help menu itself it ends it); Esc ends the menu.
void SHOWMENU(const HELPMENU& HM, bool MAINMENU) {
  DRAWBOX(HM.TITLE);
  DRAWLINES(HM.TEXT, HM.TEXTROW);
  size_t width = HM.NAMEWIDTH;
  if (width == 0) {
    for (const HELPITEM& item : HM.ITEMS) width = std::max(width, item.NAME.size() + 2);
  }
  // The menu's own list: WORDS still holds the pull-down help was called from.
  CONVOLUTEDARRAY names;
  int row = HM.MENUY;
  for (size_t i = 0; i < HM.ITEMS.size(); ++i) {
    names[i + 1] = " " + std::string(HM.ITEMS[i].NAME) + " ";
    names[i + 1].resize(std::max(width, names[i + 1].size()), ' ');
    POSWRITE(HELPTEXTCOL, row++, HM.ITEMS[i].DESCRIPTION);
  }
  DRAWFOOTER(HM.FOOTER);
  const int choice = MENU(HM.MENUX, HM.MENUY, names, int(HM.ITEMS.size()), 1);
  if (choice == MENUESCAPED) return;
  if (choice == 50) {
    if (!MAINMENU) HELPDISPLAY(0);
    return;
  }
  SHOWENTRY(HM.ITEMS[size_t(choice - 1)].OPENS);
}

// A help menu, a page topic, or nothing for an entry without a topic.
void SHOWENTRY(int16_t ENTRY) {
  if (const HELPMENU* menu = FINDHELPMENU(ENTRY)) {
    SHOWMENU(*menu, ENTRY == 0);
  } else if (const PAGETOPIC* topic = FINDPAGETOPIC(ENTRY)) {
    SHOWTOPIC(*topic);
  }
}

}  // namespace

void HELPDISPLAY(int16_t TOPICCODE) {
  // The topics without a code have negative entries; no code reaches them.
  if (TOPICCODE >= 0) SHOWENTRY(TOPICCODE);
}

void CALLHELPSCREEN(int16_t LINENO, int16_t MENUNO) {
  const bool item = MENUNO >= 1 && MENUNO < int16_t(PULLDOWNS.size()) && LINENO >= 1 &&
                    LINENO <= PULLDOWNS[size_t(MENUNO)].COUNT;
  CODE = item ? PULLDOWNS[size_t(MENUNO)].ITEMS[size_t(LINENO - 1)].HELP : int16_t(LINENO + 10 * MENUNO);
  HELPDISPLAY(CODE);
}
