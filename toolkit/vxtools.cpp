#include "toolkit/vxtools.h"

#include <algorithm>

#include "console/crt.h"
#include "console/mouse.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxutil.h"

// ==== String entry and prompts ====

namespace {

// A key of the line editor: a typed character (any CP437 code, 80h-FFh
// included) or an extended key as its scan code + 128, told apart.
struct FIELDKEY {
  uint8_t CODE;
  bool TYPED;
};

// What is left of a paste into a field, typed before the next key.
std::string gPasted;

FIELDKEY READFIELDKEY() {
  for (;;) {
    if (!gPasted.empty()) {
      const uint8_t ch = uint8_t(gPasted.front());
      gPasted.erase(0, 1);
      return {ch, true};
    }
    const uint8_t ch = uint8_t(READKEY());
    if (ch != 0) return {ch, true};
    const uint8_t scan = uint8_t(READKEY());
    // A paste is text of one line, never Enter or Esc.
    if (scan == (KEYPASTESTART >> 8)) {
      gPasted = PASTEDLINE(READPASTE());
      continue;
    }
    if (scan >= 1 && scan <= 127) return {uint8_t(scan + 128), false};
  }
}

}  // namespace

bool EDITSTRING(std::string& S, std::string_view LEGAL, uint16_t MAXLENGTH, int X, int Y,
                uint16_t LONGEST) {
  // A field for a text longer than itself scrolls sideways; otherwise the
  // text is as long as the field.
  const bool scrolls = LONGEST > MAXLENGTH && MAXLENGTH > 0;
  const size_t longest = scrolls ? LONGEST : MAXLENGTH;
  bool insertMode = true;
  SETCURSOR(5, 7);
  size_t p = 1;
  size_t first = 0;  // the first character shown when the field scrolls
  // The field's window has three spare rows, so that a text as wide as the
  // field wraps inside it instead of scrolling the screen.
  WINDOW(X + 1, Y, std::min(X + int(MAXLENGTH), SCREENCOLS), std::min(Y + 3, SCREENROWS));
  LOWVIDEO();
  FIELDKEY key{0, false};
  for (;;) {
    if (scrolls) {
      p = std::min(p, S.size() + 1);
      if (p - 1 < first) first = p - 1;
      if (p - 1 >= first + MAXLENGTH) first = p - MAXLENGTH;
    }
    GOTOXY(1, 1);
    WRITE(scrolls ? std::string_view(S).substr(std::min(first, S.size()), MAXLENGTH) : std::string_view(S));
    // A text exactly as wide as the field has wrapped the cursor to the
    // start of the row below, the prompt box's border: nothing is left to
    // clear there. Otherwise the rest of the row the text ended on is cleared.
    if (WHEREX() != 1 || WHEREY() == 1) CLREOL();
    GOTOXY(int(p - first), 1);
    // Past the field's end the cursor jumps home; a field of no width has no
    // end to jump from and would otherwise never read a key.
    if (!scrolls && p > MAXLENGTH && MAXLENGTH > 0) key = {HOME, false};
    else key = READFIELDKEY();
    const uint8_t k = key.CODE;
    if (!key.TYPED && k == HOME) {
      p = 1;
    } else if (!key.TYPED && k == END_) {
      p = S.size() + 1;
    } else if (!key.TYPED && k == INS_) {
      insertMode = !insertMode;
      if (insertMode) SETCURSOR(5, 7); else SETCURSOR(6, 6);
    } else if (!key.TYPED && k == LEFT) {
      if (p > 1) --p;
    } else if (!key.TYPED && k == RIGHT) {
      if (scrolls ? p <= S.size() : p < MAXLENGTH) ++p;
    } else if (key.TYPED && k == BS) {
      if (p > 1 && p - 2 < S.size()) S.erase(p - 2, 1);
      if (p > 1) --p;
    } else if (!key.TYPED && k == DEL) {
      if (p <= S.size()) S.erase(p - 1, 1);
    } else if ((key.TYPED && (k == RETURNKEY || k == ESC)) || (!key.TYPED && (k == UP || k == DOWN))) {
      break;
    } else if (key.TYPED && (LEGAL.empty() || LEGAL.find(char(k)) != std::string_view::npos) && k >= 32 &&
               k != 127 && S.size() < longest) {
      // Every character code page 437 has is taken, not only ASCII.
      if (p > S.size()) {
        S += char(k);
      } else if (insertMode) {
        S.insert(p - 1, 1, char(k));
      } else {
        S[p - 1] = char(k);
      }
      ++p;
    }
  }
  HIGHVIDEO();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  SETCURSOR(12, 13);
  return !(key.TYPED && key.CODE == ESC);
}

