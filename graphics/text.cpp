#include "graphics/text.h"

#include <algorithm>
#include <cmath>

#include "graphics/strokefont.h"

namespace graphics {
namespace {

const StrokeFontData* strokeFont(int font) {
  switch (font) {
    case TRIPLEXFONT: return &TRIPLEXDATA;
    case SMALLFONT: return &SMALLDATA;
    case SANSSERIFFONT: return &SANSSERIFDATA;
    case GOTHICFONT: return &GOTHICDATA;
    default: return nullptr;
  }
}

// Pixels per font unit at size 4. Small is the narrow one: in it at size 5
// rows 13 pixels apart leave room between the lines, and key, " - " and item
// text of a menu row do not run into each other.
double designScale(int font) { return font == SMALLFONT ? 0.30 : 1.0; }

double scale(const TextStyle& style) { return designScale(style.font) * style.size / 4.0; }

// A stroked font's glyph for a byte: printable ASCII, else the blank.
const StrokeGlyph& glyphFor(const StrokeFontData& data, unsigned char c) {
  return data.glyphs[c >= 0x20 && c < 0x7F ? c - 0x20 : 0];
}

}  // namespace

int TEXTWIDTHPX(const TextStyle& style, std::string_view text) {
  const StrokeFontData* data = strokeFont(style.font);
  if (!data) return int(text.size()) * 8 * style.size;
  int units = 0;
  for (const char c : text) {
    const StrokeGlyph& g = glyphFor(*data, uint8_t(c));
    units += g.right - g.left;
  }
  return int(std::lround(units * scale(style)));
}

int TEXTHEIGHTPX(const TextStyle& style) {
  if (!strokeFont(style.font)) return 8 * style.size;
  return int(std::lround((STROKEBASELINE - STROKECAPTOP) * scale(style)));
}

void DRAWTEXT(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text) {
  const int width = TEXTWIDTHPX(style, text);
  const int height = TEXTHEIGHTPX(style);
  if (style.horizontal == CENTERTEXT) x -= width / 2;
  else if (style.horizontal == RIGHTTEXT) x -= width;
  if (style.vertical == CENTERTEXT) y -= height / 2;
  else if (style.vertical == BOTTOMTEXT) y -= height;

  const StrokeFontData* data = strokeFont(style.font);
  if (!data) {
    const int s = style.size;
    for (const char c : text) {
      const uint8_t* rows = BITMAPGLYPH(uint8_t(c));
      for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
          if (!(rows[row] & (0x80 >> col))) continue;
          for (int dy = 0; dy < s; ++dy) {
            for (int dx = 0; dx < s; ++dx) frame.plot(x + col * s + dx, y + row * s + dy, style.colour);
          }
        }
      }
      x += 8 * s;
    }
    return;
  }

  // The pen works in font units from the text's start; each point becomes a
  // pixel by the one scale, so a run of glyphs keeps its spacing exactly.
  const double k = scale(style);
  int penUnits = 0;
  for (const char c : text) {
    const StrokeGlyph& g = glyphFor(*data, uint8_t(c));
    const int8_t* p = data->points + g.offset;
    bool down = false;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < g.count; ++i, p += 2) {
      if (p[0] == -128) {
        down = false;
        continue;
      }
      const int px = x + int(std::lround((penUnits + p[0] - g.left) * k));
      const int py = y + int(std::lround((p[1] - STROKECAPTOP) * k));
      if (down) frame.line(lastX, lastY, px, py, style.colour);
      else frame.plot(px, py, style.colour);
      lastX = px;
      lastY = py;
      down = true;
    }
    penUnits += g.right - g.left;
  }
}

void DRAWTEXTWITHIN(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text) {
  constexpr int kMargin = 4;
  const int maxX = FRAMEWIDTH - 1;
  const int room = style.horizontal == CENTERTEXT  ? 2 * std::min(x, maxX - x) - 2 * kMargin
                   : style.horizontal == RIGHTTEXT ? x - kMargin
                                                   : maxX - x - kMargin;
  const int step = TEXTHEIGHTPX(style) * 5 / 4;
  for (;;) {
    size_t n = text.size();
    while (n > 1 && TEXTWIDTHPX(style, text.substr(0, n)) > room) --n;
    DRAWTEXT(frame, style, x, y, text.substr(0, n));
    text.remove_prefix(n);
    if (text.empty()) return;
    y += step;
  }
}

}  // namespace graphics
