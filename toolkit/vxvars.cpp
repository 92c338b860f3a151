// The one instance of every shared global of VORNAX, and the rules of the two
// pick lists. The start values are given by GLOBALINITIALIZATION; the ones
// here hold until it runs.
#include "toolkit/vxvars.h"

#include <algorithm>

int16_t PLACE = BARPLACE::A;
std::array<int16_t, 6> LINE = {0, 1, 1, 1, 1, 1};
std::array<bool, 6> FIRSTS = {false, true, true, true, true, true};
bool NEWATTRIBS = false;
bool FINISHED = false;
bool FINCODE = false;

STRING80 INUSE = "NONAME.SCR";
int16_t RECNUM = 0;

std::array<STRING80, 16> RECENT;
int16_t PICK = 0;
std::array<int16_t, 3> PICKLINE = {0, 1, 1};
std::array<std::string, 16> RECBATS;
uint16_t RECBATSCOUNT = 0;
int16_t BATADDNO = 0;

bool SAVEPICK = false;
bool MAKEBACKUP = true;
bool EDWIN = false;
bool WARNSOUND = true;
COLORARRAYTYPE COLORARRAY;
int16_t COLORLINE = 1;

STRING80 BATFILE = "NONAME.BAT";
bool FILEMODIFIED = false;
bool CALLEDONCE = false;
bool RUNEDITOR = false;
bool INITBINCALLED = false;

std::array<SCREENREC, 11> SCREEN;
SCREENREC SCRNS;
DOSFILE SCREENFILE;

DATARECORDTYPE DTA;
DOSFILE DATAFILE;
PICKRECTYPE PICKREC;
DOSFILE PICKFILE;

CONVOLUTEDARRAY WORDS;

// ==== Pick lists ====

void PICKCOUNTRULE() {
  if (PICK == 10) PICK = 1;
  if (RECBATSCOUNT == 10) RECBATSCOUNT = 1;
}

void ADDSCREENPICK(std::string_view PATH) {
  PICK = int16_t(std::min<int>(PICK + 1, int(RECENT.size()) - 1));
  RECENT[PICK] = std::string(PATH);
}

void ADDBATCHPICK(std::string_view NAME) {
  RECBATSCOUNT = uint16_t(std::min(RECBATSCOUNT + 1, PICKENTRIES));
  BATADDNO = int16_t(BATADDNO >= PICKENTRIES ? 1 : BATADDNO + 1);
  RECBATS[BATADDNO] = std::string(NAME);
}
