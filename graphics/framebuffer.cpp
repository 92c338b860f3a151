/*
 * Rasterises lines in integer arithmetic and maps colour numbers to RGB; plot clips each pixel, so
 * a line may start or end outside the frame.
 */
#include "graphics/framebuffer.h"

#include <cstdlib>

namespace graphics {

void FrameBuffer::line(int x0, int y0, int x1, int y1, uint8_t colour) noexcept {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Both tests use this value from before either step; (0,0) to (3,1) plots (0,0), (1,0), (2,1),
    // (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

uint32_t PALETTERGB(int colour) noexcept {
  static constexpr uint32_t kPalette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[colour & 15];
}

}  // namespace graphics
