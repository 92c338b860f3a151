#include "console/ansi.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/crt.h"

namespace console {
namespace {

// CGA numbers blue 1, red 4; ANSI numbers red 1, blue 4.
int ansiColour(int cga) { return (cga & 2) | ((cga & 1) << 2) | ((cga & 4) >> 2); }

// Whether a monochrome attribute shows nothing at all (black on black).
bool monoBlank(uint8_t attr) { return (attr & 0x77) == 0; }

// SGR parameters of ANSI.SYS for an attribute: bold for the bright
// foreground, blink for bit 7, the eight colours each way.
std::string ansiSysSgr(uint8_t attr) {
  std::string s = "0";
  if (attr & 0x08) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";" + std::to_string(30 + ansiColour(attr & 7));
  s += ";" + std::to_string(40 + ansiColour((attr >> 4) & 7));
  return s;
}

// The bytes an ANSI.SYS stream reads as controls rather than glyphs.
bool ansiSysControl(uint8_t ch) { return ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x1A || ch == 0x1B; }

// A little-endian field of a SAUCE record.
void putLittleEndian(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// The rows and columns that fit in FIT, each row addressed absolutely, the
// attribute set through `sgr` only where it differs from the previous cell's,
// each cell through `glyph`.
template <typename Sgr, typename Glyph>
void renderRows(std::string& out, const uint8_t* cells, ScreenFit fit, Sgr sgr, Glyph glyph) {
  int last = -1;
  const int rows = std::clamp(fit.rows, 0, SCREENROWS), cols = std::clamp(fit.cols, 0, SCREENCOLS);
  for (int row = 0; row < rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int col = 0; col < cols; ++col) {
      const uint8_t ch = cells[(row * SCREENCOLS + col) * 2];
      const uint8_t attr = cells[(row * SCREENCOLS + col) * 2 + 1];
      if (attr != last) {
        out += "\x1b[" + sgr(attr) + "m";
        last = attr;
      }
      glyph(out, ch, attr);
    }
  }
}

}  // namespace

std::string sgrForAttribute(uint8_t attr, bool mono, bool brightBackgrounds) {
  std::string s = "0";
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  const bool intenseBackground = brightBackgrounds && (attr & 0x80);
  if (mono) {
    if (bg == 7 && fg == 0) {
      s += ";7";
    } else if (!monoBlank(attr)) {
      if (fg == 1) s += ";4";
      if (attr & 0x08) s += ";1";
    }
  } else {
    s += ";" + std::to_string((attr & 0x08 ? 90 : 30) + ansiColour(fg));
    s += ";" + std::to_string((intenseBackground ? 100 : 40) + ansiColour(bg));
  }
  // A blinking blank attribute (80h, 88h) still shows nothing on the MDA.
  if ((attr & 0x80) && !brightBackgrounds && !(mono && monoBlank(attr))) s += ";5";
  return s;
}

std::string renderScreen(const uint8_t* cells, bool mono, ScreenFit fit, bool brightBackgrounds) {
  std::string out = "\x1b" "7";
  renderRows(out, cells, fit, [mono, brightBackgrounds](uint8_t attr) { return sgrForAttribute(attr, mono, brightBackgrounds); },
             [mono, fit](std::string& o, uint8_t ch, uint8_t attr) {
               if (mono && monoBlank(attr)) o += ' ';
               else appendGlyph(o, ch, fit.charset);
             });
  out += "\x1b[0m\x1b" "8";
  return out;
}

std::string renderAnsiSys(const uint8_t* cells, bool saveCursor, ScreenFit fit, bool blankControls) {
  std::string out = saveCursor ? "\x1b[s" : "";
  renderRows(out, cells, fit, ansiSysSgr, [blankControls](std::string& o, uint8_t ch, uint8_t) {
    const bool control = ansiSysControl(ch) || (blankControls && (ch < 0x20 || ch == 0x7F));
    o += control ? ' ' : char(ch);
  });
  out += "\x1b[0m";
  if (saveCursor) out += "\x1b[u";
  return out;
}

std::string sauceRecord(size_t dataSize, std::string_view date, bool ice) {
  std::string s = "\x1a" "SAUCE00";
  s += std::string(35 + 20 + 20, ' ');  // title, author, group
  s += std::string(date.substr(0, 8)) + std::string(8 - std::min<size_t>(8, date.size()), ' ');
  putLittleEndian(s, uint32_t(dataSize), 4);
  s += char(1);  // data type: character
  s += char(1);  // file type: ANSi
  putLittleEndian(s, SCREENCOLS, 2);
  putLittleEndian(s, SCREENROWS, 2);
  putLittleEndian(s, 0, 2);
  putLittleEndian(s, 0, 2);
  s += char(0);  // no comment lines
  s += char(ice ? 1 : 0);  // flags: iCE or blink, the font's own spacing and aspect
  s += std::string(22, '\0');
  return s;
}

}  // namespace console
