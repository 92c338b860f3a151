// The larger text modes: the cells beyond 80x25, kept beside display memory.
#include "console/textmode.h"

#include <algorithm>
#include <vector>

#include "console/backend.h"
#include "console/crt.h"
#include "console/video.h"

namespace {

// Holds the size of the text mode in use and the cells that display memory has no room for.
// SETTEXTMODE rebuilds the store for a new size and then pulls the cursor and the window inside
// it; TEXTCELL chooses between display memory and the store, so callers see one grid. A change of
// size replaces the store, so a pointer TEXTCELL gave into it must not be kept across one.
int gCols = SCREENCOLS;
int gRows = SCREENROWS;
// gCols x gRows cells; those of the top-left 80x25 are unused (display
// memory holds them).
std::vector<uint8_t> gBeyond;
bool gReportResize = false;

}  // namespace

int TEXTCOLS() noexcept { return gCols; }
int TEXTROWS() noexcept { return gRows; }

void LARGESTTEXTMODE(int& cols, int& rows) {
  cols = SCREENCOLS;
  rows = SCREENROWS;
  if (console::hasBackend()) console::backend().terminalSize(cols, rows);
  cols = std::clamp(cols, SCREENCOLS, MAXTEXTCOLS);
  rows = std::clamp(rows, SCREENROWS, MAXTEXTROWS);
}

void SETTEXTMODE(int cols, int rows) {
  cols = std::clamp(cols, SCREENCOLS, MAXTEXTCOLS);
  rows = std::clamp(rows, SCREENROWS, MAXTEXTROWS);
  if (cols == gCols && rows == gRows) return;
  std::vector<uint8_t> cells(size_t(cols) * size_t(rows) * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  for (int r = 0; r < std::min(rows, gRows); ++r)
    for (int c = 0; c < std::min(cols, gCols); ++c) {
      // Both offsets need their own row width, so gCols must still be the old one here. Going from
      // 132 to 160 columns, cell (100,30) moves from byte 8120 to 9800.
      const size_t from = (size_t(r) * size_t(gCols) + size_t(c)) * 2;
      const size_t to = (size_t(r) * size_t(cols) + size_t(c)) * 2;
      // The store is empty until the first change of size; the blanks then stay.
      if (from + 1 < gBeyond.size()) {
        cells[to] = gBeyond[from];
        cells[to + 1] = gBeyond[from + 1];
      }
    }
  gBeyond.swap(cells);
  gCols = cols;
  gRows = rows;
  console::Cursor& k = console::cursor();
  k.col = std::min(k.col, cols - 1);
  k.row = std::min(k.row, rows - 1);
  const int right = std::min<int>(WINDMAX & 0xFF, cols - 1);
  const int bottom = std::min<int>(WINDMAX >> 8, rows - 1);
  // Row in the high byte, column in the low one: a full 80x25 window is 184Fh. The window only
  // shrinks here, it never grows with the mode.
  WINDMAX = uint16_t(bottom << 8 | right);
  if ((WINDMIN & 0xFF) > right || (WINDMIN >> 8) > bottom) WINDMIN = 0;
}

void REPORTRESIZE(bool on) noexcept { gReportResize = on; }
bool RESIZEREPORTED() noexcept { return gReportResize; }

uint8_t* TEXTCELL(int col, int row) noexcept {
  if (col < 0 || row < 0 || col >= gCols || row >= gRows) return nullptr;
  if (col < SCREENCOLS && row < SCREENROWS) return DISPLAYMEMORY() + (row * SCREENCOLS + col) * 2;
  return gBeyond.data() + (size_t(row) * size_t(gCols) + size_t(col)) * 2;
}
