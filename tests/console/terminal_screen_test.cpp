// The screen writer: what goes to the terminal for a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/terminal_screen.h"

using console::Frame;
using console::terminal::ColourDepth;
using console::terminal::ScreenWriter;

namespace {

const console::terminal::CursorStrings kCursor = {"<hide>", "<show>", "<under>", "<block>"};

struct Screen {
  std::vector<uint8_t> cells = std::vector<uint8_t>(SCREENBYTES);
  Frame frame{};
  Screen() {
    for (int i = 0; i < SCREENBYTES; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    frame = Frame{cells.data(), 0, 0, true, false, false};
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    cells[((row - 1) * SCREENCOLS + col - 1) * 2] = ch;
    cells[((row - 1) * SCREENCOLS + col - 1) * 2 + 1] = attr;
  }
};

std::string render(ScreenWriter& w, const Frame& f) {
  std::string out;
  w.render(f, out);
  return out;
}

}  // namespace

TEST(ScreenWriter, FirstFrameClearsAndDrawsAllThenAnUnchangedFrameCostsNothing) {
  ScreenWriter w(ColourDepth::Sixteen, kCursor);
  Screen s;
  const std::string first = render(w, s.frame);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(first.find("<show><under>"), std::string::npos);
  EXPECT_EQ(render(w, s.frame), "");
  w.invalidate();
  EXPECT_EQ(render(w, s.frame), first);
}

TEST(ScreenWriter, OneChangedCellIsOneMoveOneGlyphAndTheCursorBack) {
  ScreenWriter w(ColourDepth::Sixteen, kCursor);
  Screen s;
  render(w, s.frame);
  s.put(11, 3, 0xDB, 0x07);
  EXPECT_EQ(render(w, s.frame), "\x1b[3;11H\u2588\x1b[1;1H");
  // Only the attribute changes: the glyph goes out again in the new colours.
  s.put(11, 3, 0xDB, 0x1E);
  EXPECT_EQ(render(w, s.frame), "\x1b[3;11H\x1b[0;93;44m\u2588\x1b[1;1H");
  // A run of changed cells in one colour needs one move and one SGR.
  s.put(1, 5, 'a', 0x1E);
  s.put(2, 5, 'b', 0x1E);
  s.put(3, 5, 'c', 0x1E);
  EXPECT_EQ(render(w, s.frame), "\x1b[5;1Habc\x1b[1;1H");
}

TEST(ScreenWriter, ColoursForEachDepthAndTheMonochromeAdapter) {
  struct Case { ColourDepth depth; bool mono; uint8_t attr; const char* sgr; };
  const Case cases[] = {
      {ColourDepth::Direct, false, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {ColourDepth::Direct, false, 0x9C, "\x1b[0;38;2;255;85;85;48;2;0;0;170;5m"},
      {ColourDepth::Sixteen, false, 0x14, "\x1b[0;31;44m"},
      {ColourDepth::Sixteen, false, 0x4E, "\x1b[0;93;41m"},
      {ColourDepth::Eight, false, 0x09, "\x1b[0;1;34;40m"},
      {ColourDepth::Eight, false, 0xE3, "\x1b[0;36;43;5m"},
      {ColourDepth::Direct, true, 0x07, "\x1b[0m"},
      {ColourDepth::Sixteen, true, 0x0F, "\x1b[0;1m"},
      {ColourDepth::Sixteen, true, 0x70, "\x1b[0;7m"},
      {ColourDepth::Sixteen, true, 0x01, "\x1b[0;4m"},
      {ColourDepth::Sixteen, true, 0x89, "\x1b[0;1;4;5m"},
      {ColourDepth::Sixteen, true, 0x00, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    ScreenWriter w(c.depth, kCursor);
    EXPECT_EQ(w.sgrFor(c.attr, c.mono), c.sgr) << int(c.attr);
  }
}

TEST(ScreenWriter, MonochromeBlankAttributesShowNothing) {
  ScreenWriter w(ColourDepth::Sixteen, kCursor);
  Screen s;
  s.frame.monochrome = true;
  render(w, s.frame);
  s.put(1, 1, 'X', 0x00);
  s.put(2, 1, 'Y', 0x88);
  EXPECT_EQ(render(w, s.frame), "  \x1b[1;1H");  // 00h and 88h need no SGR after 07h
}

TEST(ScreenWriter, CursorVisibilityAndShapeChangeOnlyWhenAsked) {
  ScreenWriter w(ColourDepth::Sixteen, kCursor);
  Screen s;
  render(w, s.frame);
  s.frame.cursorBlock = true;
  EXPECT_EQ(render(w, s.frame), "<block>");
  s.frame.cursorVisible = false;
  EXPECT_EQ(render(w, s.frame), "<hide>");
  s.frame.cursorCol = 40;  // a hidden cursor is not moved
  EXPECT_EQ(render(w, s.frame), "");
  s.frame.cursorVisible = true;
  s.frame.cursorBlock = false;
  EXPECT_EQ(render(w, s.frame), "<show><under>\x1b[1;41H");
}

TEST(ScreenWriter, LastColumnLeavesTheCursorPlaceUnknown) {
  ScreenWriter w(ColourDepth::Sixteen, kCursor);
  Screen s;
  render(w, s.frame);
  s.put(80, 1, 'x', 0x07);
  s.put(1, 2, 'y', 0x07);
  EXPECT_EQ(render(w, s.frame), "\x1b[1;80Hx\x1b[2;1Hy\x1b[1;1H");
}
