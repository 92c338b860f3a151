// The screen generator: the design loop, its command menu with the colour
// menus, the colour table and the statistics panel, and saving the design.
#include "screens/vxscrgen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/crt.h"
#include "console/mouse.h"
#include "console/shutdown.h"
#include "dos/dos.h"
#include "screens/scrnfiles.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxutil.h"

namespace {

constexpr std::array<std::string_view, 16> COLORNAMES = {
    "Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "LightGray",
    "DarkGray", "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White"};

// Cell codes of the six box keys, single style then double style.
struct BOXSHAPE {
  char KEY;
  uint8_t SINGLELINE;
  uint8_t DOUBLELINE;
};
constexpr std::array<BOXSHAPE, 6> BOXSHAPES = {{{'W', 0xDA, 0xC9},
                                                {'E', 0xBF, 0xBB},
                                                {'S', 0xC0, 0xC8},
                                                {'D', 0xD9, 0xBC},
                                                {'R', 0xC4, 0xCD},
                                                {'F', 0xB3, 0xBA}}};

constexpr uint8_t CTRLY = 25, CTRLT = 20;

// How many rescue names there are (RSC, RS1 ... RS9, R10 ... R99).
constexpr int RESCUENAMES = 100;

// The generator's state for one call of EDITSCREEN.
struct DESIGN {
  int16_t NUM;
  int16_t XPOS = 1;
  int16_t YPOS = 1;
  int16_t FGCOLOR = 15;
  int16_t BGCOLOR = 0;
  bool BOXDRAW = false;
  bool SINGLE = true;
  bool FINISHED = false;
  // The design as last saved, or as shown at the start: a design unlike it
  // has changes that quitting asks about.
  SCREENREC SAVED{};
  // The command menu is open: slot 6 holds the design, not the display.
  bool MENUOPEN = false;
};

// The design of the generator that runs, for the rescue, and the hook that
// was set before it.
DESIGN* gActive = nullptr;
void (*gOuterHook)() = nullptr;

SCREENREC DISPLAYED() noexcept {
  SCREENREC r;
  std::copy(DISPLAYMEMORY(), DISPLAYMEMORY() + r.size(), r.begin());
  return r;
}

// The design as it stands, wherever it is kept now.
SCREENREC CURRENTDESIGN(const DESIGN& D) noexcept { return D.MENUOPEN ? SCREEN[SLOTWORK] : DISPLAYED(); }

// Ended from outside: a design with changes goes to a rescue screen file of
// a new name beside the file in use (created exclusively, so never over a
// file), record 0 the file's template, record 1 the design; then the hook
// that was there before runs (the editor's rescue).
void RESCUEDESIGN() noexcept {
  if (gActive) {
    const SCREENREC design = CURRENTDESIGN(*gActive);
    if (design != gActive->SAVED) {
      SCREENREC model = design;
      std::string name, saved;
      if (ENTERFILEDIRECTORY(INUSE, name, saved)) {
        DOSFILE in;
        ASSIGN(in, name);
        RESET(in, 1);
        uint16_t done = 0;
        if (IORESULT() == 0) {
          BLOCKREAD(in, model.data(), uint16_t(model.size()), &done);
          CLOSE(in);
        }
        if (IORESULT() != 0 || done != model.size()) model = design;
        DOSFILE out;
        ASSIGN(out, RESCUESCREENNAME(name));
        CREATENEW(out, 1, name);
        if (IORESULT() == 0) {
          BLOCKWRITE(out, model.data(), uint16_t(model.size()));
          BLOCKWRITE(out, design.data(), uint16_t(design.size()));
          CLOSE(out);
        }
        IORESULT();
      }
      LEAVEFILEDIRECTORY(saved);
    }
  }
  if (gOuterHook) gOuterHook();
}

// "Screen not saved, save it? (Y/N)" in a box: 'Y', 'N' or ESC.
uint8_t ASKTOSAVE() {
  constexpr std::string_view QUESTION = "Screen not saved, save it? (Y/N)";
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(20, 10, 24 + int(QUESTION.size()), 12);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(22, 11, QUESTION);
  for (;;) {
    uint8_t k = GETKEY();
    if (k >= 'a' && k <= 'z') k = uint8_t(k - 'a' + 'A');
    if (k == 'Y' || k == 'N' || k == ESC) return k;
  }
}

// Characters go straight into their cell: a character in column 80 of row 25
// does not scroll the design away, and control codes are stored as glyphs.
void PUTCELL(int X, int Y, uint8_t CH) noexcept {
  uint8_t* cell = DISPLAYMEMORY() + ((Y - 1) * SCREENCOLS + (X - 1)) * 2;
  cell[0] = CH;
  cell[1] = TEXTATTR;
}

void CLEARCELLS(int FROMX, int Y) noexcept {
  for (int x = FROMX; x <= SCREENCOLS; ++x) PUTCELL(x, Y, ' ');
}

void WRAP(DESIGN& D) noexcept {
  if (D.XPOS > SCREENCOLS) D.XPOS = 1;
  if (D.XPOS < 1) D.XPOS = SCREENCOLS;
  if (D.YPOS > SCREENROWS) D.YPOS = 1;
  if (D.YPOS < 1) D.YPOS = SCREENROWS;
}

const BOXSHAPE* BOXSHAPEOF(uint8_t CH) noexcept {
  const uint8_t upper = (CH >= 'a' && CH <= 'z') ? uint8_t(CH - 32) : CH;
  for (const BOXSHAPE& b : BOXSHAPES) {
    if (uint8_t(b.KEY) == upper) return &b;
  }
  return nullptr;
}

// The record number the statistics show for the design.
int16_t SCREENNUMBEROF(int16_t NUM) {
  if (NUM == TEMPLATENUM) return 0;
  if (NUM != 0) return NUM;
  std::string name, saved;
  int16_t count = 0;
  if (ENTERFILEDIRECTORY(INUSE, name, saved)) count = GETRECORDS(name);
  LEAVEFILEDIRECTORY(saved);
  return int16_t(count + 1);
}

void COLORTABLE() {
  SHOWCOLOR(COLORPICKFRAME);
  FRAME(40, 1, 59, 18);
  SHOWCOLOR(COLORPICKTEXT);
  for (int16_t c = 0; c < 16; ++c) {
    std::string line = GETCOLOR(c);
    line.resize(13, ' ');
    POSWRITE(42, 2 + c, line + "= " + std::to_string(c));
  }
}

void STATISTICS(const DESIGN& D) {
  SHOWCOLOR(COLORPICKFRAME);
  FRAME(1, 15, 60, 24);
  SHOWCOLOR(COLORPICKTEXT);
  INUSE = FULLNAMEOF(INUSE);
  POSWRITE(3, 16, "File " + SHOWABLENAME(INUSE));
  POSWRITE(3, 17, "Screen no. " + std::to_string(SCREENNUMBEROF(D.NUM)));
  POSWRITE(3, 18, std::string("Box drawing ") + (D.BOXDRAW ? "ON" : "OFF"));
  POSWRITE(3, 19, std::string("Box characters ") + (D.SINGLE ? "SINGLE" : "DOUBLE"));
  POSWRITE(3, 20, "Foreground " + GETCOLOR(D.FGCOLOR));
  POSWRITE(3, 21, "Background " + GETCOLOR(D.BGCOLOR));
  POSWRITE(3, 22, "X-Axis " + std::to_string(D.XPOS));
  POSWRITE(3, 23, "Y-Axis " + std::to_string(D.YPOS));
}

void FILLCOMMANDS() {
  WORDS[1] = " Change foreground color ";
  WORDS[2] = " Change background color ";
  WORDS[3] = " Display color table     ";
  WORDS[4] = " Load the template       ";
  WORDS[5] = " Save this screen        ";
  WORDS[6] = " Abandon this screen     ";
  WORDS[7] = " Toggle box mode         ";
  WORDS[8] = " Toggle box style        ";
  WORDS[9] = " Display Statistics      ";
  WORDS[10] = " Quit screen generator   ";
}

// Record 0 of the file in use becomes the design. A file without a template
// (or one that cannot be read) keeps the design as it was.
void LOADTEMPLATE() {
  std::string name, saved;
  bool read = false;
  if (ENTERFILEDIRECTORY(INUSE, name, saved)) {
    READSCREEN(0, name);
    read = EDINT24RESULT() == 0;
  }
  LEAVEFILEDIRECTORY(saved);
  if (read) SAVESCREEN(SLOTWORK);
  else SHOWSCREEN(SLOTWORK);
}

void COMMANDMENU(DESIGN& D) {
  const int16_t MENULINE = 1;
  SAVESCREEN(SLOTWORK);
  D.MENUOPEN = true;
  SHOWCOLOR(COLORPICKFRAME);
  FRAME(1, 1, 27, 12);
  int16_t CHOICE = 0;
  do {
    FILLCOMMANDS();
    CHOICE = int16_t(MENU(2, 2, WORDS, 10, MENULINE));
    switch (CHOICE) {
      case 1:
      case 2: {
        const int16_t k = COLORMENU();
        if (k >= 1 && k <= 16) (CHOICE == 1 ? D.FGCOLOR : D.BGCOLOR) = int16_t(k - 1);
        break;
      }
      case 3: COLORTABLE(); break;
      case 4:
        LOADTEMPLATE();
        CHOICE = MENUESCAPED;
        break;
      case 6:
        NORMAL();
        CLRSCR();
        SAVESCREEN(SLOTWORK);
        break;
      case 7:
        D.BOXDRAW = !D.BOXDRAW;
        --D.XPOS;
        WRAP(D);
        break;
      case 8: D.SINGLE = !D.SINGLE; break;
      case 9: STATISTICS(D); break;
      case 10: {
        CHOICE = MENUESCAPED;
        if (SCREEN[SLOTWORK] == D.SAVED) {
          D.FINISHED = true;
          break;
        }
        // Changes are not thrown away unasked: Y saves them as "Save this
        // screen" does (a failed save stays in the generator), Esc goes back
        // to the design.
        const uint8_t answer = ASKTOSAVE();
        SHOWSCREEN(SLOTWORK);
        if (answer == 'Y') {
          if (SAVEGENERATORSSCREEN(D.NUM)) D.SAVED = SCREEN[SLOTWORK];
          D.FINISHED = D.SAVED == SCREEN[SLOTWORK];
        } else {
          D.FINISHED = answer == 'N';
        }
        break;
      }
      default: break;
    }
  } while (CHOICE != MENUESCAPED && CHOICE != 5);
  SHOWSCREEN(SLOTWORK);
  D.MENUOPEN = false;
  if (CHOICE == 5 && SAVEGENERATORSSCREEN(D.NUM)) D.SAVED = DISPLAYED();
}

// One key of the design loop, the colours already set.
void ACT(DESIGN& D, uint8_t CH) {
  if (D.BOXDRAW) {
    if (const BOXSHAPE* b = BOXSHAPEOF(CH)) PUTCELL(D.XPOS, D.YPOS, D.SINGLE ? b->SINGLELINE : b->DOUBLELINE);
  }
  switch (CH) {
    case HOME: D.XPOS = 1; break;
    case END_: D.XPOS = SCREENCOLS; break;
    case UP: --D.YPOS; --D.XPOS; break;
    case DOWN: ++D.YPOS; --D.XPOS; break;
    case PGUP: D.YPOS = 1; break;
    case PGDOWN: D.YPOS = SCREENROWS; break;
    case BS: --D.XPOS; break;
    case CTRLY: CLEARCELLS(1, D.YPOS); break;
    case CTRLT: CLEARCELLS(D.XPOS, D.YPOS); break;
    case LEFT: --D.XPOS; break;
    case RIGHT: ++D.XPOS; break;
    // Del moves left and writes nothing, as Backspace does.
    case DEL: --D.XPOS; break;
    case RETURNKEY: ++D.YPOS; D.XPOS = 1; break;
    case TAB: D.XPOS = int16_t(D.XPOS + 8); break;
    case F10: COMMANDMENU(D); break;
    default:
      if (!D.BOXDRAW) PUTCELL(D.XPOS, D.YPOS, CH);
      ++D.XPOS;
      break;
  }
  WRAP(D);
}

}  // namespace

