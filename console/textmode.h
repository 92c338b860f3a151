// Text modes of more rows and columns than 80x25, as a DOS program switched
// the adapter to 43 or 50 lines: the editor takes the terminal's size while
// it runs; every other screen keeps the 80x25 display memory and its
// coordinates. Inside a larger mode the cells of the top-left 80x25 are the
// display memory itself, so a menu or message drawn there shows over the
// editor's text as on the PC.
#pragma once

#include <cstdint>

constexpr int MAXTEXTCOLS = 255;
constexpr int MAXTEXTROWS = 255;

// The size of the text mode in use: 80x25 unless a larger one was set.
int TEXTCOLS() noexcept;
int TEXTROWS() noexcept;
// The largest text mode the console can show now: the terminal's size (at
// least 80x25, at most the maxima); 80x25 on the tests' headless back-end
// unless a test gave it another size.
void LARGESTTEXTMODE(int& cols, int& rows);
// Sets a text mode of that size (clamped to 80x25 ... the maxima); 80x25 is
// the normal mode. Cells outside 80x25 start blank in 07h; the cursor and
// the window are kept inside the new size.
void SETTEXTMODE(int cols, int rows);
// While a program asks for it, a change of the terminal's size puts
// KEYRESIZED into the keyboard buffer (scan code 05h and no character, which
// no PC key gives), so that a program in a larger text mode can take the
// new size. Off at start.
constexpr uint16_t KEYRESIZED = 0x0500;
void REPORTRESIZE(bool on) noexcept;
bool RESIZEREPORTED() noexcept;
// The cell (character, attribute) at the 0-based place, or nullptr outside
// the text mode.
uint8_t* TEXTCELL(int col, int row) noexcept;
