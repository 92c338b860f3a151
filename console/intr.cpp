// The BIOS video and keyboard services (INT 10h, INT 16h); the DOS layer's
// INTR serves the printer and DOS itself and hands these two on.
#include "console/bios.h"
#include "console/crt.h"
#include "console/textmode.h"
#include "console/video.h"

namespace console {

namespace {

// The zero flag, through which the key status functions of INT 16h report an empty buffer.
constexpr uint16_t FZERO = 0x0040;

// AH selects the function and results go back into r; a function not listed leaves the registers
// as they are.
void video(REGISTERS& r) {
  Cursor& c = cursor();
  switch (r.AH()) {
    case 0x01:
      SETCURSORSHAPE(r.CH(), r.CL());
      break;
    case 0x02:
      // Checked against the text mode and not the window, so the cursor may be put outside the
      // window.
      if (r.DL() < TEXTCOLS() && r.DH() < TEXTROWS()) {
        c.col = r.DL();
        c.row = r.DH();
      }
      break;
    case 0x03:
      r.DX = uint16_t(c.row << 8 | c.col);
      r.CX = uint16_t(c.start << 8 | c.end);
      break;
    case 0x06:
    case 0x07: {
      int lines = r.AL();
      // scrollRect takes a negative count for down. A count of 0 stays 0 and blanks the rectangle
      // in both functions.
      if (r.AH() == 0x07) lines = -lines;
      scrollRect(r.CL(), r.CH(), r.DL(), r.DH(), lines, r.BH());
      break;
    }
    case 0x08: {
      const uint8_t* p = DISPLAYMEMORY() + (c.row * SCREENCOLS + c.col) * 2;
      r.AX = uint16_t(p[1] << 8 | p[0]);
      break;
    }
    case 0x09:
    case 0x0A: {
      int pos = c.row * SCREENCOLS + c.col;
      // The repeats run on across row ends and stop at the last cell; the cursor doesn't move.
      for (int i = 0; i < r.CX && pos < SCREENCOLS * SCREENROWS; ++i, ++pos) {
        uint8_t* p = DISPLAYMEMORY() + pos * 2;
        p[0] = r.AL();
        // Function 0Ah leaves the attributes already there.
        if (r.AH() == 0x09) p[1] = r.BL();
      }
      break;
    }
    // Unlike WRITE, this ignores the window and TEXTATTR: characters take the attribute of the
    // cell they land in, and the whole screen scrolls.
    case 0x0E: {
      const uint8_t ch = r.AL();
      if (ch == 7) {
        beep();
      } else if (ch == 8) {
        if (c.col > 0) --c.col;
      } else if (ch == 13) {
        c.col = 0;
      } else {
        if (ch != 10) {
          uint8_t* p = DISPLAYMEMORY() + (c.row * SCREENCOLS + c.col) * 2;
          p[0] = ch;
          ++c.col;
        }
        if (ch == 10 || c.col >= SCREENCOLS) {
          if (ch != 10) c.col = 0;
          if (c.row < SCREENROWS - 1) {
            ++c.row;
          } else {
            // After a wrap the column is already 0, so the new row takes its colour from the start
            // of the bottom row; after a line feed, from the cursor's cell.
            const uint8_t attr = DISPLAYMEMORY()[(c.row * SCREENCOLS + c.col) * 2 + 1];
            scrollRect(0, 0, SCREENCOLS - 1, SCREENROWS - 1, 1, attr);
          }
        }
      }
      break;
    }
    case 0x0F:
      r.AX = uint16_t(SCREENCOLS << 8 | MEM(BIOSDATASEG, 0x49));
      // Clears BH, the display page, and keeps BL.
      r.BX &= 0x00FF;
      break;
    default:
      break;
  }
}

void keyboard(REGISTERS& r) {
  switch (r.AH()) {
    case 0x00:
    case 0x10:
      r.AX = BIOSREADKEY();
      break;
    case 0x01:
    case 0x11:
      // A clear flag means a key is waiting; the key stays in the buffer.
      if (BIOSKEYAVAILABLE()) r.FLAGS &= ~FZERO;
      else r.FLAGS |= FZERO;
      break;
    case 0x02:
    case 0x12:
      r.setAL(BIOSSHIFTSTATE());
      break;
    default:
      break;
  }
}

}  // namespace
}  // namespace console

// False tells the caller that the interrupt is not one of these two.
bool console::biosInterrupt(uint8_t intno, REGISTERS& regs) {
  switch (intno) {
    case 0x10: video(regs); return true;
    case 0x16: keyboard(regs); return true;
    default: return false;
  }
}