std::string GETCOLOR(int16_t INNUM) {
  if (INNUM < 0 || INNUM >= int16_t(COLORNAMES.size())) return {};
  return std::string(COLORNAMES[size_t(INNUM)]);
}

int16_t COLORMENU() {
  for (int16_t c = 0; c < 16; ++c) {
    std::string item = " " + GETCOLOR(c);
    item.resize(14, ' ');
    WORDS[size_t(c + 1)] = item;
  }
  SHOWCOLOR(COLORPICKFRAME);
  FRAME(40, 1, 42 + int(WORDS[1].size()), 18);
  SHOWCOLOR(COLORPICKTEXT);
  return int16_t(MENU(41, 2, WORDS, 16, 1));
}

void EDITSCREEN(int16_t NUM) {
  DESIGN D{NUM};
  D.SAVED = DISPLAYED();
  // The rescue stands in front of the hook there was while the generator
  // runs, however it ends.
  struct RESCUE {
    explicit RESCUE(DESIGN& D) {
      gActive = &D;
      gOuterHook = SHUTDOWNHOOK();
      SETSHUTDOWNHOOK(RESCUEDESIGN);
    }
    ~RESCUE() {
      SETSHUTDOWNHOOK(gOuterHook);
      gActive = nullptr;
    }
    RESCUE(const RESCUE&) = delete;
    RESCUE& operator=(const RESCUE&) = delete;
  } rescue(D);
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  while (!D.FINISHED) {
    SETCURSOR(12, 13);
    GOTOXY(D.XPOS, D.YPOS);
    const uint8_t CH = GETKEY();
    if (CH == MOUSECODE && MOUSEKEYREAD()) {
      // A click puts the cursor on the cell clicked.
      MOUSEEVENT e;
      if (MOUSEREAD(e) && e.KIND == MOUSEKIND::PRESS && e.BUTTON == MOUSEBUTTON::LEFT) {
        D.XPOS = e.COL;
        D.YPOS = e.ROW;
      }
      continue;
    }
    TEXTCOLOR(D.FGCOLOR);
    TEXTBACKGROUND(D.BGCOLOR);
    ACT(D, CH);
  }
}

