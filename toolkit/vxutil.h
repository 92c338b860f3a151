// The small routines every screen of VORNAX is drawn and read with: one-code
// key reading, the warning beep, frames, positioned and centred text, cursor
// shapes, fixed colour pairs, menu items, the pick-list menu, the path
// splitter, the existence test and the free-space query.
//
// Positions are 1-based screen columns and rows; the routines leave the
// console window as they found it unless they say otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/mouse.h"
#include "toolkit/vxvars.h"

// Waits for a key: an ordinary key is its character, an extended key its scan
// code + 128. An extended key with scan code 0 or 128-255 is swallowed. A
// mouse event is MOUSECODE (see console/mouse.h: MOUSEREAD takes it), so a
// click ends a wait for any key.
uint8_t GETKEY();
// Whether the last GETKEY's MOUSECODE was the mouse's, not the character 84h
// typed: for the callers that take every character as text.
bool MOUSEKEYREAD() noexcept;
// Waits for Y or N, in either case, ignoring other keys; true for Y. A left
// click on a Y or an N shown on the screen is that answer, a right click N.
bool ANSWEREDYES();
// A mouse event over a list of LA lines drawn from (X, Y) as the key it
// stands for: the wheel Up and Down; a left click on a line Enter, with
// LINE set to it; a left click elsewhere Esc; NULL_ for anything else.
uint8_t LISTMOUSEKEY(const MOUSEEVENT& E, int X, int Y, const CONVOLUTEDARRAY& ITEMS, int LA, int& LINE);
// After GETKEY gave MOUSECODE: the answer a click gives to a Y/N question
// ('Y' or 'N' as ANSWEREDYES takes them), NULL_ for a click that is none.
uint8_t CLICKEDANSWER();
// Five 700/900 Hz chirps when WARNSOUND is on; the speaker ends off.
void WARNING();

// Clears the rectangle in the current colours and draws a double-line border
// on its edge. Afterwards the window is the full screen.
void FRAME(int TLCOL, int TLROW, int BRCOL, int BRROW) noexcept;
// The same border in single lines, clearing nothing.
void THINFRAME(int TLCOL, int TLROW, int BRCOL, int BRROW) noexcept;
// Writes INSTRING on row Y from column 40 - (length div 2).
void CENTER(int Y, std::string_view INSTRING) noexcept;
// Writes INSTRING (at most 80 characters) at (X, Y) in the current colours.
void POSWRITE(int X, int Y, std::string_view INSTRING) noexcept;

// Sets the text foreground and background to colour entry ITM (1..15). A
// foreground of 16 or more blinks; a background shows modulo 8.
void SHOWCOLOR(int16_t ITM) noexcept;

// The cursor shape as scan lines; CURSON a thin line, CURSOFF hidden.
void SETCURSOR(uint8_t TOPLINE, uint8_t BOTTOMLINE) noexcept;
void CURSON() noexcept;
void CURSOFF() noexcept;

// Black on light grey.
void INVERSE() noexcept;
// Bright white on black, intensity bit cleared first.
void NORMAL() noexcept;

// A menu item: with INNUM 1 the whole text in colour entry 2; otherwise the
// first character in entry 15 and the rest in entry 4. The colours stay set.
void FIRSTONE(int X, int Y, std::string_view INSTRING, int INNUM) noexcept;

// A key of a row-25 legend and what it does.
struct LEGENDPAIR {
  std::string_view KEY, MEANING;
};
// Writes the legend from the cursor on: each key in colour entry KEYCOLOR,
// its meaning in MEANINGCOLOR; with 0 for both, in the current colours with
// the keys in high and the meanings in low intensity.
void LEGEND(std::span<const LEGENDPAIR> PAIRS, int16_t KEYCOLOR = 0, int16_t MEANINGCOLOR = 0) noexcept;

// A setting as a pull-down shows it after its item: "  ON " or " OFF ".
std::string_view ONOFF(bool SETTING) noexcept;

// MENU's and PICKMENU's answers that are no line: Esc, F1.
constexpr int MENUESCAPED = 40, MENUHELP = 50;

// The pick-list menu: items 1..LA from (X, Y) down, starting on line LN (1
// when LN > LA). Returns the chosen line (Enter, Left, Right), MENUESCAPED
// for Esc or MENUHELP for F1. A click on a line chooses it, one outside the lines is Esc, the
// wheel moves. Draws no frame; afterwards NORMAL and the full-screen window.
int MENU(int X, int Y, const CONVOLUTEDARRAY& ITEMS, int LA, int LN);

