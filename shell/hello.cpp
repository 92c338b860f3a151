#include "shell/hello.h"

#include <string>

#include "console/crt.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/int24.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxutil.h"

namespace {

// The banner waits this long for a key.
constexpr unsigned BANNERMS = 3000;
// The room for the values of the statistics inside their frame (columns 16
// to 64): a longer path is shortened from the left.
constexpr size_t INUSEWIDTH = 31, DISKWIDTH = 41;

std::string EDGELINE(char LEFT, char FILL, char RIGHT) {
  return std::string(1, LEFT) + std::string(41, FILL) + std::string(1, RIGHT);
}

// Two characters, 39 of inner box and two more make 43, the width of EDGELINE, so CENTER puts the
// outer corners and sides in the same columns.
std::string INNERLINE(char LEFT, char FILL, char RIGHT) {
  return "\xB3 " + std::string(1, LEFT) + std::string(37, FILL) + std::string(1, RIGHT) + " \xB3";
}

// A size in bytes as whole units of 1024, at least three characters wide.
// Rounded by adding a half (a size is never negative), not by llround: that
// call alone made VORNAX map the maths library at every start.
std::string KILOBYTES(double BYTES) {
  std::string text = std::to_string(static_cast<long long>(BYTES / 1024.0 + 0.5));
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text + " K";
}

}  // namespace

void DRAWBANNER() {
  HIGHVIDEO();
  CENTER(6, EDGELINE('\xDA', '\xC4', '\xBF'));
  CENTER(7, INNERLINE('\xDA', '\xC4', '\xBF'));
  for (int row = 8; row <= 12; ++row) CENTER(row, INNERLINE('\xB3', ' ', '\xB3'));
  CENTER(13, INNERLINE('\xC0', '\xC4', '\xD9'));
  CENTER(17, EDGELINE('\xC0', '\xC4', '\xD9'));
  LOWVIDEO();
  CENTER(8, "V O R N A X   v. I");
  CENTER(10, "The  professional integrated");
  CENTER(11, "batch file development environment.");
  CURSOFF();
  FRAME(10, 14, 70, 16);
  HIGHVIDEO();
}

void HELLO() {
  SAVESCREEN(SLOTUNDER);
  DRAWBANNER();
  if (KEYWAIT(BANNERMS)) GETKEY();
  SHOWSCREEN(SLOTUNDER);
}

void STATSDISPLAY() {
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(15, 7, 65, 22);
  LOWVIDEO();
  CENTER(7, " Statistics ");
  HIGHVIDEO();
  POSWRITE(16, 9, " File in use .... ");
  LOWVIDEO();
  WRITE(SHORTENED(INUSE, INUSEWIDTH));
  HIGHVIDEO();
  POSWRITE(16, 11, " Screens ........ ");
  LOWVIDEO();
  int n = 0;
  std::string current;
  GETDIR(0, current);
  EDINT24RESULT();
  if (INUSE != "NONAME.SCR") {
    std::string dir, name;
    SEP(INUSE, dir, name);
    if (!dir.empty() && dir.back() == ':') dir += '\\';
    bool reached = true;
    if (!dir.empty()) {
      CHDIR(dir);
      reached = EDINT24RESULT() == 0;
    }
    if (reached) n = GETRECORDS(name);
  }
  WRITE(std::to_string(n + 1));
  HIGHVIDEO();
  CHDIR(current);
  EDINT24RESULT();
  double total = 0, free = 0;
  DISKFREE(current.empty() ? '@' : current[0], total, free);
  POSWRITE(16, 14, " Disk - ");
  LOWVIDEO();
  WRITE(SHORTENED(current, DISKWIDTH));
  HIGHVIDEO();
  POSWRITE(16, 15, "      - Space .... ");
  LOWVIDEO();
  WRITE(KILOBYTES(total));
  HIGHVIDEO();
  POSWRITE(16, 16, "      - Free ..... ");
  LOWVIDEO();
  WRITE(KILOBYTES(free));
  SHOWCOLOR(COLORBARSELECT);
  CENTER(21, "            Press any key to continue.           ");
  GETKEY();
}
