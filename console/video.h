// The video state beneath the console operations: the hardware cursor and the
// BIOS-level cell operations that both the run-time console (crt.h) and the
// INT 10h emulation use. Coordinates are 0-based screen positions.
#pragma once

#include <cstdint>

namespace console {

struct Cursor {
  int col = 0;
  int row = 0;
  uint8_t start = 6;   // shape: scan lines start..end
  uint8_t end = 7;
};

Cursor& cursor() noexcept;
bool cursorVisible() noexcept;
bool cursorBlock() noexcept;

void putCell(int col, int row, uint8_t ch, uint8_t attr) noexcept;
// Scrolls the rectangle up (positive lines) or down (negative); 0 or more
// lines than the rectangle has clears it. Vacated rows get blanks in attr.
void scrollRect(int col1, int row1, int col2, int row2, int lines, uint8_t attr) noexcept;
// One beep of the speaker, as the BIOS gives for BEL.
void beep();

// Fills the BIOS data area for a colour or a monochrome adapter.
void setAdapter(bool colour) noexcept;

// Resets the display (blanks in 07h), the window, the cursor and the attribute.
void resetVideo() noexcept;

}  // namespace console
