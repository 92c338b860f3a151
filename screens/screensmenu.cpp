// The Screens pull-down: add, edit, delete, view all and copy screens of the
// screen file in use, each in the file's own directory.
#include "screens/screensmenu.h"

#include <charconv>

#include "console/crt.h"
#include "console/readln.h"
#include "screens/scrnfiles.h"
#include "screens/vxscrgen.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/pulldowns.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

namespace {

// The screen number that leaves a prompt without a word.
constexpr int16_t LEAVENUMBER = 100;

bool NOFILEINUSE() { return INUSE.empty() || INUSE == "NONAME.SCR"; }

// Items 1-3 ask for a file when none is in use; false when the user gave up.
bool FILECHOSEN(int TOPROW) {
  if (NOFILEINUSE()) LOADFILE(9, TOPROW, 69, TOPROW + 2, 2);
  return !INUSE.empty();
}

// The file in use's directory could not be entered: nothing is read or
// written under its bare name somewhere else.
void MISSINGDIRECTORY(int X, int Y) {
  MSG(X, Y, 5);
  WARNING();
  CURSOFF();
  GETKEY();
}

void ADDSCREEN() {
  if (!FILECHOSEN(4)) return;
  std::string name, saved;
  if (!ENTERFILEDIRECTORY(INUSE, name, saved)) return MISSINGDIRECTORY(21, 10);
  const int16_t count = GETRECORDS(name);
  LEAVEFILEDIRECTORY(saved);
  if (count >= MAXSCREENS) {
    ANSWERBOX(10, 10, FILEFULLTEXT);
    return;
  }
  MSG(21, 10, 6);
  DELAY(700);
  CLRSCR();
  EDITSCREEN(0);
}

struct NUMBERPROMPT {
  int TOP;          // the frame's top row; the entry is on the row below
  uint8_t ENTRYATTR;
};

// Draws the number prompt and reads the number; false when the entry was not
// a whole number or Esc was pressed (ESCAPED).
bool ASKNUMBER(const NUMBERPROMPT& P, int16_t& n, bool& ESCAPED) {
  SHOWCOLOR(COLORPOPUPFRAME);
  FRAME(9, P.TOP, 35, P.TOP + 2);
  SHOWCOLOR(COLORPOPUPTEXT);
  POSWRITE(10, P.TOP, " Number of screen ");
  GOTOXY(11, P.TOP + 1);
  CURSON();
  TEXTATTR = P.ENTRYATTR;
  return READLNINTEGER(n, &ESCAPED);
}

// Asks for a screen number of the file in use (in its directory, whose bare
// name comes back in NAME) until it is valid (true), or Esc or 100 (false):
// 100 leaves only when it is not a screen of the file.
bool VALIDNUMBER(const NUMBERPROMPT& P, const std::string& NAME, int16_t& n) {
  SAVESCREEN(SLOTWORK);
  for (;;) {
    RECNUM = GETRECORDS(NAME);
    bool escaped = false;
    const bool number = ASKNUMBER(P, n, escaped);
    if (escaped) return false;
    if (number && n >= 0 && n <= RECNUM) return true;
    if (number && n == LEAVENUMBER) return false;
    MSG(10, P.TOP + 2, 7);
    WARNING();
    GETKEY();
    SHOWSCREEN(SLOTWORK);
  }
}

void EDITEXISTING() {
  if (!FILECHOSEN(5)) return;
  std::string name, saved;
  if (!ENTERFILEDIRECTORY(INUSE, name, saved)) return MISSINGDIRECTORY(10, 7);
  int16_t n = 0;
  const bool chosen = VALIDNUMBER({5, 0x0F}, name, n);
  if (chosen) {
    MSG(20, 11, 6);
    DELAY(700);
    READSCREEN(n, name);
    EDINT24RESULT();
  }
  LEAVEFILEDIRECTORY(saved);
  if (chosen) EDITSCREEN(n == 0 ? TEMPLATENUM : n);
}

void DELETESCREEN() {
  if (!FILECHOSEN(6)) return;
  std::string name, saved;
  if (!ENTERFILEDIRECTORY(INUSE, name, saved)) return MISSINGDIRECTORY(10, 8);
  int16_t n = 0;
  if (VALIDNUMBER({6, 0x07}, name, n)) {
    MSG(21, 11, 8);
    DELAY(700);
    READSCREEN(n, name);
    EDINT24RESULT();
    DELAY(300);
    MSG(30, 11, 9);
    if (ANSWEREDYES()) {
      CLRSCR();
      if (const uint16_t r = RECORDSCREEN(n, name); r != 0) NOTSAVED(r);
    }
  }
  LEAVEFILEDIRECTORY(saved);
}

void VIEWALL() {
  if (INUSE == "NONAME.SCR") {
    LOADFILE(9, 7, 69, 9, 2);
    if (INUSE.empty()) return;
  }
  std::string name, saved;
  RECNUM = ENTERFILEDIRECTORY(INUSE, name, saved) ? GETRECORDS(name) : 0;
  if (RECNUM > 0) {
    for (int16_t r = 0; r <= RECNUM; ++r) {
      READSCREEN(r, name);
      EDINT24RESULT();
      INVERSE();
      HIGHVIDEO();
      POSWRITE(1, 25, r == 0 ? std::string(" Template ") : " Screen no " + std::to_string(r) + " ");
      NORMAL();
      if (GETKEY() == ESC) break;
    }
  } else {
    MSG(3, 7, 17);
    WARNING();
    CURSOFF();
    GETKEY();
  }
  LEAVEFILEDIRECTORY(saved);
}

// A number as the copy prompt converts it: a text that is not a whole number
// gives 0.
int16_t NUMBEROF(std::string_view TEXT) {
  while (!TEXT.empty() && TEXT.front() == ' ') TEXT.remove_prefix(1);
  int16_t value = 0;
  const auto [ptr, ec] = std::from_chars(TEXT.data(), TEXT.data() + TEXT.size(), value);
  return (ec == std::errc() && ptr == TEXT.data() + TEXT.size()) ? value : 0;
}

void SPLITFILE(const std::string& PATH, std::string& DIR, std::string& NAME) {
  SEP(PATH, DIR, NAME);
  if (!DIR.empty() && DIR.back() == ':') DIR += '\\';
}

// Changes into DIR with LOGDRIVE's message at (X, Y); a name without a
// directory is taken from the directory Copy started in.
bool ENTERCOPYDIRECTORY(int X, int Y, const std::string& DIR, const std::string& START) {
  int16_t choice = 0;
  LOGDRIVE(X, Y, DIR.empty() ? START : DIR, choice);
  return choice == 0;
}

// One attempt of Copy; true when Copy ends, false to ask again from the source.
bool COPYATTEMPT(std::string& SOURCE, std::string& DESTINATION, std::string& NUMBER,
                 const std::string& START) {
  SHOWSCREEN(SLOTCOPY);
  int16_t confirmed = 0;
  POPUP(" Source file ", 9, 8, 60, 10, confirmed, SOURCE, PATHLENGTH);
  if (confirmed == 0) return true;
  POPUP(" Destination file ", 10, 10, 61, 12, confirmed, DESTINATION, PATHLENGTH);
  if (confirmed == 0) return true;
  std::string sdir, sname, ddir, dname;
  SPLITFILE(SOURCE, sdir, sname);
  SPLITFILE(DESTINATION, ddir, dname);
  if (!ENTERCOPYDIRECTORY(10, 10, sdir, START)) return true;
  if (!EXISTS(sname)) {
    MSG(13, 12, 1);
    WARNING();
    CURSOFF();
    return GETKEY() == ESC;
  }
  POPUP(" Number of Screen ", 9, 9, 60, 11, confirmed, NUMBER);
  if (confirmed == 0) return true;
  const int16_t n = NUMBEROF(NUMBER);
  const int16_t count = GETRECORDS(sname);
  if (n >= 0 && n <= count) {
    READSCREEN(n, sname);
    EDINT24RESULT();
    if (!ENTERCOPYDIRECTORY(10, 12, ddir, START)) return true;
    if (EXISTS(dname)) {
      const int16_t last = GETRECORDS(dname);
      if (last >= MAXSCREENS) {
        ANSWERBOX(10, 10, FILEFULLTEXT);
        return true;
      }
      if (const uint16_t r = RECORDSCREEN(int16_t(last + 1), dname); r != 0) NOTSAVED(r);
      return true;
    }
    MSG(9, 10, 1);
    WARNING();
    CURSOFF();
    return GETKEY() == ESC;
  }
  if (n == LEAVENUMBER) return true;
  MSG(12, 14, 7);
  WARNING();
  return GETKEY() == ESC;
}

void COPYSCREEN() {
  SAVESCREEN(SLOTCOPY);
  std::string start;
  GETDIR(0, start);
  EDINT24RESULT();
  std::string source, destination, number;
  for (;;) {
    const bool done = COPYATTEMPT(source, destination, number, start);
    LEAVEFILEDIRECTORY(start);
    if (done) return;
  }
}

}  // namespace

void SCREENSMENU(uint8_t CHR) {
  FILLPULLDOWN(SLOTSCREENS);
  switch (PULLDOWNMENU(SLOTSCREENS, CHR)) {
    case 1: ADDSCREEN(); break;
    case 2: EDITEXISTING(); break;
    case 3: DELETESCREEN(); break;
    case 4: VIEWALL(); break;
    case 5: COPYSCREEN(); break;
    default: break;
  }
}
