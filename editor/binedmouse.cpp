// The mouse in the editor: a click puts the cursor on the character clicked
// (past a line's end as the cursor may go), a drag marks a block from the
// press to the release, a double click marks the word, the wheel scrolls.
#include <algorithm>

#include "console/crt.h"
#include "console/mouse.h"
#include "console/textmode.h"
#include "editor/binedwork.h"

namespace bined {

namespace {

// The commands the mouse stands for.

// Lines the wheel scrolls a step, as desktop editors do.
constexpr int WHEELLINES = 3;

// The text position of screen cell (COL, ROW), 1-based: the window's row and
// the line buffer's cell. False outside the text rows.
bool cellOfScreen(const WORK& w, int COL, int ROW, int& row, int& cell) {
  row = ROW - 1 - w.ED->Y1;
  cell = COL - 1 - w.ED->X1 + w.HS;
  return row >= 1 && row <= w.ROWS && COL - 1 >= w.ED->X1 && COL - 1 <= w.ED->X1 + w.WIDTH;
}

// Puts the cursor on window row `row`, cell `cell`; below the text's last
// line, on the last line.
void moveTo(WORK& w, int row, int cell) {
  uint32_t s = w.POS[PTOP];
  for (int r = 1; r < row && !ISLASTLINE(w, s); ++r) s = NEXTLINE(w, s);
  if (!GOTOOFFSET(w, s)) return;
  ENSURELINE(w);
  w.CX = std::clamp(cell, 0, LBLASTCOL - 1);
}

void press(WORK& w, const MOUSEEVENT& e) {
  int row = 0, cell = 0;
  if (!cellOfScreen(w, e.COL, e.ROW, row, cell)) return;
  moveTo(w, row, cell);
  if (e.CLICKS == 2) {
    RUNCOMMAND(w, MARKWORD);
    return;
  }
  // The block's start is set only once the button moves: a plain click
  // leaves the block as it was.
  w.DRAGGING = true;
  w.DRAGMOVED = false;
  w.DRAGROW = row;
  w.DRAGCELL = cell;
  MOUSEWAKE(MOUSEWAKEDEFAULT | MOUSEWAKEMOTION | MOUSEWAKERELEASE);
}

void drag(WORK& w, const MOUSEEVENT& e, bool released) {
  int row = 0, cell = 0;
  const bool inside = cellOfScreen(w, e.COL, e.ROW, row, cell);
  if (released) {
    w.DRAGGING = false;
    MOUSEWAKE(MOUSEWAKEDEFAULT);
  }
  if (!inside) return;
  if (!w.DRAGMOVED) {
    if (row == w.DRAGROW && cell == w.DRAGCELL) return;
    w.DRAGMOVED = true;
    moveTo(w, w.DRAGROW, w.DRAGCELL);
    RUNCOMMAND(w, BEGINBLOCK);
  }
  moveTo(w, row, cell);
  if (released) RUNCOMMAND(w, ENDBLOCK);
}

}  // namespace

void MOUSECOMMAND(WORK& w) {
  MOUSEEVENT e;
  if (!MOUSEREAD(e)) return;
  switch (e.KIND) {
    case MOUSEKIND::WHEELUP:
      for (int i = 0; i < WHEELLINES; ++i) RUNCOMMAND(w, SCROLLUP);
      break;
    case MOUSEKIND::WHEELDOWN:
      for (int i = 0; i < WHEELLINES; ++i) RUNCOMMAND(w, SCROLLDOWN);
      break;
    case MOUSEKIND::PRESS:
      if (e.BUTTON == MOUSEBUTTON::LEFT) press(w, e);
      break;
    case MOUSEKIND::MOTION:
    case MOUSEKIND::RELEASE:
      if (w.DRAGGING && e.BUTTON == MOUSEBUTTON::LEFT) drag(w, e, e.KIND == MOUSEKIND::RELEASE);
      break;
  }
}

uint8_t CLICKEDLETTER() {
  MOUSEEVENT e;
  if (!MOUSEREAD(e) || e.KIND != MOUSEKIND::PRESS) return 0;
  if (e.BUTTON == MOUSEBUTTON::RIGHT) return 'N';
  const uint8_t* cell = TEXTCELL(e.COL - 1, e.ROW - 1);
  const uint8_t c = cell ? cell[0] : ' ';
  const uint8_t up = (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c;
  return (up == 'Y' || up == 'N') ? up : 0;
}

}  // namespace bined
