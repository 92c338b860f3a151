#include "shell/vxinit.h"

#include <algorithm>
#include <string>

#include "console/bios.h"
#include "console/crt.h"
#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/replacefile.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/pulldowns.h"
#include "shell/recordfile.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

namespace {

constexpr std::string_view DATANAME = "VORNAX.DTA";
constexpr std::string_view PICKNAME = "VORNAX.PCK";

// Layout of "VORNAX.PCK": ten screen files, their count, ten batch files,
// their count, end to end.
constexpr size_t RECENTAT = 0, RECENTSIZE = STRING80LEN + 1, PICKAT = 810, RECBATSAT = 812,
                 RECBATSSIZE = STRING255LEN + 1, RECBATSCOUNTAT = 3372, COUNTSIZE = 2;
static_assert(PICKAT == RECENTAT + PICKENTRIES * RECENTSIZE && RECBATSAT == PICKAT + COUNTSIZE &&
              RECBATSCOUNTAT == RECBATSAT + PICKENTRIES * RECBATSSIZE &&
              RECBATSCOUNTAT + COUNTSIZE == PICKRECSIZE);

// Layout of "VORNAX.DTA": the four settings, a byte each, then the fifteen
// colour entries (foreground and background, a word each); the rest zero.
constexpr size_t SETTINGSAT = 0, COLORSAT = SETTINGSAT + 4, COLORSIZE = 4;
static_assert(COLORSAT + COLORENTRIES * COLORSIZE <= DATARECORDSIZE);

constexpr COLORTYPE MONOCOLORS[16] = {
    {0, 0}, {8, 7}, {7, 7}, {8, 7}, {7, 7}, {9, 7}, {9, 7}, {7, 7},
    {8, 7}, {7, 7}, {7, 7}, {9, 7}, {8, 7}, {7, 7}, {9, 7}, {9, 7},
};
constexpr COLORTYPE COLOURCOLORS[16] = {
    {0, 0},  {14, 12}, {9, 8}, {11, 12}, {12, 9}, {10, 8}, {2, 8},  {12, 8},
    {8, 8},  {9, 8},   {10, 8}, {9, 8},  {12, 9}, {10, 8}, {12, 8}, {11, 9},
};

int16_t GETWORD(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
void PUTWORD(uint8_t* p, int16_t v) {
  p[0] = uint8_t(uint16_t(v) & 0xFF);
  p[1] = uint8_t(uint16_t(v) >> 8);
}

// A length-prefixed string of capacity CAP at p: only the length byte and the
// characters are written; the bytes past them keep what they held.
std::string GETSTRING(const uint8_t* p, size_t CAP) {
  const size_t len = std::min<size_t>(p[0], CAP);
  return std::string(reinterpret_cast<const char*>(p + 1), len);
}
void PUTSTRING(uint8_t* p, size_t CAP, std::string_view s) {
  const size_t len = std::min(s.size(), CAP);
  p[0] = uint8_t(len);
  std::copy_n(s.begin(), len, p + 1);
}

// Why the pick file that was there at the start could not be read (a read
// error, no permission), or "" when it was read, damaged, or missing. Such a
// file is never written over with the lists that were not read from it.
std::string gPickUnread;

// Reads one record of SIZE bytes from NAME into REC; false (REC untouched)
// when the file is missing, short or unreadable. UNREAD gets the reason of
// a read that failed (a file too short to hold the record is only damaged).
bool READRECORD(DOSFILE& F, std::string_view NAME, uint8_t* REC, uint16_t SIZE, std::string* UNREAD = nullptr) {
  if (!EXISTS(NAME)) return false;
  std::string buffer(SIZE, '\0');
  ASSIGN(F, NAME);
  RESET(F, SIZE);
  BLOCKREAD(F, buffer.data(), 1);
  CLOSE(F);
  if (const uint16_t CODE = EDINT24RESULT(); CODE != 0) {
    if (UNREAD && (CODE & 0xFF) != dos::IOREADPASTEND) *UNREAD = IOERRORTEXT(uint16_t(CODE & 0xFF));
    return false;
  }
  std::copy(buffer.begin(), buffer.end(), REC);
  return true;
}

// Says in a box HEAD, the reason (cut to fit) and TAIL, and waits for a key.
void FAILUREBOX(std::string_view HEAD, std::string_view REASON, std::string_view TAIL) {
  const size_t room = size_t(SCREENCOLS - 7) - HEAD.size() - TAIL.size();
  ANSWERBOX(5, 10, std::string(HEAD) + std::string(REASON.substr(0, room)) + std::string(TAIL));
}

// Whether a settings or pick file was written (CODE 0); otherwise says so
// with the reason and waits for a key. The old file is as it was.
bool WRITTEN(std::string_view NAME, uint16_t CODE) {
  if (CODE == 0) return true;
  FAILUREBOX(" Cannot write " + std::string(NAME) + ": ", IOERRORTEXT(uint16_t(CODE & 0xFF)),
             ", hit any key to continue. ");
  return false;
}

}  // namespace

// ==== Colours and records ====

void DEFAULTCOLORS(bool MONO) {
  for (int i = 1; i <= 15; ++i) COLORARRAY[i] = MONO ? MONOCOLORS[i] : COLOURCOLORS[i];
}

void ENCODESETTINGS(DATARECORDTYPE& REC) {
  REC[SETTINGSAT] = SAVEPICK;
  REC[SETTINGSAT + 1] = MAKEBACKUP;
  REC[SETTINGSAT + 2] = EDWIN;
  REC[SETTINGSAT + 3] = WARNSOUND;
  for (size_t i = 1; i <= COLORENTRIES; ++i) {
    PUTWORD(&REC[COLORSAT + COLORSIZE * (i - 1)], COLORARRAY[i].FORE);
    PUTWORD(&REC[COLORSAT + COLORSIZE * (i - 1) + 2], COLORARRAY[i].BACK);
  }
}

void DECODESETTINGS(const DATARECORDTYPE& REC) {
  SAVEPICK = REC[SETTINGSAT] != 0;
  MAKEBACKUP = REC[SETTINGSAT + 1] != 0;
  EDWIN = REC[SETTINGSAT + 2] != 0;
  WARNSOUND = REC[SETTINGSAT + 3] != 0;
  // Colour numbers run 0-17; a damaged file cannot put others in the table.
  for (size_t i = 1; i <= COLORENTRIES; ++i) {
    COLORARRAY[i].FORE = std::clamp<int16_t>(GETWORD(&REC[COLORSAT + COLORSIZE * (i - 1)]), 0, MAXCOLOR);
    COLORARRAY[i].BACK = std::clamp<int16_t>(GETWORD(&REC[COLORSAT + COLORSIZE * (i - 1) + 2]), 0, MAXCOLOR);
  }
}

// Only entries that fit their field whole are stored: a cut one would name
// another file, or none. A longer entry stays in memory for this run.
void ENCODEPICKS(PICKRECTYPE& REC) {
  int picks = 0;
  for (int i = 1; i <= std::clamp<int>(PICK, 0, PICKENTRIES); ++i) {
    if (RECENT[i].size() > STRING80LEN) continue;
    PUTSTRING(&REC[RECENTAT + RECENTSIZE * picks], STRING80LEN, RECENT[i]);
    ++picks;
  }
  PUTWORD(&REC[PICKAT], int16_t(picks));
  int bats = 0;
  for (int i = 1; i <= std::min<int>(RECBATSCOUNT, PICKENTRIES); ++i) {
    if (RECBATS[i].size() > STRING255LEN) continue;
    PUTSTRING(&REC[RECBATSAT + RECBATSSIZE * bats], STRING255LEN, RECBATS[i]);
    ++bats;
  }
  PUTWORD(&REC[RECBATSCOUNTAT], int16_t(bats));
}

void DECODEPICKS(const PICKRECTYPE& REC) {
  // Counts outside 0..10 cannot come from the program: they are clamped.
  PICK = std::clamp<int16_t>(GETWORD(&REC[PICKAT]), 0, PICKENTRIES);
  for (int i = 1; i <= PICK; ++i) RECENT[i] = GETSTRING(&REC[RECENTAT + RECENTSIZE * (i - 1)], STRING80LEN);
  RECBATSCOUNT = std::min<uint16_t>(uint16_t(GETWORD(&REC[RECBATSCOUNTAT])), PICKENTRIES);
  for (int i = 1; i <= RECBATSCOUNT; ++i) {
    RECBATS[i] = GETSTRING(&REC[RECBATSAT + RECBATSSIZE * (i - 1)], STRING255LEN);
  }
}

bool SAVESETTINGS() {
  ENCODESETTINGS(DTA);
  return WRITTEN(DATANAME, WRITERECORDFILE(DATANAME, DTA.data(), uint16_t(DTA.size())));
}

bool SAVEPICKFILE() {
  if (!gPickUnread.empty()) {
    FAILUREBOX(" " + std::string(PICKNAME) + " unread (", gPickUnread, "): kept as it was, hit any key. ");
    return false;
  }
  ENCODEPICKS(PICKREC);
  return WRITTEN(PICKNAME, WRITERECORDFILE(PICKNAME, PICKREC.data(), uint16_t(PICKREC.size())));
}

// ==== Pick lists ====

// ==== Start and end ====

void GLOBALINITIALIZATION() {
  NEWATTRIBS = FILEMODIFIED = CALLEDONCE = FINCODE = INITBINCALLED = false;
  BATFILE = "NONAME.BAT";
  for (int n = 1; n <= 5; ++n) {
    FIRSTS[n] = true;
    LINE[n] = 1;
  }
  for (auto& s : RECBATS) s.clear();
  for (auto& s : RECENT) s.clear();
  RECBATSCOUNT = 0;
  PICK = 0;
  INUSE = "NONAME.SCR";
  PLACE = BARPLACE::A;
  SAVEPICK = false;
  MAKEBACKUP = true;
  EDWIN = false;
  WARNSOUND = true;
  DEFAULTCOLORS(MONOCHROMEADAPTER());
  RECNUM = 0;
  EDITORSETUP();

  // VORNAX.DTA, VORNAX.PCK, VxMenu.dta and NONAME.BAT live in the current
  // directory: what stopped saves of them left there goes first.
  CLEARSTALETEMPS("");
  gPickUnread.clear();
  if (READRECORD(PICKFILE, "Vornax.PCK", PICKREC.data(), uint16_t(PICKREC.size()), &gPickUnread))
    DECODEPICKS(PICKREC);
  if (READRECORD(DATAFILE, DATANAME, DTA.data(), uint16_t(DTA.size()))) DECODESETTINGS(DTA);

  BATADDNO = int16_t(RECBATSCOUNT == 10 ? 1 : RECBATSCOUNT);
  PICKLINE[1] = PICKLINE[2] = 1;
  COLORLINE = 1;
}

bool CLOSEDOWN() {
  if (FILEMODIFIED && !EDITORCLOSEDOWN()) return false;
  if (SAVEPICK) {
    CURSOFF();
    SHOWCOLOR(COLORMSGFRAME);
    FRAME(29, 10, 51, 12);
    SHOWCOLOR(COLORMSGTEXT);
    CENTER(11, "Saving pick file.");
    SAVEPICKFILE();
  }
  SETCURSOR(12, 13);
  NORMAL();
  LOWVIDEO();
  CLRSCR();
  return true;
}

// ==== The Options pull-down ====

bool* OPTIONSETTING(int16_t K) {
  static bool* const SETTINGS[OPTIONSETTINGS] = {&EDWIN, &MAKEBACKUP, &SAVEPICK, &WARNSOUND};
  return SETTINGS[K - 1];
}

void OPTIONSMENU(uint8_t CHR) {
  FILLPULLDOWN(SLOTOPTIONS);
  for (int16_t k = 1; k <= OPTIONSETTINGS; ++k) WORDS[size_t(k)] += ONOFF(*OPTIONSETTING(k));
  const int16_t item = PULLDOWNMENU(SLOTOPTIONS, CHR);
  if (item >= 1 && item <= OPTIONSETTINGS) {
    bool& setting = *OPTIONSETTING(item);
    setting = !setting;
    SHOWCOLOR(COLORPULLSELECT);
    POSWRITE(64, 2 + item, ONOFF(setting));
    if (item <= 2) NORMAL();
    SAVESCREEN(SLOTOPTIONS);
  } else if (item == 5) {
    COLORSCREEN();
  } else if (item == 6) {
    SAVESETTINGS();
  }
}
