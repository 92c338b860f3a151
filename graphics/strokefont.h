// The stroked fonts and the 8x8 bitmap font as tables compiled into the
// program. The stroked tables are generated at build time from the Hershey
// font data (graphics/gen/hersheygen.cpp); coordinates are font units with y
// growing downwards, capitals standing from y = -12 to the baseline at y = 9.
#pragma once

#include <cstdint>

namespace graphics {

struct StrokeGlyph {
  int8_t left, right;  // the glyph's edges; right - left is its advance
  uint16_t offset;     // index of its first x in the font's point table
  uint16_t count;      // points; (-128, -128) lifts the pen
};

struct StrokeFontData {
  const StrokeGlyph* glyphs;  // 95 glyphs, for the characters 20h..7Eh
  const int8_t* points;       // x, y pairs
};

constexpr int STROKECAPTOP = -12;
constexpr int STROKEBASELINE = 9;

// Roman triplex, roman simplex, sans simplex (futura light) and English gothic.
extern const StrokeFontData TRIPLEXDATA;
extern const StrokeFontData SMALLDATA;
extern const StrokeFontData SANSSERIFDATA;
extern const StrokeFontData GOTHICDATA;

// The 8x8 bitmap font: 8 rows of the glyph for a CP437 code, bit 7 the left
// pixel. Codes without a glyph of their own show a hollow box.
const uint8_t* BITMAPGLYPH(uint8_t code) noexcept;

}  // namespace graphics
