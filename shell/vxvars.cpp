// The one instance of every shared global of VORNAX. Their start values are
// given by GLOBALINITIALIZATION; the ones here hold until it runs.
#include "shell/vxvars.h"

int16_t PLACE = A;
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
