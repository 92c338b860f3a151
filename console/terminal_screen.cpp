// Frames to terminal bytes: the cells that changed, in row order, with a
// cursor move only where the run of changed cells breaks and an SGR only where
// the rendition changes.
#include "console/terminal_screen.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"

namespace console::terminal {
namespace {

constexpr uint32_t kCga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void appendNumber(std::string& out, unsigned n) { out += std::to_string(n); }

void appendRgb(std::string& out, const char* lead, uint32_t rgb) {
  out += lead;
  appendNumber(out, rgb >> 16);
  out += ';';
  appendNumber(out, (rgb >> 8) & 0xFF);
  out += ';';
  appendNumber(out, rgb & 0xFF);
}

// MDA shows 00h, 08h, 80h and 88h as nothing at all.
bool monoBlank(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace

uint32_t cgaRgb(int colour) noexcept { return kCga[colour & 15]; }

int cgaToAnsi(int colour) noexcept {
  colour &= 7;
  return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

ScreenWriter::ScreenWriter(ColourDepth depth, CursorStrings cursor)
    : depth_(depth), cursorStrings_(std::move(cursor)) {
  std::memset(shown_, 0, sizeof shown_);
  for (int a = 0; a < 256; ++a) {
    sgr_[0][a] = sgrFor(uint8_t(a), false);
    sgr_[1][a] = sgrFor(uint8_t(a), true);
  }
  // Attributes that look alike (in mono, 00h and 07h) share the first id.
  for (int m = 0; m < 2; ++m) {
    for (int a = 0; a < 256; ++a) {
      int id = m << 8 | a;
      for (int b = 0; b < a; ++b) {
        if (sgr_[m][b] == sgr_[m][a]) {
          id = m << 8 | b;
          break;
        }
      }
      sgrId_[m][a] = id;
    }
  }
}

void ScreenWriter::invalidate() noexcept {
  valid_ = false;
  cursorState_ = -1;
}

std::string ScreenWriter::sgrFor(uint8_t attr, bool monochrome) const {
  std::string s = "\x1b[0";
  const bool blink = attr & 0x80;
  if (monochrome) {
    // MDA: 70h is reverse video, foreground 1 is underlined, bit 3 is
    // intensity; everything else is normal text on the terminal's own colours.
    if (!monoBlank(attr)) {
      if ((attr & 0x77) == 0x70) {
        s += ";7";
      } else {
        if (attr & 0x08) s += ";1";
        if ((attr & 0x07) == 0x01) s += ";4";
      }
      if (blink) s += ";5";
    }
    s += 'm';
    return s;
  }
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  switch (depth_) {
    case ColourDepth::Direct:
      appendRgb(s, ";38;2;", cgaRgb(fg));
      appendRgb(s, ";48;2;", cgaRgb(bg));
      break;
    case ColourDepth::Sixteen:
      s += ';';
      appendNumber(s, (fg < 8 ? 30 : 90) + cgaToAnsi(fg));
      s += ';';
      appendNumber(s, 40 + cgaToAnsi(bg));
      break;
    case ColourDepth::Eight:
      if (fg >= 8) s += ";1";
      s += ';';
      appendNumber(s, 30 + cgaToAnsi(fg));
      s += ';';
      appendNumber(s, 40 + cgaToAnsi(bg));
      break;
  }
  if (blink) s += ";5";
  s += 'm';
  return s;
}

void ScreenWriter::moveTo(int col, int row, std::string& out) {
  out += "\x1b[";
  appendNumber(out, unsigned(row + 1));
  out += ';';
  appendNumber(out, unsigned(col + 1));
  out += 'H';
  termCol_ = col;
  termRow_ = row;
}

void ScreenWriter::render(const Frame& frame, std::string& out) {
  const bool whole = !valid_ || frame.monochrome != shownMono_;
  if (whole) {
    // Clear in the terminal's own colours, so that anything beyond the
    // 80x25 image is blank, then draw every cell.
    out += "\x1b[0m\x1b[H\x1b[2J";
    sgrInForce_ = -1;
    termCol_ = 0;
    termRow_ = 0;
    valid_ = true;
    shownMono_ = frame.monochrome;
  }
  const bool same = !whole && std::memcmp(frame.cells, shown_, SCREENBYTES) == 0;
  const uint8_t* const end = frame.cells + SCREENBYTES;
  for (int i = 0; !same && i < SCREENCOLS * SCREENROWS; ++i) {
    if (!whole) {
      // Skip to the next cell that differs from what the terminal shows.
      const uint8_t* at = std::mismatch(frame.cells + i * 2, end, shown_ + i * 2).first;
      if (at == end) break;
      i = int(at - frame.cells) / 2;
    }
    const uint8_t ch = frame.cells[i * 2];
    const uint8_t attr = frame.cells[i * 2 + 1];
    shown_[i * 2] = ch;
    shown_[i * 2 + 1] = attr;
    const int col = i % SCREENCOLS;
    const int row = i / SCREENCOLS;
    if (termCol_ != col || termRow_ != row) moveTo(col, row, out);
    const int sgr = sgrId_[frame.monochrome][attr];
    if (sgr != sgrInForce_) {
      out += sgr_[sgr >> 8][sgr & 0xFF];
      sgrInForce_ = sgr;
    }
    if (frame.monochrome && monoBlank(attr)) {
      out += ' ';
    } else {
      out += cp437ToUtf8(ch);
    }
    // After the last column the terminal's cursor waits to wrap; where it
    // stands then differs between terminals, so the next cell moves it.
    termCol_ = col + 1 < SCREENCOLS ? col + 1 : -1;
  }
  const int state = !frame.cursorVisible ? 0 : frame.cursorBlock ? 2 : 1;
  if (state != cursorState_) {
    if (state == 0) {
      out += cursorStrings_.hide;
    } else {
      if (cursorState_ <= 0) out += cursorStrings_.show;
      out += state == 2 ? cursorStrings_.block : cursorStrings_.underline;
    }
    cursorState_ = state;
  }
  if (state != 0 && (termCol_ != frame.cursorCol || termRow_ != frame.cursorRow)) {
    moveTo(frame.cursorCol, frame.cursorRow, out);
  }
}

}  // namespace console::terminal
