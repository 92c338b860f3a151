// The larger text modes: their size from the terminal, cells beyond 80x25
// beside display memory, scrolling across the two, and the way back.
#include <gtest/gtest.h>

#include "console/crt.h"
#include "console/headless.h"
#include "console/textmode.h"
#include "console/video.h"

namespace hl = console::headless;

class TextMode : public ::testing::Test {
 protected:
  void SetUp() override { hl::start(); }
  void TearDown() override { SETTEXTMODE(SCREENCOLS, SCREENROWS); }
};

TEST_F(TextMode, TheLargestModeIsTheTerminalsSizeWithinItsLimits) {
  struct Case { int cols, rows, wantCols, wantRows; };
  const Case cases[] = {
      {80, 25, 80, 25}, {120, 40, 120, 40}, {80, 24, 80, 25}, {60, 20, 80, 25}, {300, 400, 255, 255},
  };
  for (const Case& c : cases) {
    hl::setTerminalSize(c.cols, c.rows);
    int cols = 0, rows = 0;
    LARGESTTEXTMODE(cols, rows);
    EXPECT_EQ(cols, c.wantCols) << c.cols << "x" << c.rows;
    EXPECT_EQ(rows, c.wantRows) << c.cols << "x" << c.rows;
  }
}

TEST_F(TextMode, ItsTopLeftIsDisplayMemoryAndScrollsCrossIntoTheRest) {
  SETTEXTMODE(120, 40);
  EXPECT_EQ(TEXTCOLS(), 120);
  EXPECT_EQ(TEXTROWS(), 40);
  console::putCell(5, 5, 'A', 0x1E);
  EXPECT_EQ(DISPLAYMEMORY()[(5 * SCREENCOLS + 5) * 2], 'A');
  EXPECT_EQ(TEXTCELL(5, 5), DISPLAYMEMORY() + (5 * SCREENCOLS + 5) * 2);
  // Row 25 (0-based 24) spans display memory (columns 0-79) and the rest.
  for (int c = 0; c < 120; ++c) console::putCell(c, 24, uint8_t('0' + c % 10), uint8_t(c));
  console::scrollRect(0, 0, 119, 39, -2, 0x07);  // down two rows
  for (int c = 0; c < 120; ++c) {
    ASSERT_EQ(TEXTCELL(c, 26)[0], '0' + c % 10) << c;
    ASSERT_EQ(TEXTCELL(c, 26)[1], c) << c;
    ASSERT_EQ(TEXTCELL(c, 24)[0], ' ') << c;
  }
  EXPECT_EQ(TEXTCELL(5, 7)[0], 'A');
  console::scrollRect(0, 0, 119, 39, 20, 0x07);  // and up twenty: row 26 to row 6
  EXPECT_EQ(DISPLAYMEMORY()[(6 * SCREENCOLS + 79) * 2], '9');
  EXPECT_EQ(TEXTCELL(119, 6)[0], '9');
  // A window and the cursor may lie beyond 80x25.
  WINDOW(1, 2, 120, 39);
  GOTOXY(110, 30);
  EXPECT_EQ(console::cursor().col, 109);
  EXPECT_EQ(console::cursor().row, 30);
  WRITE("xy");
  EXPECT_EQ(TEXTCELL(110, 30)[0], 'y');
}

TEST_F(TextMode, BackTo80x25TheRestIsGoneAndTheCursorAndWindowStayInside) {
  SETTEXTMODE(120, 40);
  console::putCell(100, 30, 'B', 0x07);
  WINDOW(1, 1, 120, 40);
  GOTOXY(110, 35);
  SETTEXTMODE(SCREENCOLS, SCREENROWS);
  EXPECT_EQ(TEXTCELL(100, 30), nullptr);
  console::putCell(100, 30, 'C', 0x07);  // ignored, as outside any screen
  EXPECT_EQ(console::cursor().col, 79);
  EXPECT_EQ(console::cursor().row, 24);
  EXPECT_EQ(WINDMAX, (24 << 8) | 79);
  WINDOW(1, 1, 81, 25);  // no longer inside the screen
  EXPECT_EQ(WINDMAX, (24 << 8) | 79);
  SETTEXTMODE(120, 40);
  EXPECT_EQ(TEXTCELL(100, 30)[0], ' ');  // a new mode starts blank
}
