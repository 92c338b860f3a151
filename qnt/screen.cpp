// Display detection, colours, positioned output, the title bar and the dialog
// box of QNT.
#include "qnt/screen.h"

#include <algorithm>
#include <cctype>

#include "console/bios.h"
#include "console/crt.h"
#include "dos/dos.h"

bool Monochrome = false;
int CurrentForeground = 7;
int CurrentBackground = 0;
int StartForeground = 7;
int StartBackground = 0;
bool BackgroundDrawn = false;

namespace {

const std::string_view TitleText = "Parlomet (QNT)";
const std::string_view VersionText = "        Ver. 1.0";

}  // namespace

void DetectDisplay() {
  Monochrome = MEMW(BIOSDATASEG, 0x63) == 0x3B4;
  // The second byte of a cell is its attribute, foreground in the low four bits and background in
  // the high four: 1Eh gives foreground 14 and background 1.
  const uint8_t attr = DISPLAYMEMORY()[1];
  StartForeground = attr & 15;
  StartBackground = attr / 16;
}

void SelectColors(int fg, int bg) {
  TEXTCOLOR(fg);
  TEXTBACKGROUND(bg);
}

void SetColors(int fg, int bg) {
  CurrentForeground = fg;
  CurrentBackground = bg;
  SelectColors(fg, bg);
}

int Scheme(int mono, int colour) { return Monochrome ? mono : colour; }

void WriteAt(int col, int row, std::string_view text) {
  // A start above, below or left of the screen writes nothing and leaves the cursor where it was.
  if (row < 1 || row > SCREENROWS || col < 1) return;
  uint8_t* cells = DISPLAYMEMORY();
  int c = col;
  for (char ch : text) {
    if (c > SCREENCOLS) break;
    // Two bytes per cell, character then attribute. On 80 columns, column 7 of row 22 starts at
    // (21 * 80 + 6) * 2 = 3372.
    uint8_t* cell = cells + ((row - 1) * SCREENCOLS + (c - 1)) * 2;
    cell[0] = uint8_t(ch);
    cell[1] = TEXTATTR;
    ++c;
  }
  // After a text that reaches the right edge, c is one past the last column, so the cursor is held
  // on that column.
  MoveTo(std::min(c, SCREENCOLS), row);
}

void WriteHere(std::string_view text) { WriteAt(WHEREX(), WHEREY(), text); }

void ClearWindow(int top, int left, int bottom, int right, int background) {
  REGISTERS r;
  r.AX = 0x0600;
  // BH carries the attribute of the blanked cells: background 4 gives 40h, so BX is 4000h. The
  // mask keeps the value out of the blink bit.
  r.BX = uint16_t((background & 7) * 16) << 8;
  // The BIOS counts rows and columns from 0. For the dialog box (21, 6, 24, 75), CX is 1405h and
  // DX is 174Ah.
  r.CX = uint16_t((top - 1) << 8 | (left - 1));
  r.DX = uint16_t((bottom - 1) << 8 | (right - 1));
  INTR(0x10, r);
}

// The 30 characters of title and version start at column (80 - 30) / 2 + 1 = 26.
int CenterColumn(int length) { return (80 - length) / 2 + 1; }

void Background() {
  // Once drawn, rows 1 and 2 are left alone, so a redraw does not run the pattern over the title.
  const int startRow = BackgroundDrawn ? 3 : 1;
  const std::string row(80, char(176));
  for (int r = startRow; r <= 25; ++r) WriteAt(1, r, row);
  BackgroundDrawn = true;
}

void TitleBar() {
  SetColors(Scheme(0, 1), Scheme(7, 3));
  CursorOff();
  Background();
  SetColors(Scheme(7, 10), Scheme(0, 5));
  WriteAt(1, 1, std::string(80, ' '));
  const int length = int(TitleText.size() + VersionText.size());
  WriteAt(CenterColumn(length), 1, std::string(TitleText) + std::string(VersionText));
}

void DialogBox() {
  SelectColors(Scheme(7, 14), Scheme(0, 1));
  WriteAt(7, 20, " Dialog Box : ");
  const int saved = CurrentBackground;
  CurrentBackground = Scheme(0, 4);
  ClearWindow(21, 6, 24, 75, CurrentBackground);
  CurrentBackground = saved;
  SelectColors(Scheme(7, 14), Scheme(0, 4));
}

void CursorOn() { SETCURSORSHAPE(6, 7); }
// Bit 5 of the start line switches the cursor off.
void CursorOff() { SETCURSORSHAPE(0x20, 0); }

void MoveTo(int col, int row) { GOTOXY(col, row); }

void Beep(int times) {
  for (int i = 0; i < times; ++i) WRITE('\a');
}

std::string ReadKeyString() {
  const char c = READKEY();
  if (c != 0) return std::string(1, c);
  std::string key(1, '\0');
  // The scan code has to be fetched here, or the next read would take it for an ordinary key.
  key += READKEY();
  return key;
}

char WaitFor(std::string_view accepted) {
  for (;;) {
    const std::string key = ReadKeyString();
    if (key.size() == 1 && accepted.find(key[0]) != std::string_view::npos) return key[0];
  }
}

bool EnterOrEscape() {
  for (;;) {
    const std::string key = ReadKeyString();
    if (key == "\r") return true;
    if (key == "\x1b") return false;
    Beep();
  }
}

std::string BothCases(std::string_view letters) {
  std::string both(letters);
  for (char c : letters) both += char(std::tolower(uint8_t(c)));
  return both;
}
