// The menu drawn at a device's resolution: rectangles and texts scaled while
// they are drawn, lines at least one device pixel wide and in full colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/present.h"
#include "graphics/raster.h"
#include "graphics/text.h"

namespace {

using graphics::Box;
using graphics::FRAMEHEIGHT;
using graphics::FRAMEWIDTH;
using graphics::Scene;
using graphics::TextItem;

constexpr uint8_t kWhite = 15;

struct Drawn {
  int width, height;
  std::vector<uint8_t> rgba;
  bool white(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
  }
  bool black(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  int whiteCount() const {
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) n += white(x, y);
    }
    return n;
  }
};

Drawn draw(const std::vector<Box>& boxes, const std::vector<TextItem>& texts, int width, int height,
           const TextItem* echo = nullptr) {
  graphics::FrameBuffer frame;
  const Scene scene{&frame, &texts, &boxes, echo};
  return {width, height, graphics::RASTERIZE(scene, width, height)};
}

const Box kFrame{1, 1, FRAMEWIDTH - 1, FRAMEHEIGHT - 1, kWhite};

}  // namespace

TEST(Raster, TheFramesEdgesAreFullWhiteAndAtLeastOnePixelWideAtEverySize) {
  struct Size {
    int width, height, wide;  // `wide`: the line's width in device pixels
  };
  for (const Size s : {Size{320, 240, 1}, Size{560, 420, 1}, Size{640, 480, 1}, Size{1280, 960, 2},
                       Size{1920, 1440, 3}, Size{984, 738, 2}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const Drawn d = draw({kFrame}, {}, s.width, s.height);
    // The top edge: a run of `wide` white rows across the middle, none more.
    const int x = s.width / 2;
    int top = 0;
    while (top < s.height && !d.white(x, top)) ++top;
    ASSERT_LT(top, s.height);
    int rows = 0;
    while (top + rows < s.height && d.white(x, top + rows)) ++rows;
    EXPECT_EQ(rows, s.wide);
    // The left edge in the middle of the height, and the corners' sides.
    int left = 0;
    while (left < s.width && !d.white(left, s.height / 2)) ++left;
    EXPECT_LE(left, s.width / 100 + 2);
    EXPECT_TRUE(d.black(s.width / 2, s.height / 2));
  }
}

TEST(Raster, ATextScalesWithTheDeviceAndStaysFullWhiteWhenShrunk) {
  graphics::TextStyle style;
  style.font = TRIPLEXFONT;
  style.size = 4;
  const std::vector<TextItem> texts = {{100, 100, style, "MAIN MENU"}};
  const Drawn small = draw({}, texts, 640, 480);
  const Drawn large = draw({}, texts, 1920, 1440);
  // Strokes three times as long and three pixels wide hold about nine times
  // the ink.
  const double ratio = double(large.whiteCount()) / small.whiteCount();
  EXPECT_GT(ratio, 6.0);
  EXPECT_LT(ratio, 12.0);
  // Shrunk to half, every stroke still shows in full white.
  const Drawn half = draw({}, texts, 320, 240);
  EXPECT_GT(half.whiteCount(), 0);
  for (size_t i = 0; i < half.rgba.size(); i += 4) {
    const bool w = half.rgba[i] == 0xFF && half.rgba[i + 1] == 0xFF && half.rgba[i + 2] == 0xFF;
    const bool b = half.rgba[i] == 0 && half.rgba[i + 1] == 0 && half.rgba[i + 2] == 0;
    ASSERT_TRUE(w || b) << "a grey pixel at " << i / 4;
  }
}

TEST(Raster, TheEchoIsDrawnWithTheMarkWhereTheNextCharacterGoes) {
  graphics::TextStyle style;
  const TextItem echo{300, 400, style, "12"};
  const Drawn without = draw({}, {}, 1280, 960);
  const Drawn with = draw({}, {}, 1280, 960, &echo);
  EXPECT_EQ(without.whiteCount(), 0);
  // "12_" in the 8x8 font at twice the size: three glyphs' width from x 600.
  int right = 0;
  for (int y = 800; y < 800 + 16; ++y) {
    for (int x = 0; x < 1280; ++x) {
      if (with.white(x, y)) right = std::max(right, x);
    }
  }
  EXPECT_GE(right, 600 + 2 * 16);
  EXPECT_LT(right, 600 + 3 * 16);
}
