// The menu drawn again at a device's resolution: the same texts and
// rectangles as the 640x480 frame, their coordinates scaled while they are
// drawn, so that a line is at least one device pixel wide and keeps its full
// colour at any size (a scaled bitmap would average thin lines away or
// double them unevenly).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/framebuffer.h"

namespace graphics {

struct Scene;

struct Raster {
  int width = 0, height = 0;
  double sx = 1, sy = 1;  // device pixels per frame pixel
  int pen = 1;            // the width of a line in device pixels
  std::vector<uint8_t> pixels;  // colour numbers, row by row

  Raster(int deviceWidth, int deviceHeight);
  // The device pixels of frame pixel (x, y).
  void plotUnit(double x, double y, uint8_t colour) noexcept;
  // A line between two frame points, `pen` device pixels wide.
  void line(double x0, double y0, double x1, double y1, uint8_t colour) noexcept;
};

// The scene's rectangles and texts (the echo of the answer included) drawn
// at WIDTH x HEIGHT device pixels, as RGBA.
std::vector<uint8_t> RASTERIZE(const Scene& scene, int width, int height);

}  // namespace graphics
