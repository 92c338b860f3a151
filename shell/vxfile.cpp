#include "shell/vxfile.h"

#include <string>

#include "console/dos.h"
#include "shell/int24.h"
#include "shell/vxcolors.h"
#include "shell/vxvars.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

void FILEMENU(uint8_t CHR) {
  WORDS[1] = " Load       ";
  WORDS[2] = " Pick       ";
  WORDS[3] = " New file   ";
  WORDS[4] = " Write to   ";
  WORDS[5] = " Directory  ";
  WORDS[6] = " Change dir ";
  WORDS[7] = " Os shell   ";
  WORDS[8] = " Quit       ";
  switch (GENMENU(2, 3, WORDS, CHR, 1, 8)) {
    case 1: LOADFILE(3, 4, 60, 6, 1); break;
    case 8: FINISHED = true; break;
    default: break;
  }
}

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
  SHOWCOLOR(11);
  FRAME(X1, Y1, X1 + 53, Y1 + 2);
  SHOWCOLOR(10);
  POSWRITE(X1 + 1, Y1 + 1, " That path does not exist, hit any key to continue. ");
  WARNING();
  GETKEY();
  CHDIR(previous);
  EDINT24RESULT();
}
