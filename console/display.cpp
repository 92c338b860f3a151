// Display memory and the run time's console operations on it.
#include <algorithm>
#include <cstring>

#include "console/backend.h"
#include "console/bios.h"
#include "console/crt.h"
#include "console/textmode.h"
#include "console/video.h"

// Keeps a text screen as pairs of character and attribute bytes, and carries out window, cursor
// and colour operations on it. Written text goes through putChar, which acts on control codes and
// moves gCursor; clearing, scrolling and inserting or deleting lines all come down to scrollRect.
// WINDMIN and WINDMAX hold zero-based corners, and the cursor is kept in screen coordinates, so
// GOTOXY, WHEREX and WHEREY convert from and to one-based window positions.
uint8_t TEXTATTR = 0x07;
uint16_t WINDMIN = 0x0000;
// Row in the high byte, column in the low byte: with 80 columns and 25 rows this is 0x184F.
uint16_t WINDMAX = ((SCREENROWS - 1) << 8) | (SCREENCOLS - 1);

namespace console {
namespace {

uint8_t gCells[SCREENBYTES];
Cursor gCursor;
uint8_t gNormAttr = 0x07;

int winLeft() { return WINDMIN & 0xFF; }
int winTop() { return WINDMIN >> 8; }
int winRight() { return WINDMAX & 0xFF; }
int winBottom() { return WINDMAX >> 8; }

// Moves the cursor down one row inside the window, scrolling it at the bottom.
void lineFeed() {
  // The column is left alone, which is why WRITELN sends a carriage return as well. At the bottom
  // the text moves and the cursor row stays.
  if (gCursor.row < winBottom()) {
    ++gCursor.row;
  } else {
    scrollRect(winLeft(), winTop(), winRight(), winBottom(), 1, TEXTATTR);
  }
}

void putChar(uint8_t c) {
  switch (c) {
    case 7:
      beep();
      return;
    case 8:
      // Moves without erasing, and stops at the window's left edge rather than going back a row.
      if (gCursor.col > winLeft()) --gCursor.col;
      return;
    case 10:
      lineFeed();
      return;
    case 13:
      gCursor.col = winLeft();
      return;
    default:
      putCell(gCursor.col, gCursor.row, c, TEXTATTR);
      // Wraps as soon as the last column is filled, so a character written to the window's bottom
      // right cell scrolls the window at once.
      if (++gCursor.col > winRight()) {
        gCursor.col = winLeft();
        lineFeed();
      }
  }
}

}  // namespace

Cursor& cursor() noexcept { return gCursor; }
// Hidden either by bit 5 of the start line or by a start line below the end line.
bool cursorVisible() noexcept { return gCursor.start <= gCursor.end && !(gCursor.start & 0x20); }
bool cursorBlock() noexcept { return gCursor.end - gCursor.start >= 2; }

// A cell for which TEXTCELL gives no address is dropped silently.
void putCell(int col, int row, uint8_t ch, uint8_t attr) noexcept {
  uint8_t* p = TEXTCELL(col, row);
  if (!p) return;
  p[0] = ch;
  p[1] = attr;
}

// Corners are zero-based and inclusive. Positive lines move the text up, negative ones down, and 0
// blanks the whole rectangle; attr colours only the rows that are blanked.
void scrollRect(int col1, int row1, int col2, int row2, int lines, uint8_t attr) noexcept {
  col1 = std::clamp(col1, 0, TEXTCOLS() - 1);
  col2 = std::clamp(col2, 0, TEXTCOLS() - 1);
  row1 = std::clamp(row1, 0, TEXTROWS() - 1);
  row2 = std::clamp(row2, 0, TEXTROWS() - 1);
  if (col1 > col2 || row1 > row2) return;
  const int height = row2 - row1 + 1;
  // A row of a larger text mode may lie partly in display memory: the part
  // there is one run of cells, the rest goes cell by cell.
  auto inMemory = [&](int r) { return r < SCREENROWS ? std::max(std::min(col2, SCREENCOLS - 1) - col1 + 1, 0) : 0; };
  // Only cells that both rows have in display memory can be moved as one run. With 80 columns
  // there, columns 10 to 99 give a run of 70 and leave 20 to copy singly.
  auto copyRow = [&](int to, int from) {
    const int run = std::min(inMemory(to), inMemory(from));
    if (run > 0) std::memmove(TEXTCELL(col1, to), TEXTCELL(col1, from), size_t(run) * 2);
    for (int c = col1 + run; c <= col2; ++c) {
      const uint8_t* f = TEXTCELL(c, from);
      putCell(c, to, f[0], f[1]);
    }
  };
  auto blank = [&](int r) {
    const int run = inMemory(r);
    uint8_t* p = run > 0 ? TEXTCELL(col1, r) : nullptr;
    for (int k = 0; k < run; ++k) {
      p[k * 2] = ' ';
      p[k * 2 + 1] = attr;
    }
    for (int c = col1 + run; c <= col2; ++c) putCell(c, r, ' ', attr);
  };
  // No row survives such a scroll. Without this case, 30 lines on rows 0 to 24 would start
  // blanking at row -5.
  if (lines == 0 || lines >= height || -lines >= height) {
    for (int r = row1; r <= row2; ++r) blank(r);
  } else if (lines > 0) {
    // Goes from the top down so that each source row is read before it is overwritten.
    for (int r = row1; r <= row2 - lines; ++r) copyRow(r, r + lines);
    for (int r = row2 - lines + 1; r <= row2; ++r) blank(r);
  } else {
    const int n = -lines;
    // Goes from the bottom up for the same reason: rows 5 to 24 with n = 1 copy 23 to 24 first and
    // 5 to 6 last, then row 5 is blanked.
    for (int r = row2; r >= row1 + n; --r) copyRow(r, r - n);
    for (int r = row1; r < row1 + n; ++r) blank(r);
  }
}

void beep() {
  if (!hasBackend()) return;
  backend().sound(800);
  backend().delay(0);
  backend().noSound();
}

void resetVideo() noexcept {
  SETTEXTMODE(SCREENCOLS, SCREENROWS);
  for (int i = 0; i < SCREENBYTES; i += 2) {
    gCells[i] = ' ';
    gCells[i + 1] = 0x07;
  }
  gCursor = Cursor{};
  TEXTATTR = gNormAttr = 0x07;
  WINDMIN = 0;
  WINDMAX = ((SCREENROWS - 1) << 8) | (SCREENCOLS - 1);
}

}  // namespace console

