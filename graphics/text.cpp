#include "graphics/text.h"

#include <algorithm>
#include <cmath>

#include "graphics/raster.h"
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

// The two surfaces a text is drawn on: the 640x480 frame, whose points are
// whole pixels, and a raster at a device's resolution, which scales them.
void plotAt(FrameBuffer& f, double x, double y, uint8_t c) { f.plot(int(std::lround(x)), int(std::lround(y)), c); }
void lineAt(FrameBuffer& f, double x0, double y0, double x1, double y1, uint8_t c) {
  f.line(int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1)), int(std::lround(y1)), c);
}
void plotAt(Raster& r, double x, double y, uint8_t c) { r.plotUnit(x, y, c); }
// A point OFFSET frame pixels from BASE: on the frame a whole pixel, on a
// raster where it falls.
double coord(const FrameBuffer&, int base, double offset) { return base + double(std::lround(offset)); }
double coord(const Raster&, int base, double offset) { return base + offset; }
void lineAt(Raster& r, double x0, double y0, double x1, double y1, uint8_t c) { r.line(x0, y0, x1, y1, c); }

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

namespace {

template <class Surface>
void drawText(Surface& frame, const TextStyle& style, int x, int y, std::string_view text) {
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
            for (int dx = 0; dx < s; ++dx) plotAt(frame, x + col * s + dx, y + row * s + dy, style.colour);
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
    double lastX = 0, lastY = 0;
    for (int i = 0; i < g.count; ++i, p += 2) {
      if (p[0] == -128) {
        down = false;
        continue;
      }
      const double px = coord(frame, x, (penUnits + p[0] - g.left) * k);
      const double py = coord(frame, y, (p[1] - STROKECAPTOP) * k);
      if (down) lineAt(frame, lastX, lastY, px, py, style.colour);
      else plotAt(frame, px, py, style.colour);
      lastX = px;
      lastY = py;
      down = true;
    }
    penUnits += g.right - g.left;
  }
}

template <class Surface>
void drawTextWithin(Surface& frame, const TextStyle& style, int x, int y, std::string_view text) {
  constexpr int kMargin = 4;
  const int maxX = FRAMEWIDTH - 1;
  const int room = style.horizontal == CENTERTEXT  ? 2 * std::min(x, maxX - x) - 2 * kMargin
                   : style.horizontal == RIGHTTEXT ? x - kMargin
                                                   : maxX - x - kMargin;
  const int step = TEXTHEIGHTPX(style) * 5 / 4;
  for (;;) {
    size_t n = text.size();
    while (n > 1 && TEXTWIDTHPX(style, text.substr(0, n)) > room) --n;
    drawText(frame, style, x, y, text.substr(0, n));
    text.remove_prefix(n);
    if (text.empty()) return;
    y += step;
  }
}

}  // namespace

void DRAWTEXT(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text) {
  drawText(frame, style, x, y, text);
}
void DRAWTEXT(Raster& raster, const TextStyle& style, int x, int y, std::string_view text) {
  drawText(raster, style, x, y, text);
}
void DRAWTEXTWITHIN(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text) {
  drawTextWithin(frame, style, x, y, text);
}
void DRAWTEXTWITHIN(Raster& raster, const TextStyle& style, int x, int y, std::string_view text) {
  drawTextWithin(raster, style, x, y, text);
}

}  // namespace graphics
