// The editor window: text rows drawn from the text (the current line from the
// line buffer) into display memory, the status line with its fields, messages
// on that line, scrolling through the BIOS, and the hardware cursor.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/bios.h"
#include "console/crt.h"
#include "console/textmode.h"
#include "dos/dos.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

void (*RESIZEPROC)() = nullptr;

namespace bined {

namespace {

// Stands for the start of a row below the last line of the text. DRAWROWS carries it on to the
// rows that remain, and drawRow then leaves such a row blank.
constexpr uint32_t NOLINE = 0xFFFFFFFF;

uint8_t* cellAt(const WORK& w, int col, int row) { return TEXTCELL(w.ED->X1 + col, w.ED->Y1 + row); }

// One cell of text as shown: control characters 40h higher in the status
// attribute, FFh as 01h.
void showByte(const WORK& w, uint8_t* cell, uint8_t b, uint8_t attr) {
  if (b < 0x20) {
    cell[0] = uint8_t(b + 0x40);
    cell[1] = w.ATTR.STATUS;
  } else {
    cell[0] = b == 0xFF ? 0x01 : b;
    cell[1] = attr;
  }
}

bool inBlock(const WORK& w, uint32_t offset) {
  return (w.ED->OPTIONS & EDOPTBLOCK) && offset >= w.POS[PBLOCKSTART] && offset < w.POS[PBLOCKEND];
}

void drawRow(WORK& w, int row, uint32_t s) {
  const int cols = w.WIDTH + 1;
  for (int i = 0; i < cols; ++i) {
    uint8_t* c = cellAt(w, i, row);
    c[0] = ' ';
    c[1] = w.ATTR.TEXT;
  }
  if (s == NOLINE) return;
  if (s == w.POS[PCURLINE] && w.LOADED) {
    uint32_t offset = s + uint32_t(BYTESBEFORE(w, w.HS));
    for (int i = 0; i < cols; ++i) {
      const int col = w.HS + i;
      if (col >= LBCELLS) break;
      const uint16_t v = w.LB[col];
      if (v == FILLER) continue;
      const uint8_t attr = inBlock(w, offset) ? w.ATTR.BLOCK : w.ATTR.TEXT;
      if (v != TABCHAR) showByte(w, cellAt(w, i, row), uint8_t(v), attr);
      else cellAt(w, i, row)[1] = attr;
      ++offset;
    }
    return;
  }
  const uint32_t ce = CONTENTEND(w, s);
  const uint8_t* t = TEXTSPAN(w, s, ce - s) - s;
  int col = 0;
  for (uint32_t p = s; p < ce && col < w.HS + cols; ++p) {
    const uint8_t attr = inBlock(w, p) ? w.ATTR.BLOCK : w.ATTR.TEXT;
    if (t[p] == TABCHAR) {
      do {
        if (col >= w.HS && col < w.HS + cols) cellAt(w, col - w.HS, row)[1] = attr;
        ++col;
      } while (col % 8 != 0);
      continue;
    }
    if (col >= w.HS) showByte(w, cellAt(w, col - w.HS, row), t[p], attr);
    ++col;
  }
}

// The number of the current line: the count of LFs before it plus one,
// counted on from the line last counted. -1 when a key arrived first (the
// count goes on from where it stopped next time).
long countLine(WORK& w) {
  const uint32_t target = w.POS[PCURLINE];
  if (!w.COUNTVALID || w.POS[PCOUNTED] > w.END) {
    w.POS[PCOUNTED] = 0;
    w.COUNTEDNO = 1;
    w.COUNTVALID = true;
  }
  uint32_t p = w.POS[PCOUNTED];
  uint32_t n = w.COUNTEDNO;
  int since = 0;
  while (p != target) {
    if (p < target) {
      const uint32_t lf = NEXTLF(w, p, target);
      if (lf == target) break;
      p = lf + 1;
      ++n;
    } else {
      p = LINESTART(w, p - 1);
      --n;
    }
    if (++since == 256) {
      since = 0;
      w.POS[PCOUNTED] = p;
      w.COUNTEDNO = n;
      if (KEYWAITING(w)) return -1;
    }
  }
  w.POS[PCOUNTED] = target;
  w.COUNTEDNO = n;
  return long(n);
}

// The trailing blanks wipe what a longer number left behind, as when 100 gives way to 99. A number
// wider than the field is not cut.
std::string padded(long n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string statusFileName(const WORK& w) {
  const std::string f = w.FILEBUF;
  std::string out;
  if (f.size() >= 2 && f[1] == ':') out = std::string(1, char(std::toupper(uint8_t(f[0])))) + ":";
  const size_t slash = f.find_last_of("\\:");
  return out + (slash == std::string::npos ? f : f.substr(slash + 1));
}

}  // namespace

void STATUSWRITE(WORK& w, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + int(i) <= w.WIDTH; ++i) {
    uint8_t* c = cellAt(w, col + int(i), 0);
    c[0] = uint8_t(text[i]);
    c[1] = attr;
  }
}

void BLANKSTATUS(WORK& w, uint8_t attr) { STATUSWRITE(w, 0, std::string(w.WIDTH + 1, ' '), attr); }

void STATUSCURSOR(WORK& w, int col) {
  REGISTERS r;
  r.setAH(0x02);
  r.DX = uint16_t(w.ED->Y1 << 8 | (w.ED->X1 + std::clamp(col, 0, w.WIDTH)));
  INTR(0x10, r);
}

void SETUPVIDEO(WORK& w) {
  uint8_t mode = w.CI.CRTMODE;
  if (mode == 0xFF) {
    REGISTERS r;
    r.setAH(0x0F);
    INTR(0x10, r);
    mode = r.AL();
  }
  if (mode == 7) w.ATTR = w.CI.ATTRMONO;
  else if (mode == 0 || mode == 2) w.ATTR = w.CI.ATTRBW;
  else w.ATTR = w.CI.ATTRCOLOR;
}

void SETGEOMETRY(WORK& w) {
  EDCB& e = *w.ED;
  // A window must keep a status line and one text row of two columns.
  e.X1 = uint8_t(std::min<int>(e.X1, TEXTCOLS() - 2));
  e.Y1 = uint8_t(std::min<int>(e.Y1, TEXTROWS() - 2));
  w.WIDTH = std::clamp(int(e.X2) - int(e.X1), 1, TEXTCOLS() - 1 - int(e.X1));
  w.ROWS = std::clamp(int(e.Y2) - int(e.Y1), 1, std::min(TEXTROWS() - 1 - int(e.Y1), MAXROWS));
}

void RESIZEWINDOW(WORK& w) {
  int cols = 0, rows = 0;
  LARGESTTEXTMODE(cols, rows);
  EDCB& e = *w.ED;
  // The window keeps its place and grows or shrinks with the terminal.
  const int right = std::clamp(int(e.X2) + cols - TEXTCOLS(), int(e.X1) + 1, cols - 1);
  const int bottom = std::clamp(int(e.Y2) + rows - TEXTROWS(), int(e.Y1) + 1, rows - 1);
  SETTEXTMODE(cols, rows);
  if (RESIZEPROC) RESIZEPROC();
  e.X2 = uint8_t(right);
  e.Y2 = uint8_t(bottom);
  SETGEOMETRY(w);
  WINDOW(e.X1 + 1, e.Y1 + 1, e.X1 + w.WIDTH + 1, e.Y1 + w.ROWS + 1);
  // The cursor line stays in view: on a shorter window the text moves up
  // until it is on the last row the cursor may take.
  const int limit = std::max(w.ROWS - 1, 1);
  for (; w.CROW > limit; --w.CROW) w.POS[PTOP] = NEXTLINE(w, w.POS[PTOP]);
  ADJUSTHSCROLL(w);
  MARKALL(w);
  w.STATUSDRAWN = false;
}

void MARKALL(WORK& w) { MARKFROM(w, 1); }

void MARKFROM(WORK& w, int row) {
  for (int r = std::max(row, 1); r <= w.ROWS; ++r) w.DIRTY[r] = true;
}

void MARKROW(WORK& w, int row) {
  if (row >= 1 && row <= w.ROWS) w.DIRTY[row] = true;
}

void DRAWROWS(WORK& w, bool force) {
  uint32_t s = w.POS[PTOP];
  for (int row = 1; row <= w.ROWS; ++row) {
    if (w.DIRTY[row]) {
      if (!force && KEYWAITING(w)) return;
      drawRow(w, row, s);
      w.DIRTY[row] = false;
    }
    // The walk goes through clean rows too, since the start of a row is known only from the row
    // above it.
    if (s != NOLINE) s = ISLASTLINE(w, s) ? NOLINE : LINEEND(w, s) + 1;
  }
}

// The status line's "Line " and the width of its number; how many cells
// before it a longer number may take.
constexpr int LINECOL = 6, LINEDIGITS = 5, LINEROOM = 4;

void UPDATESTATUS(WORK& w) {
  const uint8_t a = w.ATTR.STATUS;
  const uint16_t opt = w.ED->OPTIONS;
  if (!w.STATUSDRAWN) {
    BLANKSTATUS(w, a);
    STATUSWRITE(w, 6, "Line ", a);
    STATUSWRITE(w, 16, "Col ", a);
    if (opt & EDOPTINSERT) STATUSWRITE(w, 24, "Insert", a);
    if ((opt & EDOPTINDENT) && w.WIDTH >= 36) STATUSWRITE(w, 31, "Indent", a);
    if ((opt & EDOPTTAB) && w.WIDTH >= 40) STATUSWRITE(w, 38, "Tab", a);
    if (w.WIDTH >= 55) STATUSWRITE(w, 42, statusFileName(w), a);
    w.STATUSDRAWN = true;
    w.PREFIXCELLS = 0;
    w.SHOWNLINE = w.SHOWNCOL = -1;
  }
  const long line = countLine(w);
  if (line >= 0 && line != w.SHOWNLINE) {
    // A number of more than five digits (a text of 100,000 lines and more)
    // takes "Line " to the left with it, into the blanks before it, and
    // keeps a blank before "Col".
    const int digits = int(std::to_string(line).size());
    const int extra = digits > LINEDIGITS ? std::min(digits - LINEDIGITS + 1, LINEROOM) : 0;
    const int from = std::max(w.PREFIXCELLS, LINECOL - LINEROOM);
    if (LINECOL - extra > from) STATUSWRITE(w, from, std::string(size_t(LINECOL - extra - from), ' '), a);
    STATUSWRITE(w, LINECOL - extra, "Line " + padded(line, size_t(LINEDIGITS + extra)), a);
    w.SHOWNLINE = line;
  }
  const long col = w.CX + 1;
  if (col != w.SHOWNCOL) {
    STATUSWRITE(w, 20, padded(col, 3), a);
    w.SHOWNCOL = col;
  }
}

void PLACECURSOR(WORK& w) {
  REGISTERS r;
  r.setAH(0x02);
  r.DX = uint16_t((w.ED->Y1 + w.CROW) << 8 | (w.ED->X1 + w.CX - w.HS));
  INTR(0x10, r);
}

void ADJUSTHSCROLL(WORK& w) {
  // The cursor stays one column short of the right edge. With WIDTH 79, moving to CX 100 sets HS
  // to 22, which puts the cursor in window column 78.
  const int last = std::max(w.WIDTH - 1, 0);
  if (w.CX - w.HS > last) {
    w.HS = w.CX - last;
    MARKALL(w);
  } else if (w.CX < w.HS) {
    w.HS = w.CX;
    MARKALL(w);
  }
}

void SCROLLTEXT(WORK& w, int firstRow, int lines) {
  if (lines == 0 || firstRow > w.ROWS) return;
  const int n = std::abs(lines);
  // No row would survive a scroll this long, so the rows are marked for drawing instead.
  if (n > w.ROWS - firstRow) {
    MARKFROM(w, firstRow);
    return;
  }
  REGISTERS r;
  r.setAH(lines > 0 ? 0x06 : 0x07);
  r.setAL(uint8_t(n));
  r.BX = uint16_t(w.ATTR.TEXT << 8);
  r.CX = uint16_t((w.ED->Y1 + firstRow) << 8 | w.ED->X1);
  r.DX = uint16_t((w.ED->Y1 + w.ROWS) << 8 | (w.ED->X1 + w.WIDTH));
  INTR(0x10, r);
  // The dirty flags travel with their rows, copied in the order that reads each flag before it is
  // overwritten. The rows the BIOS blanked are then marked.
  if (lines > 0) {
    for (int row = firstRow; row + n <= w.ROWS; ++row) w.DIRTY[row] = w.DIRTY[row + n];
    MARKFROM(w, w.ROWS - n + 1);
  } else {
    for (int row = w.ROWS; row - n >= firstRow; --row) w.DIRTY[row] = w.DIRTY[row - n];
    for (int row = firstRow; row < firstRow + n; ++row) w.DIRTY[row] = true;
  }
}

// Takes the start of a line and brings it into view, by a scroll of one or two rows if that is
// enough, otherwise by a full redraw. The line buffer no longer counts afterwards, so edits in it
// must already be in the text.
void SETCURRENTLINE(WORK& w, uint32_t s) {
  w.POS[PCURLINE] = s;
  w.LOADED = false;
  w.PARTIAL = false;
  const uint32_t top = w.POS[PTOP];
  const int limit = std::max(w.ROWS - 1, 1);
  if (s < top) {
    int d = 0;
    for (uint32_t p = s; p < top && d <= 2; p = NEXTLINE(w, p)) ++d;
    if (d <= 2) SCROLLTEXT(w, 1, -d);
    else MARKALL(w);
    w.POS[PTOP] = s;
    w.CROW = 1;
    return;
  }
  int row = 1;
  uint32_t p = top;
  while (p != s && row <= limit + 2) {
    p = NEXTLINE(w, p);
    ++row;
  }
  if (p == s && row <= limit) {
    w.CROW = row;
    return;
  }
  // With ROWS 24 the limit is row 23; a line found at row 25 scrolls the text by 2 and moves the
  // top on by two lines to match.
  if (p == s && row - limit <= 2) {
    const int n = row - limit;
    SCROLLTEXT(w, 1, n);
    for (int i = 0; i < n; ++i) w.POS[PTOP] = NEXTLINE(w, w.POS[PTOP]);
    w.CROW = limit;
    return;
  }
  uint32_t t = s;
  int back = 0;
  // Going back limit - 1 lines puts the line on the limit row, or higher up when the text starts
  // sooner.
  while (back < limit - 1 && t > 0) {
    t = PREVLINE(w, t);
    ++back;
  }
  w.POS[PTOP] = t;
  w.CROW = back + 1;
  MARKALL(w);
}

void SHOWMESSAGE(WORK& w, const std::string& text) {
  BLANKSTATUS(w, w.ATTR.TEXT);
  STATUSWRITE(w, 0, text, w.ATTR.MESSAGE);
  // Makes the next UPDATESTATUS draw the labels again over the message.
  w.STATUSDRAWN = false;
  w.PREFIXCELLS = 0;
  w.WARNING = false;
  STATUSCURSOR(w, int(text.size()));
}

void SHOWPREFIX(WORK& w, const std::string& keys) {
  // The status line has to be complete first, because drawing it later would blank the prefix.
  if (!w.STATUSDRAWN) UPDATESTATUS(w);
  CLEARPREFIX(w);
  STATUSWRITE(w, 0, keys, w.ATTR.STATUS);
  w.PREFIXCELLS = int(keys.size());
}

void CLEARPREFIX(WORK& w) {
  if (w.PREFIXCELLS == 0) return;
  STATUSWRITE(w, 0, std::string(size_t(w.PREFIXCELLS), ' '), w.ATTR.STATUS);
  w.PREFIXCELLS = 0;
}

void NOTICE(WORK& w, const std::string& text) {
  SHOWMESSAGE(w, text + ". Press <ESC>");
  for (;;) {
    const uint8_t b = READBYTE(w);
    if (b == ESCKEY) break;
    if (b == 0) READBYTE(w);  // the scan code of an extended key
  }
  w.STATUSDRAWN = false;
}

void BELL() {
  REGISTERS r;
  r.setAH(0x0E);
  r.setAL(0x07);
  INTR(0x10, r);
}

}  // namespace bined
