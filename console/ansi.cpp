#include "console/ansi.h"

#include "console/cp437.h"
#include "console/crt.h"

namespace console {
namespace {

// CGA numbers blue 1, red 4; ANSI numbers red 1, blue 4.
int ansiColour(int cga) { return (cga & 2) | ((cga & 1) << 2) | ((cga & 4) >> 2); }

// Whether a monochrome attribute shows nothing at all (black on black).
bool monoBlank(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace

std::string sgrForAttribute(uint8_t attr, bool mono) {
  std::string s = "0";
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  if (mono) {
    if (bg == 7 && fg == 0) {
      s += ";7";
    } else if (!monoBlank(attr)) {
      if (fg == 1) s += ";4";
      if (attr & 0x08) s += ";1";
    }
  } else {
    s += ";" + std::to_string((attr & 0x08 ? 90 : 30) + ansiColour(fg));
    s += ";" + std::to_string(40 + ansiColour(bg));
  }
  // A blinking blank attribute (80h, 88h) still shows nothing on the MDA.
  if ((attr & 0x80) && !(mono && monoBlank(attr))) s += ";5";
  return s;
}

std::string renderScreen(const uint8_t* cells, bool mono) {
  std::string out = "\x1b" "7";
  int last = -1;
  for (int row = 0; row < SCREENROWS; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int col = 0; col < SCREENCOLS; ++col) {
      const uint8_t ch = cells[(row * SCREENCOLS + col) * 2];
      const uint8_t attr = cells[(row * SCREENCOLS + col) * 2 + 1];
      if (attr != last) {
        out += "\x1b[" + sgrForAttribute(attr, mono) + "m";
        last = attr;
      }
      out += mono && monoBlank(attr) ? std::string_view(" ") : cp437ToUtf8(ch);
    }
  }
  out += "\x1b[0m\x1b" "8";
  return out;
}

}  // namespace console
