/*
 * Runs the menu bar as a loop of passes. A pass shows the title at PLACE with its pull-down,
 * copied back from that menu's screen slot or drawn anew over the plain bar when FIRSTS marks it
 * stale. It then takes a key or mouse event and moves PLACE, opens a window or hands over to a
 * pull-down routine. One number from 1 to 5 links a title with its slot and its entries in FIRSTS,
 * LINE and PULLDOWNS. VORNAXMAIN fills the shared slots first, then repeats passes until FINISHED
 * is set and CLOSEDOWN succeeds.
 */
#include "shell/menubar.h"

#include <array>
#include <cctype>
#include <string>

#include "console/crt.h"
#include "console/mouse.h"
#include "menudesign/menumenu.h"
#include "toolkit/vxscrn.h"
#include "shell/hello.h"
#include "toolkit/int24.h"
#include "toolkit/pulldowns.h"
#include "editor/editmenu.h"
#include "screens/screensmenu.h"
#include "shell/vxfile.h"
#include "toolkit/vxhooks.h"
#include "shell/vxinit.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxutil.h"

// ==== The bar and the preview table ====

namespace {

struct BARTITLE {
  int16_t PLACE;
  std::string_view TEXT;   // on the plain bar, one column right of PLACE
  std::string_view TITLE;  // highlighted, at PLACE
};

// Entry 0 has an empty title, so the 0 that MENUOF gives for an unknown position can still index
// the table and TITLEOF needs no test. The real titles must stay in entries 1 to 5, which the
// searches and the wrapping count on.
constexpr std::array<BARTITLE, 6> BAR = {{
    {0, "", ""},
    {BARPLACE::A, "File", " File "},
    {BARPLACE::B, "Screens", " Screens "},
    {BARPLACE::C, "Edit", " Edit "},
    {BARPLACE::D, "Menu", " Menu "},
    {BARPLACE::E, "Options", " Options "},
}};

// The match is exact, blanks included: " File " gives 1, "File" gives 0.
int16_t MENUOFTITLE(std::string_view INSTRING) {
  for (int16_t n = 1; n <= 5; ++n) {
    if (BAR[n].TITLE == INSTRING) return n;
  }
  return 0;
}

// With TRAILINGBLANK the text reaches the last cell of the highlighted title: "File " covers PLACE
// + 1 to PLACE + 5, where " File " ends too.
void WRITEBARTEXTS(bool TRAILINGBLANK) {
  for (int16_t n = 1; n <= 5; ++n) {
    std::string text(BAR[n].TEXT);
    if (TRAILINGBLANK) text += ' ';
    FIRSTONE(BAR[n].PLACE + 1, 1, text, 1);
  }
}

// Draws pull-down n over the plain bar of slot 10.
void DRAWPREVIEW(int16_t n) {
  const PULLDOWN& p = PULLDOWNS[size_t(n)];
  // Starting from the plain bar wipes the previous highlight and pull-down, so slot 10 must be
  // filled before this runs.
  SHOWSCREEN(SLOTDESKTOP);
  SHOWCOLOR(COLORBARSELECT);
  POSWRITE(BAR[n].PLACE, 1, BAR[n].TITLE);
  SHOWCOLOR(COLORPULLFRAME);
  FRAME(p.LEFT, p.TOP, p.RIGHT, p.BOTTOM);
  if (n == SLOTSCREENS) {
    for (int row = p.TOP; row <= p.BOTTOM; ++row) POSWRITE(p.LEFT - 1, row, " ");
  }
  for (int k = 1; k <= p.COUNT; ++k) {
    const int row = k + 2;
    const std::string_view text = p.ITEMS[size_t(k - 1)].PREVIEWTEXT();
    if (LINE[n] == k) {
      SHOWCOLOR(COLORPULLSELECT);
      POSWRITE(p.X - 1, row, " ");
      WRITE(text);
    } else {
      SHOWCOLOR(COLORPULLTEXT);
      POSWRITE(p.X - 1, row, " ");
      FIRSTONE(p.X, row, text, 0);
    }
    // Options 1-4 show their setting in the colour their line ended with.
    if (n == SLOTOPTIONS && k <= OPTIONSETTINGS) WRITE(ONOFF(*OPTIONSETTING(int16_t(k))));
  }
  // No position is set here: the word goes on from where the loop's last line left the cursor. The
  // blanks are as wide as "SAVE ".
  if (n == SLOTEDIT) {
    SHOWCOLOR(COLORPULLTEXT);
    WRITE(FILEMODIFIED ? "SAVE " : "     ");
  }
}

void CALLPULLDOWN(int16_t n, uint8_t CHR) {
  switch (n) {
    case 1: FILEMENU(CHR); break;
    case 2: SCREENSMENU(CHR); break;
    case 3: EDITMENU(CHR); break;
    case 4: MENUMENU(CHR); break;
    case 5: OPTIONSMENU(CHR); break;
    default: break;
  }
}

// The range 65 to 122 runs from 'A' to 'z': both cases of the letters and the six characters
// between them.
bool OPENSPULLDOWN(uint8_t key) {
  return key == RETURNKEY || key == UP || key == DOWN || (key >= 65 && key <= 122);
}

// A mouse event at the bar as the key it stands for. At the bar the pull-down
// of the highlighted title is already shown: a click on a title moves there,
// which shows its pull-down; a click on a line of the pull-down shown chooses
// that line (LINE set, Enter); the wheel moves along the bar. NULL_ for
// anything else.
uint8_t BARCLICK() {
  MOUSEEVENT e;
  if (!MOUSEREAD(e)) return NULL_;
  if (e.KIND == MOUSEKIND::WHEELUP) return LEFT;
  if (e.KIND == MOUSEKIND::WHEELDOWN) return RIGHT;
  if (e.KIND != MOUSEKIND::PRESS || e.BUTTON != MOUSEBUTTON::LEFT) return NULL_;
  if (e.ROW == 1) {
    const int16_t place = PLACEATCOLUMN(e.COL);
    if (place == 0) return NULL_;
    PLACE = place;
    return NULL_;
  }
  const int16_t n = MENUOF(PLACE);
  const PULLDOWN& p = PULLDOWNS[size_t(n)];
  const int k = e.ROW - 2;
  if (k < 1 || k > p.COUNT || e.COL <= p.LEFT || e.COL >= p.RIGHT) return NULL_;
  LINE[n] = int16_t(k);
  return RETURNKEY;
}

}  // namespace

