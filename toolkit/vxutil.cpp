/*
 * Draws text, frames and menu items on the screen and turns keyboard and mouse input into the
 * one-byte codes that menus and questions act on. GETKEY is the common entry for input: it reports
 * a mouse event as MOUSECODE only, and the caller must then fetch the event itself, as MENU does
 * through MENUCLICK and ANSWEREDYES through CLICKEDANSWER. Drawing relies on the console's current
 * colours and window, which are shared state, so a colour chosen by SHOWCOLOR lasts until another
 * call changes it. Borders bypass the window and go straight to display memory.
 */
#include "toolkit/vxutil.h"

#include <algorithm>

#include "console/crt.h"
#include "console/mouse.h"
#include "console/textmode.h"
#include "dos/dos.h"

namespace {

// Puts one frame character straight into display memory in TEXTATTR, so a
// border that touches the last cell of the screen does not scroll it.
void PUTFRAMECHAR(int COL, int ROW, uint8_t CH) noexcept {
  // TEXTCELL counts from 0 and the frame coordinates from 1. A position outside display memory
  // gives null and is skipped, so a frame may overlap the screen's edge.
  uint8_t* cell = TEXTCELL(COL - 1, ROW - 1);
  if (!cell) return;
  cell[0] = CH;
  cell[1] = TEXTATTR;
}

struct BORDER {
  uint8_t TL, TR, BL, BR, SIDE, EDGE;
};

// The edge loops leave out the corner cells, which are written last. Coordinates are screen
// positions, whatever window is set.
void DRAWBORDER(int TLCOL, int TLROW, int BRCOL, int BRROW, const BORDER& b) noexcept {
  for (int col = TLCOL + 1; col < BRCOL; ++col) {
    PUTFRAMECHAR(col, TLROW, b.EDGE);
    PUTFRAMECHAR(col, BRROW, b.EDGE);
  }
  for (int row = TLROW + 1; row < BRROW; ++row) {
    PUTFRAMECHAR(TLCOL, row, b.SIDE);
    PUTFRAMECHAR(BRCOL, row, b.SIDE);
  }
  PUTFRAMECHAR(TLCOL, TLROW, b.TL);
  PUTFRAMECHAR(BRCOL, TLROW, b.TR);
  PUTFRAMECHAR(TLCOL, BRROW, b.BL);
  PUTFRAMECHAR(BRCOL, BRROW, b.BR);
}

// A mouse event in the pick-list menu of LA lines from (X, Y) as the key it
// stands for (LISTMOUSEKEY); NULL_ when none waits.
uint8_t MENUCLICK(int X, int Y, const CONVOLUTEDARRAY& ITEMS, int LA, int& CURRENT) {
  MOUSEEVENT e;
  return MOUSEREAD(e) ? LISTMOUSEKEY(e, X, Y, ITEMS, LA, CURRENT) : NULL_;
}

}  // namespace

uint8_t LISTMOUSEKEY(const MOUSEEVENT& E, int X, int Y, const CONVOLUTEDARRAY& ITEMS, int LA, int& LINE) {
  if (E.KIND == MOUSEKIND::WHEELUP) return UP;
  if (E.KIND == MOUSEKIND::WHEELDOWN) return DOWN;
  if (E.KIND != MOUSEKIND::PRESS || E.BUTTON != MOUSEBUTTON::LEFT) return NULL_;
  const int line = E.ROW - Y + 1;
  if (line >= 1 && line <= LA && E.COL >= X && E.COL < X + int(ITEMS[size_t(line)].size())) {
    LINE = line;
    return RETURNKEY;
  }
  return ESC;
}

uint8_t CLICKEDANSWER() {
  MOUSEEVENT e;
  if (!MOUSEREAD(e) || e.KIND != MOUSEKIND::PRESS) return NULL_;
  if (e.BUTTON == MOUSEBUTTON::RIGHT) return 'N';
  if (e.BUTTON != MOUSEBUTTON::LEFT) return NULL_;
  // In a larger text mode the cell may lie beyond the 80x25 display memory.
  const uint8_t* cell = TEXTCELL(e.COL - 1, e.ROW - 1);
  // The answer is read from the character displayed under the pointer, so a Y or N inside an
  // ordinary word answers too. Outside display memory a blank stands in, which is no answer.
  const uint8_t shown = cell ? cell[0] : ' ';
  const uint8_t upper = (shown >= 'a' && shown <= 'z') ? uint8_t(shown - 32) : shown;
  return (upper == 'Y' || upper == 'N') ? upper : NULL_;
}

namespace {
bool gLastKeyMouse = false;
}  // namespace

uint8_t GETKEY() {
  for (;;) {
    const uint8_t ch = uint8_t(READKEY());
    gLastKeyMouse = false;
    // A zero byte announces an extended key, whose scan code is the next READKEY. F1, for example,
    // arrives as 0 and 3Bh and is returned as BBh.
    if (ch != 0) return ch;
    const uint8_t scan = uint8_t(READKEY());
    gLastKeyMouse = scan == (MOUSEKEYWORD >> 8);
    // A paste is no keys: a menu or a question takes nothing from it.
    if (scan == (KEYPASTESTART >> 8)) {
      // The pasted text has to be taken out here, or its characters would follow as keystrokes.
      READPASTE();
      continue;
    }
    if (scan >= 1 && scan <= 127) return uint8_t(scan + 128);
  }
}

bool MOUSEKEYREAD() noexcept { return gLastKeyMouse; }

bool ANSWEREDYES() {
  for (;;) {
    uint8_t KEY = GETKEY();
    if (KEY == MOUSECODE) KEY = CLICKEDANSWER();
    if (KEY >= 'a' && KEY <= 'z') KEY = uint8_t(KEY - 32);
    if (KEY == 'Y') return true;
    if (KEY == 'N') return false;
  }
}

