// The frame buffer: 640x480 pixels of 16 colours, one byte each, with the
// drawing steps the text and rectangle operations need. Everything outside
// the frame is clipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace graphics {

constexpr int FRAMEWIDTH = 640;
constexpr int FRAMEHEIGHT = 480;

struct FrameBuffer {
  std::array<uint8_t, FRAMEWIDTH * FRAMEHEIGHT> pixels{};  // colour numbers 0..15, row by row

  void clear() noexcept { pixels.fill(0); }
  void plot(int x, int y, uint8_t colour) noexcept {
    if (x >= 0 && y >= 0 && x < FRAMEWIDTH && y < FRAMEHEIGHT) pixels[size_t(y * FRAMEWIDTH + x)] = colour;
  }
  uint8_t at(int x, int y) const noexcept { return pixels[size_t(y * FRAMEWIDTH + x)]; }
  // A one-pixel line from (x0, y0) to (x1, y1), both ends included.
  void line(int x0, int y0, int x1, int y1, uint8_t colour) noexcept;
};

// The 16 colours of the EGA/VGA palette as 0xRRGGBB.
uint32_t PALETTERGB(int colour) noexcept;

}  // namespace graphics