std::string_view TITLEOF(int16_t PLACE) { return BAR[MENUOF(PLACE)].TITLE; }

std::string_view TITLEOFMENU(int16_t MENUNO) {
  return MENUNO >= 1 && MENUNO <= 5 ? BAR[size_t(MENUNO)].TITLE : std::string_view();
}

int16_t MENUOF(int16_t PLACE) {
  for (int16_t n = 1; n <= 5; ++n) {
    if (BAR[n].PLACE == PLACE) return n;
  }
  return 0;
}

// The remainder wraps the end: menu 2 gives 2 % 5 + 1 = 3, menu 5 gives 1. An unknown position
// starts at File.
int16_t NEXTPLACE(int16_t PLACE) {
  const int16_t n = MENUOF(PLACE);
  return n == 0 ? BARPLACE::A : BAR[n % 5 + 1].PLACE;
}

int16_t PLACEATCOLUMN(int COL) {
  for (int16_t n = 1; n <= 5; ++n) {
    if (COL >= BAR[n].PLACE && COL < BAR[n].PLACE + int(BAR[n].TITLE.size())) return BAR[n].PLACE;
  }
  return 0;
}

// Adding 3 before the remainder steps back one without going negative: menu 1 gives 4 % 5 + 1 = 5,
// menu 2 gives 1.
int16_t PREVIOUSPLACE(int16_t PLACE) {
  const int16_t n = MENUOF(PLACE);
  return n == 0 ? BARPLACE::E : BAR[(n + 3) % 5 + 1].PLACE;
}

// ==== The bar's passes ====

void SEEWHERE(std::string_view INSTRING) {
  const int16_t n = MENUOFTITLE(INSTRING);
  if (n == 0) return;
  // A slot picture does not follow later changes of LINE or the settings; setting FIRSTS[n] is
  // what forces a new drawing.
  if (!FIRSTS[n]) {
    SHOWSCREEN(n);
    return;
  }
  // This must come before DRAWPREVIEW, which starts from the slot saved here. It is skipped until
  // NEWATTRIBS is false again.
  if (!NEWATTRIBS) {
    WRITEBARTEXTS(true);
    SAVESCREEN(SLOTDESKTOP);
    NEWATTRIBS = true;
  }
  DRAWPREVIEW(n);
  NORMAL();
  FIRSTS[n] = false;
  SAVESCREEN(n);
}

// The message drops one row for every half second without a key, and the row above is cleared.
// After row 25 the screen is cleared and the message starts again on row 2. The old display is not
// put back here.
uint8_t SUSPENSION() {
  LOWVIDEO();
  CLRSCR();
  int r = 1;
  bool pressed = false;
  do {
    ++r;
    GOTOXY(1, r - 1);
    CLREOL();
    CENTER(r, "Vornax is in suspension to prevent screen burn - press a key to continue");
    pressed = KEYWAIT(500);
    if (r == 25) {
      CLRSCR();
      r = 1;
    }
  } while (!pressed);
  const uint8_t key = GETKEY();
  HIGHVIDEO();
  return key;
}