using console::gCells;
using console::gCursor;

uint8_t* DISPLAYMEMORY() noexcept { return gCells; }

uint16_t DISPLAYSEGMENT() noexcept { return MONOCHROMEADAPTER() ? 0xB000 : 0xB800; }

void WINDOW(int x1, int y1, int x2, int y2) noexcept {
  // A bad rectangle leaves the old window and cursor as they were.
  if (x1 < 1 || y1 < 1 || x2 > TEXTCOLS() || y2 > TEXTROWS() || x1 > x2 || y1 > y2) return;
  WINDMIN = uint16_t(((y1 - 1) << 8) | (x1 - 1));
  WINDMAX = uint16_t(((y2 - 1) << 8) | (x2 - 1));
  // Must follow the new corners, since GOTOXY works from them.
  GOTOXY(1, 1);
}

void CLRSCR() noexcept {
  console::scrollRect(WINDMIN & 0xFF, WINDMIN >> 8, WINDMAX & 0xFF, WINDMAX >> 8, 0, TEXTATTR);
  GOTOXY(1, 1);
}

void CLREOL() noexcept {
  for (int c = gCursor.col; c <= (WINDMAX & 0xFF); ++c) console::putCell(c, gCursor.row, ' ', TEXTATTR);
}

// Rows from the cursor down move one lower and the window's last row is lost; the cursor stays.
void INSLINE() noexcept {
  console::scrollRect(WINDMIN & 0xFF, gCursor.row, WINDMAX & 0xFF, WINDMAX >> 8, -1, TEXTATTR);
}

void DELLINE() noexcept {
  console::scrollRect(WINDMIN & 0xFF, gCursor.row, WINDMAX & 0xFF, WINDMAX >> 8, 1, TEXTATTR);
}

void GOTOXY(int x, int y) noexcept {
  const int col = (WINDMIN & 0xFF) + x - 1;
  const int row = (WINDMIN >> 8) + y - 1;
  // A target outside the window is ignored, not clamped.
  if (x < 1 || y < 1 || col > (WINDMAX & 0xFF) || row > (WINDMAX >> 8)) return;
  gCursor.col = col;
  gCursor.row = row;
}

int WHEREX() noexcept { return gCursor.col - (WINDMIN & 0xFF) + 1; }
int WHEREY() noexcept { return gCursor.row - (WINDMIN >> 8) + 1; }

void WRITE(std::string_view text) noexcept {
  for (unsigned char c : text) console::putChar(c);
}
void WRITE(char c) noexcept { console::putChar(uint8_t(c)); }
void WRITELN(std::string_view text) noexcept {
  WRITE(text);
  WRITE("\r\n");
}

void TEXTCOLOR(int c) noexcept {
  // Keeps the background. Colours above 15 set the blink bit: TEXTCOLOR(20) on 0x07 gives 0x84.
  TEXTATTR = uint8_t((TEXTATTR & 0x70) | (c & 0x0F) | (c > 0x0F ? 0x80 : 0));
}
void TEXTBACKGROUND(int c) noexcept { TEXTATTR = uint8_t((TEXTATTR & 0x8F) | ((c & 7) << 4)); }
void LOWVIDEO() noexcept { TEXTATTR &= ~0x08; }
void HIGHVIDEO() noexcept { TEXTATTR |= 0x08; }
void NORMVIDEO() noexcept { TEXTATTR = console::gNormAttr; }

void SETCURSORSHAPE(uint8_t start, uint8_t end) noexcept {
  gCursor.start = start;
  gCursor.end = end;
}
