// Text in the frame buffer: the 8x8 bitmap font and the stroked fonts at a
// magnification, placed by the justification.
#pragma once

#include <string_view>

#include "graphics/framebuffer.h"
#include "graphics/graph.h"

namespace graphics {

struct Raster;

struct TextStyle {
  int font = DEFAULTFONT;
  int size = 1;  // 1..10; 4 is a stroked font's design size, sizes scale linearly
  int horizontal = LEFTTEXT;
  int vertical = TOPTEXT;
  uint8_t colour = 15;
};

// The width of TEXT in pixels (the sum of the advances).
int TEXTWIDTHPX(const TextStyle& style, std::string_view text);
// The height of a capital in pixels (for the bitmap font, the cell).
int TEXTHEIGHTPX(const TextStyle& style);
// Draws TEXT (CP437 bytes) with its reference point at (x, y): the left edge,
// the middle or the right end; the top of the capitals, their middle or the
// baseline (the cell's top, middle or bottom for the bitmap font).
void DRAWTEXT(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text);
// The same drawn at a device's resolution (raster.h).
void DRAWTEXT(Raster& raster, const TextStyle& style, int x, int y, std::string_view text);
// DRAWTEXT for a text that may be wider than the frame: what would run past
// the frame's sides (less a margin that keeps a border drawn there clear)
// goes on in further lines under it, each placed by the justification.
void DRAWTEXTWITHIN(FrameBuffer& frame, const TextStyle& style, int x, int y, std::string_view text);
void DRAWTEXTWITHIN(Raster& raster, const TextStyle& style, int x, int y, std::string_view text);

}  // namespace graphics