bool SAVEGENERATORSSCREEN(int16_t& NUM) {
  std::string name, saved;
  bool written = false;
  bool full = false;
  uint16_t failure = 0;
  if (ENTERFILEDIRECTORY(INUSE, name, saved)) {
    int16_t record = NUM;
    if (NUM == 0) {
      const int16_t count = GETRECORDS(name);
      full = count >= MAXSCREENS;
      record = int16_t(count + 1);
    } else if (NUM == TEMPLATENUM) {
      record = 0;
    }
    if (!full) {
      failure = RECORDSCREEN(record, name);
      written = failure == 0;
      if (written) NUM = record == 0 ? TEMPLATENUM : record;
    }
  }
  LEAVEFILEDIRECTORY(saved);
  if (written) return true;
  if (full) {
    ANSWERBOX(10, 10, FILEFULLTEXT);
  } else if (failure != 0 && failure != 2 && failure != 3) {
    // The file is there but the record could not be written.
    NOTSAVED(failure);
  } else {
    MSG(10, 10, 5);
    WARNING();
    CURSOFF();
    GETKEY();
  }
  SHOWSCREEN(SLOTWORK);
  return false;
}

std::string RESCUESCREENNAME(std::string_view IN) {
  const size_t cut = IN.find_last_of(".\\:");
  const std::string stem(cut != std::string_view::npos && IN[cut] == '.' ? IN.substr(0, cut) : IN);
  for (int k = 0; k < RESCUENAMES; ++k) {
    const std::string ext = k == 0 ? "RSC" : k < 10 ? "RS" + std::to_string(k) : "R" + std::to_string(k);
    const std::string name = stem + "." + ext;
    if (!EXISTS(name)) return name;
  }
  return stem + ".RSC";
}