void POPUP(std::string_view PROMPT, int X1, int Y1, int X2, int Y2, int16_t& ESCCODE,
           std::string& RETURN, uint16_t LONGEST) {
  SHOWCOLOR(COLORPOPUPFRAME);
  FRAME(X1, Y1, X2, Y2);
  SHOWCOLOR(COLORPOPUPTEXT);
  POSWRITE(X1 + 1, Y1, PROMPT);
  ESCCODE = EDITSTRING(RETURN, "", uint16_t(std::max(0, X2 - X1 - 2)), X1 + 1, Y1 + 1, LONGEST) ? 1 : 0;
}

// ==== Pull-down menus ====

namespace {

// A pull-down line as it looks when not highlighted: a blank, the selection
// letter, then the rest of the text. Window-relative row.
void DRAWNORMALLINE(const CONVOLUTEDARRAY& ITEMS, int ROW) {
  SHOWCOLOR(COLORPULLTEXT);
  GOTOXY(1, ROW);
  WRITE(' ');
  FIRSTONE(2, ROW, std::string_view(ITEMS[ROW]).substr(std::min<size_t>(1, ITEMS[ROW].size())), 0);
}

void DRAWHIGHLIGHT(const CONVOLUTEDARRAY& ITEMS, int ROW) {
  SHOWCOLOR(COLORPULLSELECT);
  GOTOXY(1, ROW);
  WRITE(ITEMS[ROW]);
}

uint8_t UPCASE(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

// A mouse event in the pull-down whose LA lines start at (X, Y), as the key
// it stands for: a click on a line chooses it (CHOSEN set, Enter); a click on
// the bar's title of another pull-down goes there, and any other click back
// to the bar (TOBAR set); the wheel is Up and Down. NULL_ for the rest.
uint8_t PULLDOWNCLICK(int X, int Y, const CONVOLUTEDARRAY& ITEMS, int16_t LA, int16_t& CHOSEN, bool& TOBAR) {
  MOUSEEVENT e;
  if (!MOUSEREAD(e)) return NULL_;
  int line = CHOSEN;
  const uint8_t key = LISTMOUSEKEY(e, X, Y, ITEMS, LA, line);
  CHOSEN = int16_t(line);
  if (key != ESC) return key;
  if (e.ROW == 1) {
    if (const int16_t place = BARPLACEAT(e.COL); place != 0) PLACE = place;
  }
  TOBAR = true;
  return NULL_;
}

}  // namespace

int16_t GENMENU(int X, int Y, const CONVOLUTEDARRAY& ITEMS, uint8_t CHR, int16_t WHICH, int16_t LA) {
  LA = int16_t(std::clamp<int>(LA, 1, int(ITEMS.size()) - 1));
  int16_t& line = LINE[WHICH];
  if (line < 1 || line > LA) line = 1;
  int16_t previous = line;
  bool firstPass = true;
  uint8_t key = 0;
  bool toBar = false;
  WINDOW(X, Y, SCREENCOLS, SCREENROWS);
  for (;;) {
    PICKCOUNTRULE();
    if (firstPass) {
      SHOWSCREEN(WHICH);
      key = CHR;
      firstPass = false;
    } else {
      DRAWNORMALLINE(ITEMS, previous);
      DRAWHIGHLIGHT(ITEMS, line);
      key = GETKEY();
    }
    previous = line;
    if (key == MOUSECODE) {
      key = PULLDOWNCLICK(X, Y, ITEMS, LA, line, toBar);
      if (line != previous) {
        DRAWNORMALLINE(ITEMS, previous);
        DRAWHIGHLIGHT(ITEMS, line);
      }
    }

    int16_t match = 0;
    for (int16_t i = 1; i <= LA && match == 0; ++i) {
      if (ITEMS[i].size() > 1 && UPCASE(key) == uint8_t(ITEMS[i][1])) match = i;
    }
    if (match != 0) {
      line = match;
      DRAWNORMALLINE(ITEMS, previous);
      DRAWHIGHLIGHT(ITEMS, line);
      key = RETURNKEY;
    } else if (key == DOWN) {
      line = line >= LA ? 1 : int16_t(line + 1);
    } else if (key == UP) {
      line = line <= 1 ? LA : int16_t(line - 1);
    } else if (key == END_) {
      line = LA;
    } else if (key == HOME) {
      line = 1;
    } else if (key == ALTQ) {
      FINCODE = true;
      LINE[1] = 8;
    } else if (key == ESC) {
      WINDOW(1, 1, SCREENCOLS, SCREENROWS);
      EDITORFROMMENU();
      for (int n = 1; n <= 5; ++n) FIRSTS[n] = true;
      BARREDRAW();
      CALLEDONCE = true;
    } else if (key == CTRLV || key == F1 || key == F10 || key == ALTF1 || key == CTRLF1) {
      SAVESCREEN(WHICH);
      WINDOW(1, 1, SCREENCOLS, SCREENROWS);
      if (key == CTRLV) BANNER();
      else if (key == F1) HELPTOPIC(0);
      else if (key == F10) STATISTICS();
      else if (key == ALTF1) HELPONLINE(line, WHICH);
      else HELPONLINE(WHICH, 0);
      SHOWSCREEN(WHICH);
      WINDOW(X, Y, SCREENCOLS, SCREENROWS);
    }
    if (FINCODE) key = RIGHT;
    if (toBar || key == RETURNKEY || key == LEFT || key == RIGHT || key == ESC) break;
  }
  if (toBar) key = LEFT;  // back to the bar, PLACE as the click left it
  if (key == RIGHT) PLACE = BARNEIGHBOUR(PLACE, 1);
  if (key == LEFT && !toBar) PLACE = BARNEIGHBOUR(PLACE, -1);
  NORMAL();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  SAVESCREEN(WHICH);
  if (key == LEFT || key == RIGHT) return GENMENUMOVED;
  if (key == ESC) return GENMENUESCAPED;
  return line;
}

int PICKMENU(const std::array<std::string, 16>& LIST, int COUNT, int X, int Y, int LINE, int16_t WHICH) {
  constexpr int16_t PICKHELP = 7;
  // The frame's right side, X + width + 3, stays on the screen.
  const size_t widest = size_t(SCREENCOLS - X - 3);
  for (;;) {
    std::array<std::string, 16> shown;
    size_t width = 0;
    for (int i = 1; i <= COUNT; ++i) {
      shown[size_t(i)] = TRUENAME(LIST[size_t(i)]);
      width = std::max(width, shown[size_t(i)].size());
    }
    width = std::min(width, widest);
    for (int i = 1; i <= COUNT; ++i) {
      std::string entry = SHORTENED(shown[size_t(i)], width);
      entry.resize(width, ' ');
      WORDS[size_t(i)] = " " + entry + " ";
    }
    SHOWCOLOR(COLORPICKFRAME);
    FRAME(X, Y, X + int(width) + 3, Y + COUNT + 1);
    const int choice = MENU(X + 1, Y + 1, WORDS, COUNT, LINE);
    if (choice != MENUHELP) return choice;
    SAVESCREEN(WHICH);
    HELPTOPIC(PICKHELP);
    SHOWSCREEN(WHICH);
    FIRSTS[size_t(WHICH)] = true;
  }
}

// ==== The screen-file dialog ====

void LOGDRIVE(int X1, int Y1, std::string_view NEWPATH, int16_t& CHOICE) {
  CHOICE = 0;
  std::string path(NEWPATH);
  if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
  std::string previous;
  GETDIR(0, previous);
  EDINT24RESULT();
  CHDIR(path);
  if (EDINT24RESULT() == 0) return;
  CURSOFF();
  CHOICE = 1;
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(X1, Y1, X1 + 53, Y1 + 2);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(X1 + 1, Y1 + 1, " That path does not exist, hit any key to continue. ");
  WARNING();
  GETKEY();
  CHDIR(previous);
  EDINT24RESULT();
}

void LOADFILE(int X1, int Y1, int X2, int Y2, int16_t SCRN) {
  INUSE.clear();
  std::string answer;
  for (;;) {
    int16_t confirmed = 0;
    POPUP(" File to load ", X1, Y1, X2, Y2, confirmed, answer, PATHLENGTH);
    if (confirmed == 0) {
      SHOWSCREEN(SCRN);
      return;
    }
    std::string dir, name;
    SEP(answer, dir, name);
    bool bareDrive = false;
    if (!dir.empty() && dir.back() == ':') {
      dir += '\\';
      bareDrive = true;
    }
    std::string current;
    GETDIR(0, current);
    bool done = false;
    int16_t choice = 0;
    if (!dir.empty()) LOGDRIVE(X1 + 1, Y1 + 2, dir, choice);
    if (choice == 0) {
      if (!EXISTS(name)) {
        SHOWCOLOR(COLORMSGFRAME);
        FRAME(X1 + 1, Y1 + 2, X2 - 8, Y2 + 2);
        SHOWCOLOR(COLORMSGTEXT);
        POSWRITE(X1 + 2, Y1 + 3, " Cannot locate file.  Hit any key to continue. ");
        WARNING();
        CURSOFF();
        done = GETKEY() == ESC;
      } else {
        INUSE = bareDrive ? dir + name : JOINPATH(dir.empty() ? current : dir, name);
        RECNUM = GETRECORDS(name);
        ADDSCREENPICK(INUSE);
        done = true;
      }
    }
    CHDIR(current);
    EDINT24RESULT();
    SHOWSCREEN(SCRN);
    if (done) return;
  }
}
