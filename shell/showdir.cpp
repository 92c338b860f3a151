/*
 * Collects the file names a mask matches, sorts them, shortens the long ones and shows them page
 * by page until Esc. Sorting comes before shortening, so the order follows the full names and not
 * the marked ones. SHOWDIR draws the fixed frames once, then clears and refills the page area
 * after each key, with mouse events first turned into keys.
 */
#include "shell/showdir.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "console/crt.h"
#include "console/mouse.h"
#include "dos/dos.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxutil.h"

namespace {

// The window's layout: the frame of the list and the three columns of a
// page, 22, 22 and 21 names from row 3 down.
constexpr int LISTLEFT = 33, LISTTOP = 2, LISTRIGHT = 76, LISTBOTTOM = 25;
constexpr int FIRSTROW = 3;
// Each pair is a screen column and its number of rows, 65 in all, which must equal DIRPAGESIZE.
// The third column is one row shorter, which leaves row 24 free for the paging hint.
constexpr std::array<std::pair<int, int>, 3> COLUMNS = {{{34, 22}, {48, 22}, {62, 21}}};

constexpr std::array<std::string_view, MAXDIRPAGES + 1> PAGERANGE = {
    "", "1..65", "66..130", "131..195", "196..260"};

// CLRSCR clears only the current window, and the full window is set again so that later positions
// count from the screen's corner.
void CLEARAREA(int X1, int Y1, int X2, int Y2) {
  WINDOW(X1, Y1, X2, Y2);
  CLRSCR();
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
}

void WRITEPAGE(const std::vector<std::string>& NAMES, int PAGE) {
  // Page 2 starts at index 65, the 66th name.
  size_t k = size_t(DIRPAGESIZE) * size_t(PAGE - 1);
  for (const auto& [column, rows] : COLUMNS) {
    for (int row = FIRSTROW; row < FIRSTROW + rows && k < NAMES.size(); ++row, ++k) {
      POSWRITE(column, row, NAMES[k]);
    }
  }
}

// A mouse event in the window as the key it stands for: the wheel turns the
// pages, a click ends the window as Esc does; NULL_ for anything else.
uint8_t LISTCLICK() {
  MOUSEEVENT e;
  if (!MOUSEREAD(e)) return NULL_;
  if (e.KIND == MOUSEKIND::WHEELDOWN) return PGDOWN;
  if (e.KIND == MOUSEKIND::WHEELUP) return PGUP;
  return e.KIND == MOUSEKIND::PRESS ? ESC : NULL_;
}

}  // namespace

std::vector<std::string> READDIRNAMES(std::string_view MASK) {
  std::vector<std::string> names;
  SEARCHREC found;
  FINDFIRST(MASK, 0, found);
  while (DOSERROR == 0 && names.size() < size_t(MAXDIRNAMES)) {
    names.push_back(found.NAME);
    FINDNEXT(found);
  }
  return names;
}

// The last gap is 1, and its passes repeat until no neighbours are swapped, which guarantees the
// order. Five names use gaps 2 and 1; none or one skips the loop. The comparison must stay strict,
// or equal names would be swapped for ever.
void SHELLSORT(std::vector<std::string>& NAMES) {
  size_t gap = NAMES.size();
  while (gap > 1) {
    gap /= 2;
    bool swapped = false;
    do {
      swapped = false;
      for (size_t i = 0; i + gap < NAMES.size(); ++i) {
        if (NAMES[i + gap] < NAMES[i]) {
          std::swap(NAMES[i], NAMES[i + gap]);
          swapped = true;
        }
      }
    } while (swapped);
  }
}

std::vector<std::string> SHOWNNAMES(const std::vector<std::string>& NAMES) {
  // Names that fit are reserved first, so a mark cannot copy one that comes later in the list.
  std::set<std::string> taken;
  for (const std::string& n : NAMES)
    if (n.size() <= SHOWNWIDTH) taken.insert(n);
  std::vector<std::string> shown;
  shown.reserve(NAMES.size());
  for (const std::string& n : NAMES) {
    if (n.size() <= SHOWNWIDTH) {
      shown.push_back(n);
      continue;
    }
    std::string mark;
    for (size_t k = 1;; ++k) {
      const std::string tail = "~" + std::to_string(k);
      // The cut makes room for the number: "longfilename1.txt" becomes "longfilena~1", a tenth
      // such name "longfilen~10".
      mark = n.substr(0, SHOWNWIDTH - tail.size()) + tail;
      if (taken.insert(mark).second) break;
    }
    shown.push_back(mark);
  }
  return shown;
}

// Rounds up, then limits: 0 names give 1 page, 66 give 2, and 500 give 8, cut to 4. Names after
// the 260th are counted in the total but not shown.
int DIRPAGES(int COUNT) {
  return std::clamp((COUNT + DIRPAGESIZE - 1) / DIRPAGESIZE, 1, MAXDIRPAGES);
}

void SHOWDIR(std::string_view MASK) {
  std::vector<std::string> names = READDIRNAMES(MASK);
  SHELLSORT(names);
  names = SHOWNNAMES(names);
  const int count = int(names.size());

  SHOWCOLOR(COLORPOPUPFRAME);
  THINFRAME(LISTLEFT, LISTTOP, LISTRIGHT, LISTBOTTOM);
  SHOWCOLOR(COLORPOPUPTEXT);
  // The mask stays on the top border, short of the corner.
  POSWRITE(LISTLEFT + 1, LISTTOP, MASK.substr(0, size_t(LISTRIGHT - LISTLEFT - 2)));
  TEXTCOLOR(15);
  TEXTBACKGROUND(0);
  CLEARAREA(2, 5, 31, 10);
  SHOWCOLOR(COLORMSGFRAME);
  THINFRAME(2, 6, 30, 9);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(6, 7, "Total files: " + std::to_string(count));

  const int pages = DIRPAGES(count);
  int page = 1;
  uint8_t key = 0;
  do {
    // The page area is cleared in the colour its names are written in.
    SHOWCOLOR(COLORMSGTEXT);
    CLEARAREA(LISTLEFT + 1, FIRSTROW, LISTRIGHT - 1, LISTBOTTOM - 1);
    // The range starts at column 19 and is up to eight characters long, so a shorter one such as
    // "1..65" would otherwise leave the end of "196..260" standing.
    POSWRITE(20, 8, "        ");
    POSWRITE(4, 8, std::string("Showing files: ") += PAGERANGE[size_t(page)]);
    WRITEPAGE(names, page);
    if (count > DIRPAGESIZE) {
      TEXTCOLOR(0);
      TEXTBACKGROUND(7);
      POSWRITE(62, 24, "<PGDN,PGUP>");
    }
    SHOWCOLOR(COLORPOPUPTEXT);
    POSWRITE(LISTLEFT + 1, LISTBOTTOM, "Hit ESC to continue . . .");
    key = GETKEY();
    if (key == MOUSECODE) key = LISTCLICK();
    // With a single page both keys lead back to page 1.
    if (key == PGUP) page = page == 1 ? pages : page - 1;
    if (key == PGDOWN) page = page == pages ? 1 : page + 1;
  } while (key != ESC);
  NORMAL();
}
