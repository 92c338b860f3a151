// The Edit pull-down: the eight items, the file dialog that five of them
// share, the pick list of batch files, and printing a batch file.
#include "editor/editmenu.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "console/crt.h"
#include "dos/dos.h"
#include "editor/editcheck.h"
#include "editor/vxedit.h"
#include "toolkit/dosshell.h"
#include "toolkit/pulldowns.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"
#include "toolkit/vxvars.h"

namespace {

// The Edit menu's additions keep up to 15 names in memory.
constexpr uint16_t EDITPICKS = 15;
// Printing: lines a page, characters a line, the margin before each line.
constexpr int PAGELINES = 58;
constexpr size_t PRINTWIDTH = 120;
constexpr std::string_view MARGIN = "        ";
constexpr std::string_view UNREADABLE = " Cannot read the file, hit any key to continue. ";

// ==== Directories and names ====

std::string UPPERCASE(std::string S) {
  for (char& c : S) c = char(std::toupper(uint8_t(c)));
  return S;
}

// ==== The file dialog of Load, Begin new, Delete, Run and Print ====

struct DIALOG {
  std::string_view TITLE;
  int Y;              // the prompt box from (22, Y) to (80, Y + 2)
  int LOGX, LOGY;     // where a directory that does not exist is reported
  int MSGX, MSGY;     // where message 1 reports a missing file (0: the item takes it)
};

// An answer: as typed, with the extension added; its directory and name;
// the directory that was current before.
struct ANSWER {
  std::string TEXT, DIR, NAME, HOME;
};

enum class NEXT { DONE, AGAIN };

// Asks for a file until the item's action is done or the user gives up. The
// action runs in the file's directory with whether the file is there; the
// directory before is current again afterwards and the pull-down is back.
void FILEDIALOG(const DIALOG& D, const std::function<NEXT(const ANSWER&, bool)>& ACTION) {
  std::string typed;
  for (;;) {
    int16_t confirmed = 0;
    POPUP(D.TITLE, 22, D.Y, SCREENCOLS, D.Y + 2, confirmed, typed, PATHLENGTH);
    if (confirmed == 0 || typed.empty()) {
      SHOWSCREEN(SLOTEDIT);
      return;
    }
    ANSWER A;
    A.TEXT = typed;
    GETEXTENSION(A.TEXT);
    SEP(A.TEXT, A.DIR, A.NAME);
    if (!A.DIR.empty() && A.DIR.back() == ':') A.DIR += '\\';
    A.HOME = CURRENTDIR();
    if (!A.DIR.empty()) {
      int16_t choice = 0;
      LOGDRIVE(D.LOGX, D.LOGY, A.DIR, choice);
      if (choice != 0) {
        SHOWSCREEN(SLOTEDIT);
        continue;
      }
    }
    NEXT next = NEXT::DONE;
    if (!A.NAME.empty()) {
      const bool there = EXISTS(A.NAME);
      if (!there && D.MSGX != 0) {
        MSG(D.MSGX, D.MSGY, 1);
        WARNING();
        CURSOFF();
        next = GETKEY() == ESC ? NEXT::DONE : NEXT::AGAIN;
      } else {
        next = ACTION(A, there);
      }
    }
    if (!A.DIR.empty()) RETURNTO(A.HOME);
    SHOWSCREEN(SLOTEDIT);
    if (next == NEXT::DONE) return;
  }
}

// The Edit menu's addition to the batch-file pick list: the count grows to
// at most 15 and the slot goes back to 1 after 15. A name without directory
// is stored with the current one; in upper case.
void ADDEDITPICK(const ANSWER& A) {
  RECBATSCOUNT = std::min<uint16_t>(RECBATSCOUNT + 1, EDITPICKS);
  BATADDNO = int16_t(BATADDNO >= int16_t(EDITPICKS) ? 1 : BATADDNO + 1);
  RECBATS[BATADDNO] = UPPERCASE(A.DIR.empty() ? JOINPATH(CURRENTDIR(), A.TEXT) : A.TEXT);
}

// A new editing job on the file of the answer, from its first character. A
// modified text is offered for saving first; when that save fails the job
// does not start, so the text stays.
void EDITANEWFILE(const ANSWER& A) {
  if (!A.DIR.empty()) RETURNTO(A.HOME);
  BATFILE = A.TEXT;
  if (FILEMODIFIED && !CHECKTOSAVEEDITORFILE()) return;
  INITBINCALLED = false;
  STARTEDITOR(CALLEDONCE ? 0 : 1);
  ADDEDITPICK(A);
}

// ==== The items ====

void LOADBATCH() {
  FILEDIALOG({" File to load ", 5, 23, 7, 23, 7}, [](const ANSWER& A, bool) {
    EDITANEWFILE(A);
    return NEXT::DONE;
  });
}

// Deletes the file of the answer through the interpreter. Its answer goes by
// on the terminal handed over without a pause, so a file that is still there
// afterwards (read-only, in a directory that may not change) is said in a box
// at (X, Y). True when the file is gone.
bool DELETED(const ANSWER& A, int X, int Y) {
  EXECSHRINK("Del " + QUOTED(A.NAME), "", false);
  if (!EXISTS(A.NAME)) return true;
  ANSWERBOX(X, Y, " Cannot delete the file, hit any key to continue. ");
  return false;
}

void BEGINNEW() {
  FILEDIALOG({" File to start ", 7, 23, 9, 0, 0}, [](const ANSWER& A, bool there) {
    if (there) {
      MSG(20, 9, 4);
      if (!ANSWEREDYES()) return NEXT::AGAIN;
      // Not deleted: the old text would be taken for the new, empty one.
      if (!DELETED(A, 20, 9)) return NEXT::DONE;
    }
    EDITANEWFILE(A);
    return NEXT::DONE;
  });
}

void DELETEBATCH() {
  FILEDIALOG({" File to delete ", 8, 23, 10, 22, 10}, [](const ANSWER& A, bool) {
    CURSOFF();
    MSG(23, 11, 10);
    DELAY(200);
    DELETED(A, 23, 11);
    return NEXT::DONE;
  });
}

void RUNBATCH() {
  FILEDIALOG({" Batch file to run ", 9, 23, 11, 22, 11}, [](const ANSWER& A, bool) {
    if (!RUNANYWAY(A.NAME, 12)) return NEXT::DONE;
    EXECONCLEARSCREEN(QUOTED(A.NAME), "", true);
    return NEXT::DONE;
  });
}

// The file on disk to the printer: eight blanks before each line (at most
// 120 characters of it), a label line emphasised (ESC E ... ESC F), a
// footer with the page number and the name after every 58 lines, a form
// feed at the end. Esc stops.
void PRINTFILE(const std::string& NAME) {
  SHOWSCREEN(SLOTEDIT);
  CURSOFF();
  MSG(19, 10, 11);
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  TEXTCOLOR(15);
  TEXTBACKGROUND(0);
  DOSFILE f;
  ASSIGN(f, NAME);
  RESETTEXT(f);
  if (IORESULT() != 0) {
    ANSWERBOX(19, 13, UNREADABLE);
    return;
  }
  DOSFILE& printer = LST();
  bool failed = IORESULT() != 0;
  int lines = 0;
  bool stopped = false, unreadable = false;
  // A read that fails part way is said as such, not taken for the end.
  while (!failed && !stopped) {
    const bool end = ATEOF(f);
    unreadable = IORESULT() != 0;
    if (unreadable || end) break;
    std::string line;
    READLN(f, line);
    unreadable = IORESULT() != 0;
    if (unreadable) break;
    if (line.size() > PRINTWIDTH) line.resize(PRINTWIDTH);
    const bool label = !line.empty() && line[0] == ':';
    std::string out = label ? "\x1B" "E" : "";
    out += std::string(MARGIN) + line + "\r\n";
    if (label) out += "\x1B" "F";
    if (++lines % PAGELINES == 0)
      out += "\r\n     Page " + std::to_string(lines / PAGELINES) + "      " + NAME + "\r\n\f";
    WRITETEXT(printer, out);
    failed = IORESULT() != 0;
    if (KEYPRESSED()) stopped = GETKEY() == ESC;
  }
  if (!failed && !stopped && !unreadable) {
    WRITETEXT(printer, "\f");
    failed = IORESULT() != 0;
  }
  CLOSE(f);
  IORESULT();
  CLOSE(printer);
  failed = IORESULT() != 0 || failed;
  if (unreadable) ANSWERBOX(19, 13, UNREADABLE);
  else if (failed) ANSWERBOX(19, 13, " Printer error, hit any key to continue. ");
}

void PRINTBATCH() {
  FILEDIALOG({" Batch file to print ", 10, 24, 12, 23, 12}, [](const ANSWER& A, bool) {
    PRINTFILE(A.NAME);
    return NEXT::DONE;
  });
}

void PICKBATCH() {
  if (RECBATSCOUNT == 0) {
    MSG(21, 6, 3);
    WARNING();
    GETKEY();
    return;
  }
  const int choice = PICKMENU(RECBATS, RECBATSCOUNT, 22, 6, PICKLINE[2], SLOTEDIT);
  if (choice >= 1 && choice <= RECBATSCOUNT) {
    BATFILE = RECBATS[choice];
    PICKLINE[2] = int16_t(choice);
  }
  // The cursor offset of the last job stays: INITBINCALLED is kept.
  if (choice != MENUESCAPED && (!FILEMODIFIED || CHECKTOSAVEEDITORFILE())) STARTEDITOR(CALLEDONCE ? 0 : 1);
  BARREDRAW();
}

void SAVEINEDITOR() {
  if (!FILEMODIFIED) return;
  // A failed or declined save has been reported; the text stays modified.
  if (!SAVEEDITORTEXT()) {
    SHOWSCREEN(SLOTEDIT);
    return;
  }
  SHOWCOLOR(COLORBARSELECT);
  POSWRITE(49, 10, "     ");
  SAVESCREEN(SLOTEDIT);
  FILEMODIFIED = false;
}

}  // namespace

void LOADBATCHFILE(std::string_view NAME) {
  ANSWER A;
  A.TEXT = NAME;
  GETEXTENSION(A.TEXT);
  SEP(A.TEXT, A.DIR, A.NAME);
  A.HOME = CURRENTDIR();
  EDITANEWFILE(A);
}

void EDITMENU(uint8_t CHR) {
  FILLPULLDOWN(SLOTEDIT);
  WORDS[8] += FILEMODIFIED ? "SAVE " : "     ";
  SHOWCOLOR(COLORPULLTEXT);
  switch (PULLDOWNMENU(SLOTEDIT, CHR)) {
    case 1: EDITFROMBAR(); break;
    case 2: LOADBATCH(); break;
    case 3: PICKBATCH(); break;
    case 4: BEGINNEW(); break;
    case 5: DELETEBATCH(); break;
    case 6: RUNBATCH(); break;
    case 7: PRINTBATCH(); break;
    case 8: SAVEINEDITOR(); break;
    default: break;
  }
}
