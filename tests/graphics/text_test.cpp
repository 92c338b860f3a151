// Text on the frame buffer: the justification puts the ink where it says, the
// sizes scale linearly, the 8x8 font draws its pictures magnified.
#include <gtest/gtest.h>

#include "graphics/strokefont.h"
#include "graphics/text.h"
#include "tests/graphics/ink.h"

namespace {

using graphics::DRAWTEXT;
using graphics::FrameBuffer;
using graphics::TextStyle;
using graphicstest::Ink;

Ink drawn(const TextStyle& style, int x, int y, const char* text) {
  auto frame = std::make_unique<FrameBuffer>();
  DRAWTEXT(*frame, style, x, y, text);
  return graphicstest::inkIn([&](int px, int py) { return frame->at(px, py) != 0; }, 0, 0, 639, 479);
}

TEST(Text, JustificationPlacesTheInk) {
  struct Case {
    int font, size;
  } cases[] = {{TRIPLEXFONT, 4}, {SMALLFONT, 5}, {SANSSERIFFONT, 3}, {GOTHICFONT, 4}, {DEFAULTFONT, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    TextStyle s;
    s.font = c.font;
    s.size = c.size;
    s.vertical = TOPTEXT;
    s.horizontal = CENTERTEXT;
    const Ink centred = drawn(s, 320, 200, "HIH");
    EXPECT_NEAR(centred.centreX(), 320, 2.0);
    // Top: the capitals start on the line (the 8x8 font's in its top row).
    EXPECT_EQ(centred.top, 200);
    s.horizontal = LEFTTEXT;
    const Ink left = drawn(s, 320, 200, "HIH");
    EXPECT_GE(left.left, 320);
    EXPECT_LE(left.left, 320 + 3 * c.size);
    s.horizontal = RIGHTTEXT;
    s.vertical = BOTTOMTEXT;
    const Ink right = drawn(s, 320, 200, "HIH");
    EXPECT_LE(right.right, 320);
    EXPECT_GE(right.right, 320 - 4 * c.size);
    // Bottom: a stroked font's baseline; the 8x8 cell keeps a row under its capitals.
    EXPECT_EQ(right.bottom, c.font == DEFAULTFONT ? 200 - c.size - 1 : 200);
    EXPECT_EQ(right.width(), left.width());
  }
}

TEST(Text, SizesScaleLinearly) {
  for (const int font : {TRIPLEXFONT, SMALLFONT, GOTHICFONT}) {
    SCOPED_TRACE(font);
    TextStyle s;
    s.font = font;
    s.size = 4;
    const Ink four = drawn(s, 100, 100, "H");
    s.size = 8;
    const Ink eight = drawn(s, 100, 100, "H");
    EXPECT_NEAR(eight.height(), 2 * four.height(), 2);
    EXPECT_NEAR(graphics::TEXTWIDTHPX(s, "HHHH"), 2 * graphics::TEXTWIDTHPX({font, 4}, "HHHH"), 2);
  }
  // Size 4 is the design size: a Triplex capital is as many pixels high as
  // its font units (21).
  TextStyle t;
  t.font = TRIPLEXFONT;
  t.size = 4;
  EXPECT_EQ(drawn(t, 100, 100, "H").height(), graphics::STROKEBASELINE - graphics::STROKECAPTOP + 1);
}

TEST(Text, BitmapFontDrawsItsPicturesMagnified) {
  auto frame = std::make_unique<FrameBuffer>();
  TextStyle s;  // the 8x8 font at size 1, left and top
  s.size = 2;
  DRAWTEXT(*frame, s, 100, 100, "A");
  // The top row of A is ".###." in pixels 1..5 of the cell: lit at 2..4.
  for (int x = 100; x < 116; ++x) EXPECT_EQ(frame->at(x, 100) != 0, x >= 104 && x < 110) << x;
  EXPECT_EQ(frame->at(104, 101), 15);
  // A code with no picture of its own shows the hollow box, not nothing.
  FrameBuffer other;
  DRAWTEXT(other, TextStyle{}, 0, 0, "\xE9");
  EXPECT_NE(other.at(1, 1), 0);
  EXPECT_EQ(other.at(3, 3), 0);
}

TEST(Text, GeneratedFontsHoldEveryPrintableCharacter) {
  for (const graphics::StrokeFontData* f :
       {&graphics::TRIPLEXDATA, &graphics::SMALLDATA, &graphics::SANSSERIFDATA, &graphics::GOTHICDATA}) {
    for (int c = 1; c < 95; ++c) {
      const graphics::StrokeGlyph& g = f->glyphs[c];
      EXPECT_GT(g.right - g.left, 0) << char(0x20 + c);
      EXPECT_GT(g.count, 0) << char(0x20 + c);
    }
    EXPECT_EQ(f->glyphs[0].count, 0);  // the blank has no strokes
  }
}

}  // namespace
