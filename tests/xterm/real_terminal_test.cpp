// VXMENU's sixel frame and VORNAX at 80x24 in a real xterm on Xvfb, read
// back from screenshots: what a pseudo-terminal and libvterm cannot show
// (sixel pixels, xterm's own size limit for images, its scrolling).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/xterm_screen.h"
#include "tests/vxmenu/menufixture.h"

namespace {

using testsupport::Shot;

// The xterm's background, to tell its window from the black root window
// and the black frame.
constexpr uint32_t kWindowBackground = 0x000030;

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
};

bool white(uint32_t rgb) { return (rgb >> 16) >= 0xF0 && ((rgb >> 8) & 0xFF) >= 0xF0 && (rgb & 0xFF) >= 0xF0; }

// The xterm window: the box of its background's pixels.
Box windowOf(const Shot& s) {
  Box b;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.at(x, y) != kWindowBackground) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (x > b.right) b.right = x;
      if (b.top < 0) b.top = y;
      b.bottom = y;
    }
  }
  return b;
}

// The frame's rectangle inside the window: the first white pixels from the
// window's left and right on its middle row, and from its top and bottom on
// its middle column (the title is under the top edge); empty unless each
// edge is white along its whole length.
Box frameIn(const Shot& s, const Box& w) {
  Box f;
  if (w.left < 0) return f;
  const int midY = (w.top + w.bottom) / 2, midX = (w.left + w.right) / 2;
  int left = w.left, right = w.right, top = w.top, bottom = w.bottom;
  while (left < w.right && !white(s.at(left, midY))) ++left;
  while (right > w.left && !white(s.at(right, midY))) --right;
  while (top < w.bottom && !white(s.at(midX, top))) ++top;
  while (bottom > w.top && !white(s.at(midX, bottom))) --bottom;
  if (right - left < 100 || bottom - top < 75) return f;
  for (int y = top; y <= bottom; ++y) {
    if (!white(s.at(left, y)) || !white(s.at(right, y))) return f;
  }
  for (int x = left; x <= right; ++x) {
    if (!white(s.at(x, top)) || !white(s.at(x, bottom))) return f;
  }
  return {left, top, right, bottom};
}

class RealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.running()) GTEST_SKIP() << "no X server for a real xterm: " << x_.why();
  }
  testsupport::XServer x_{1600, 1200};
  testsupport::TempDir dir_;
};

// At 80x24 and 80x25 the image used to reach the last text row, and xterm
// scrolled its top edge away; in a window wider than xterm's largest sixel
// image (1000 pixels) nothing was drawn. Each time the whole frame must be
// inside the window, its edges white and its top at the window's top.
TEST_F(RealTerminal, VxMenuSixelFrameWholeAndBrightInTheWindow) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  struct Case {
    int cols, rows;
  } cases[] = {{80, 24}, {80, 25}, {200, 85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    testsupport::Xterm t(x_, c.cols, c.rows, testsupport::buildDir() / "vxmenu", dir_.path(),
                         {"DOS_GRAPHICS=", "COMSPEC="});
    Shot shot;
    Box w, f;
    const bool drawn = t.waitForShot(shot, [&](const Shot& s) {
      w = windowOf(s);
      f = frameIn(s, w);
      return f.left >= 0;
    });
    ASSERT_TRUE(drawn) << "no whole frame with white edges in the window (" << w.left << "," << w.top << ")-("
                       << w.right << "," << w.bottom << ")";
    EXPECT_GT(f.left, w.left);
    EXPECT_GT(f.right, f.left);
    EXPECT_LT(f.right, w.right);
    EXPECT_LT(f.bottom, w.bottom);
    EXPECT_LE(f.top - w.top, 8) << "the frame's top is not at the window's top: scrolled";
    if (c.cols == 200) {
      EXPECT_LE(f.right - f.left, 1000);
    }
  }
}

// VORNAX in xterm's usual 80x24: the menu bar on the first row (its red
// title highlight), not the notice asking for a larger window.
TEST_F(RealTerminal, VornaxAtEightyByTwentyFour) {
  testsupport::Xterm t(x_, 80, 24, testsupport::buildDir() / "vornax", dir_.path(), {"DOS_DISPLAY=color"});
  Shot shot;
  const bool bar = t.waitForShot(shot, [&](const Shot& s) {
    const Box w = windowOf(s);
    if (w.top < 0) return false;
    int red = 0;
    for (int y = w.top; y < w.top + 16; ++y) {
      for (int x = w.left; x <= w.right; ++x) {
        const uint32_t p = s.at(x, y);
        red += (p >> 16) >= 0xA0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
      }
    }
    return red > 200;
  });
  EXPECT_TRUE(bar) << "no menu bar on the first row";
}

}  // namespace