void SIDEWAYS() {
  CURSOFF();
  uint8_t key = 0;
  do {
    PICKCOUNTRULE();
    WINDOW(1, 1, SCREENCOLS, SCREENROWS);
    GOTOXY(1, 1);
    NORMVIDEO();
    const int16_t n = MENUOF(PLACE);
    SEEWHERE(TITLEOF(PLACE));
    SAVESCREEN(n);
    if (FINCODE) {
      FIRSTS[1] = true;
      LINE[1] = 8;
      FINISHED = true;
      SEEWHERE(" File ");
      DELAY(200);
      key = RETURNKEY;
    } else {
      key = GETKEY();
    }
    if (key == MOUSECODE) key = BARCLICK();
    if (key == ALTQ) FINCODE = true;
    if (key == HOME) PLACE = BARPLACE::A;
    if (key == END_) PLACE = BARPLACE::E;
    if (key == ESC) EDITORFROMBAR();
    // The key that ended the suspension replaces Ctrl-S and goes on through the tests below, so F1
    // opens the help at once.
    if (key == CTRLS) key = SUSPENSION();
    if (key == F1) HELPTOPIC(0);
    if (key == CTRLV) {
      NORMAL();
      HIGHVIDEO();
      HELLO();
    }
    if (key == ALTF1) HELPONLINE(LINE[n], n);
    if (key == CTRLF1) HELPONLINE(n, 0);
    if (key == F10) STATSDISPLAY();
    if (key == RIGHT) PLACE = NEXTPLACE(PLACE);
    if (key == LEFT) PLACE = PREVIOUSPLACE(PLACE);
  } while (!OPENSPULLDOWN(key));
  // When quitting, the Enter made up above must not open a pull-down; VORNAXMAIN finds FINISHED
  // set instead.
  if (FINCODE) return;
  CALLPULLDOWN(MENUOF(PLACE), key);
  CURSON();
}

// ==== Start-up and the end ====

std::string STARTFILE;

void BOTTOMLINE() {
  std::string current;
  GETDIR(0, current);
  EDINT24RESULT();
  const char drive = current.empty() ? 'C' : char(std::toupper(static_cast<unsigned char>(current[0])));
  if (EDWIN) {
    SHOWCOLOR(COLOREDITFRAME);
    THINFRAME(1, 2, 80, 24);
    SHOWCOLOR(COLOREDITNAME);
    POSWRITE(2, 24, "NONAME.BAT");
    NORMAL();
    GOTOXY(2, 3);
  } else {
    GOTOXY(1, 2);
  }
  LOWVIDEO();
  WRITE("      Line 1    Col 1   Insert Indent     ");
  WRITE(drive);
  WRITE(":NONAME.BAT");
  GOTOXY(1, 25);
  constexpr LEGENDPAIR legend[] = {
      {"ESC", "-Cancel selection"}, {"  F10", "-Statistics"}, {"  F1, ALT-F1, CTRL-F1", "-Help"}};
  LEGEND(legend, COLORHIGHLIGHT, COLORPULLTEXT);
  CLREOL();
}

int VORNAXMAIN() {
  EDINT24ON();
  CLRSCR();
  GLOBALINITIALIZATION();
  int buttons = 0;
  MOUSERESET(buttons);
  GOTOXY(1, 1);
  SHOWCOLOR(COLORBARTEXT);
  CLREOL();
  WRITEBARTEXTS(false);
  NORMAL();
  LOWVIDEO();
  SAVESCREEN(SLOTSTART);
  SAVESCREEN(SLOTUNDER);
  HIGHVIDEO();
  // Saved before the banner and the bottom line are drawn, so this copy holds neither. SEEWHERE
  // replaces it if NEWATTRIBS is still false.
  SAVESCREEN(SLOTDESKTOP);
  HELLO();
  BOTTOMLINE();
  if (!STARTFILE.empty()) EDITORONFILE(STARTFILE);
  FINISHED = false;
  for (;;) {
    while (!FINISHED) SIDEWAYS();
    // When CLOSEDOWN fails, both flags have to be cleared: with FINCODE left on, the next SIDEWAYS
    // would set FINISHED again without reading a key.
    if (CLOSEDOWN()) return 0;
    // The text could not be saved: VORNAX goes on, the text kept.
    FINISHED = FINCODE = false;
    SHOWSCREEN(SLOTDESKTOP);
  }
}
