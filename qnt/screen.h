// The screen kit of QNT: display detection and colour schemes, the background
// pattern, the title bar, the dialog box on rows 20-24, rectangle clearing,
// positioned output, key reading and the waits for a choice.
//
// Rows and columns are 1-based screen positions (row 1 top, column 1 left).
// Foreground values of 16 and more blink.
#pragma once

#include <string>
#include <string_view>

// ==== Screen state shared by all screens ====

extern bool Monochrome;            // the display is monochrome
extern int CurrentForeground;      // the pair last chosen by a screen
extern int CurrentBackground;
extern int StartForeground;        // the colours found at start-up, restored on exit
extern int StartBackground;
extern bool BackgroundDrawn;       // the first full background has been drawn

// Reads the display controller port of the BIOS data area (3B4h = monochrome)
// and the start colours from the attribute of the first cell of the display.
void DetectDisplay();

// Makes (fg, bg) the current pair and selects it for output.
void SetColors(int fg, int bg);
// Selects (fg, bg) for output without changing the current pair.
void SelectColors(int fg, int bg);
// Picks the monochrome or the colour value.
int Scheme(int mono, int colour);

// ==== Drawing ====

// Writes CP437 text at (col, row) in the selected colours and leaves the
// cursor after it. Never scrolls: text past column 80 is cut.
void WriteAt(int col, int row, std::string_view text);
// Writes text at the cursor and advances it, cut at column 80.
void WriteHere(std::string_view text);
// Clears the rectangle to `background` through INT 10h function 06h.
void ClearWindow(int top, int left, int bottom, int right, int background);
// The column that centres a text of `length` characters on 80 columns.
int CenterColumn(int length);
// Rows from startRow to 25 filled with character 176 in the pattern colours.
void Background();
// Pattern background from row 1 the first time, from row 3 afterwards, and
// the title on row 1; the title colours stay the current pair.
void TitleBar();
// " Dialog Box : " on row 20, rows 21-24 cleared to the box background, and the
// box text colours selected. The current pair stays as it was.
void DialogBox();

void CursorOn();
void CursorOff();
// The cursor to (col, row).
void MoveTo(int col, int row);
// The warning beep.
void Beep(int times = 1);

// ==== Keys ====

// One key as a string: one character, or a zero character and the scan code
// of an extended key.
std::string ReadKeyString();
// Waits until one of `accepted` is typed (extended keys never match) and
// returns it; every other key is ignored.
char WaitFor(std::string_view accepted);
// Waits for Enter (true) or Escape (false); other keys beep.
bool EnterOrEscape();
// Letters of a choice in both cases, "YN" gives "YNyn".
std::string BothCases(std::string_view letters);