void WARNING() {
  if (!WARNSOUND) return;
  for (int i = 0; i < 5; ++i) {
    SOUND(700);
    DELAY(15);
    SOUND(900);
    DELAY(15);
  }
  NOSOUND();
}

void FRAME(int TLCOL, int TLROW, int BRCOL, int BRROW) noexcept {
  WINDOW(TLCOL, TLROW, BRCOL, BRROW);
  CLRSCR();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  DRAWBORDER(TLCOL, TLROW, BRCOL, BRROW, {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD});
}

void THINFRAME(int TLCOL, int TLROW, int BRCOL, int BRROW) noexcept {
  DRAWBORDER(TLCOL, TLROW, BRCOL, BRROW, {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4});
}

void CENTER(int Y, std::string_view INSTRING) noexcept {
  // Ten characters start at column 35 and end at 44. The text must be shorter than 80 characters,
  // since 80 would give column 0.
  GOTOXY(40 - int(INSTRING.size() / 2), Y);
  WRITE(INSTRING);
}

void POSWRITE(int X, int Y, std::string_view INSTRING) noexcept {
  GOTOXY(X, Y);
  WRITE(INSTRING.substr(0, 80));
}

void SHOWCOLOR(int16_t ITM) noexcept {
  // An entry out of range leaves the colours as they were. Entry 0 is unused, which lets LEGEND
  // take 0 to mean intensity only.
  if (ITM < 1 || ITM > COLORENTRIES) return;
  TEXTCOLOR(COLORARRAY[ITM].FORE);
  TEXTBACKGROUND(COLORARRAY[ITM].BACK);
}

void LEGEND(std::span<const LEGENDPAIR> PAIRS, int16_t KEYCOLOR, int16_t MEANINGCOLOR) noexcept {
  for (const LEGENDPAIR& pair : PAIRS) {
    if (KEYCOLOR == 0) HIGHVIDEO();
    else SHOWCOLOR(KEYCOLOR);
    WRITE(pair.KEY);
    if (MEANINGCOLOR == 0) LOWVIDEO();
    else SHOWCOLOR(MEANINGCOLOR);
    WRITE(pair.MEANING);
  }
}

std::string_view ONOFF(bool SETTING) noexcept { return SETTING ? "  ON " : " OFF "; }

void SETCURSOR(uint8_t TOPLINE, uint8_t BOTTOMLINE) noexcept { SETCURSORSHAPE(TOPLINE, BOTTOMLINE); }
void CURSON() noexcept { SETCURSOR(6, 6); }
void CURSOFF() noexcept { SETCURSOR(20, 1); }

void INVERSE() noexcept {
  TEXTCOLOR(0);
  // Background 15 shows as 15 modulo 8 = 7, the light grey.
  TEXTBACKGROUND(15);
}

void NORMAL() noexcept {
  LOWVIDEO();
  TEXTCOLOR(15);
  TEXTBACKGROUND(0);
}

void FIRSTONE(int X, int Y, std::string_view INSTRING, int INNUM) noexcept {
  if (INNUM == 1) {
    SHOWCOLOR(COLORBARTEXT);
    POSWRITE(X, Y, INSTRING);
    return;
  }
  SHOWCOLOR(COLORHIGHLIGHT);
  POSWRITE(X, Y, INSTRING.substr(0, 1));
  SHOWCOLOR(COLORPULLTEXT);
  // The length test also protects substr(1), which throws on an empty string and would end the
  // program in a noexcept function.
  if (INSTRING.size() > 1) POSWRITE(X + 1, Y, INSTRING.substr(1));
}

int MENU(int X, int Y, const CONVOLUTEDARRAY& ITEMS, int LA, int LN) {
  // Item 0 is unused, so the 24-element array allows at most 23 lines.
  LA = std::max(0, std::min(LA, int(ITEMS.size()) - 1));
  // Inside this window item i is at row i, which is screen row Y + i - 1. Mouse events carry
  // screen positions, so MENUCLICK gets X and Y as well.
  WINDOW(X, Y, SCREENCOLS, SCREENROWS);
  SHOWCOLOR(COLORPICKTEXT);
  for (int i = 1; i <= LA; ++i) {
    GOTOXY(1, i);
    WRITE(ITEMS[i]);
  }
  int current = (LN > LA || LN < 1) ? 1 : LN;
  int previous = 0;
  uint8_t key = 0;
  for (;;) {
    if (previous != 0) {
      SHOWCOLOR(COLORPICKTEXT);
      GOTOXY(1, previous);
      WRITE(ITEMS[previous]);
    }
    SHOWCOLOR(COLORPICKSELECT);
    GOTOXY(1, current);
    WRITE(ITEMS[current]);
    key = GETKEY();
    // Must come before MENUCLICK, which may change current: the next pass repaints this line in
    // the plain colour. A key that means nothing here just redraws the same line.
    previous = current;
    if (key == MOUSECODE) key = MENUCLICK(X, Y, ITEMS, LA, current);
    if (key == DOWN) {
      current = current >= LA ? 1 : current + 1;
    } else if (key == UP) {
      current = current <= 1 ? LA : current - 1;
    } else if (key == END_) {
      current = LA;
    } else if (key == HOME) {
      current = 1;
    } else if (key == RETURNKEY || key == ESC || key == LEFT || key == RIGHT || key == F1) {
      break;
    }
  }
  NORMAL();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  if (key == ESC) return MENUESCAPED;
  if (key == F1) return MENUHELP;
  return current;
}
