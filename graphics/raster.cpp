/*
 * Draws a scene into one byte of colour number per device pixel, then turns those into RGBA. Boxes
 * go first, then texts, then the echo, and a later drawing overwrites an earlier one because
 * nothing is blended. Callers pass frame coordinates; plotUnit and line scale them and clip to the
 * raster.
 */
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/present.h"
#include "graphics/text.h"

namespace graphics {

// Members initialise in declaration order, so the scales, pen and buffer see sizes already raised
// to at least 1. At 1920x1080, sx is 3 and sy 2.25; the smaller rounds to a pen of 2.
Raster::Raster(int deviceWidth, int deviceHeight)
    : width(std::max(deviceWidth, 1)),
      height(std::max(deviceHeight, 1)),
      sx(double(width) / FRAMEWIDTH),
      sy(double(height) / FRAMEHEIGHT),
      pen(std::max(1, int(std::lround(std::min(sx, sy))))),
      pixels(size_t(width) * size_t(height), 0) {}

void Raster::plotUnit(double x, double y, uint8_t colour) noexcept {
  const int x0 = int(std::floor(x * sx)), y0 = int(std::floor(y * sy));
  // At least one device pixel is kept when scaling down: with sx 0.5, x = 2 gives 1 to 1, widened
  // to 1 to 2.
  const int x1 = std::max(x0 + 1, int(std::floor((x + 1) * sx)));
  const int y1 = std::max(y0 + 1, int(std::floor((y + 1) * sy)));
  for (int py = std::max(y0, 0); py < std::min(y1, height); ++py) {
    for (int px = std::max(x0, 0); px < std::min(x1, width); ++px) pixels[size_t(py) * size_t(width) + size_t(px)] = colour;
  }
}

void Raster::line(double x0, double y0, double x1, double y1, uint8_t colour) noexcept {
  // Bresenham between the device points, each step a square of the pen.
  int ax = int(std::floor(x0 * sx)), ay = int(std::floor(y0 * sy));
  const int bx = int(std::floor(x1 * sx)), by = int(std::floor(y1 * sy));
  const int dx = std::abs(bx - ax), stepX = ax < bx ? 1 : -1;
  const int dy = -std::abs(by - ay), stepY = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // The square extends right and down from the point; clipping keeps negative coordinates out of
    // the unsigned index.
    for (int py = std::max(ay, 0); py < std::min(ay + pen, height); ++py) {
      for (int px = std::max(ax, 0); px < std::min(ax + pen, width); ++px) {
        pixels[size_t(py) * size_t(width) + size_t(px)] = colour;
      }
    }
    if (ax == bx && ay == by) return;
    // Both tests need the error from before either step: with dx 4 and dy -2, e2 starts at 4 and
    // both axes move.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      ay += stepY;
    }
  }
}

std::vector<uint8_t> RASTERIZE(const Scene& scene, int width, int height) {
  Raster r(width, height);
  for (const Box& b : *scene.boxes) {
    r.line(b.x1, b.y1, b.x2, b.y1, b.colour);
    r.line(b.x2, b.y1, b.x2, b.y2, b.colour);
    r.line(b.x2, b.y2, b.x1, b.y2, b.colour);
    r.line(b.x1, b.y2, b.x1, b.y1, b.colour);
  }
  for (const TextItem& t : *scene.texts) DRAWTEXT(r, t.style, t.x, t.y, t.text);
  // The answer as it is typed, with the mark where the next character goes.
  if (scene.echo) DRAWTEXTWITHIN(r, scene.echo->style, scene.echo->x, scene.echo->y, scene.echo->text + "_");
  std::vector<uint8_t> rgba(r.pixels.size() * 4);
  for (size_t i = 0; i < r.pixels.size(); ++i) {
    const uint32_t rgb = PALETTERGB(r.pixels[i]);
    rgba[4 * i] = uint8_t(rgb >> 16);
    rgba[4 * i + 1] = uint8_t(rgb >> 8);
    rgba[4 * i + 2] = uint8_t(rgb);
    rgba[4 * i + 3] = 0xFF;
  }
  return rgba;
}

}  // namespace graphics
