// The editor in terminals larger than 80x25, in build/vornax on a real
// pseudo-terminal: its window fills the terminal (more rows, lines as wide
// as the terminal without horizontal scrolling) while the bar and the
// pull-downs keep their 80x25 places; a resize while editing keeps the
// cursor line in view; 80x24 still works.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

const auto kVornax = testsupport::buildDir() / "vornax";

// 60 lines "L<n> " followed by dots up to 110 characters, so that every line
// is wider than 80 columns and narrower than 120.
std::string wideText() {
  std::string t;
  for (int n = 1; n <= 60; ++n) {
    std::string line = "L" + std::to_string(n) + " ";
    line += std::string(109 - line.size(), '.') + "|";
    t += line + "\r\n";
  }
  return t;
}

PtyScreen startAt(const testsupport::TempDir& dir, int cols, int rows) {
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir);
  o.cols = cols;
  o.rows = rows;
  o.args = {"W.BAT"};
  return PtyScreen(kVornax, o);
}

// The editor is up when its status line and its last row's legend show.
::testing::AssertionResult editorUp(PtyScreen& s, int lastRow) {
  if (!s.waitForText("V O R N A X   v. I")) return ::testing::AssertionFailure() << "no banner";
  s.send("x");
  if (!s.waitUntil([&] { return s.text(1, lastRow, 3) == "F10" && s.text(7, 2, 7) == "Line 1 "; }))
    return ::testing::AssertionFailure() << "no editor\n" << s.screenText();
  return ::testing::AssertionSuccess();
}

// The row of the terminal showing text line N ("L<n> ..."), 0 when none does.
int rowOfLine(const PtyScreen& s, int n, int rows) {
  const std::string head = "L" + std::to_string(n) + " ";
  for (int r = 3; r <= rows; ++r)
    if (s.text(1, r, int(head.size())) == head) return r;
  return 0;
}

}  // namespace

TEST(LargeWindowEndToEnd, At120x40TheEditorShows37RowsOfWholeLinesAndTheMenusKeepTheirPlaces) {
  testsupport::TempDir dir;
  dir.write("W.BAT", wideText());
  PtyScreen s = startAt(dir, 120, 40);
  ASSERT_TRUE(editorUp(s, 40));
  // Text rows 3..39: lines 1..37, each whole up to its 110th column.
  ASSERT_TRUE(s.waitUntil([&] { return rowOfLine(s, 37, 40) == 39; })) << s.screenText();
  EXPECT_EQ(rowOfLine(s, 1, 40), 3);
  EXPECT_EQ(rowOfLine(s, 38, 40), 0);
  EXPECT_EQ(s.text(110, 3, 1), "|");
  EXPECT_EQ(s.text(110, 39, 1), "|");
  // The end of a line is reached without the view moving sideways.
  s.send("\x1b[F");  // End
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(2).find("Col 111") != std::string::npos; })) << s.screenText();
  EXPECT_EQ(s.text(1, 3, 3), "L1 ");
  EXPECT_EQ(s.cursorCol(), 111);
  EXPECT_EQ(s.cursorRow(), 3);
  // A click beyond 80x25 lands on its character: line 28, column 105.
  s.send("\x1b[<0;105;30M\x1b[<0;105;30m");
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(2).find("Line 28 ") != std::string::npos; })) << s.screenText();
  EXPECT_NE(s.rowText(2).find("Col 105"), std::string::npos) << s.rowText(2);
  EXPECT_EQ(s.cursorCol(), 105);
  EXPECT_EQ(s.cursorRow(), 30);
  // F10: the bar and the Edit pull-down at their 80x25 places.
  s.send("\x1b[21~");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(3, 10, 4) == "Quit"; })) << s.screenText();
  EXPECT_EQ(s.text(5, 1, 53), " File      Screens      Edit      Menu       Options ");
  EXPECT_EQ(s.text(1, 2, 14), "╔════════════╗");
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(testsupport::notGivenBack(s), "");
}

// The framed window (the setting "editor in a window", byte 2 of VORNAX.DTA)
// fills the terminal too: its frame on the terminal's edges, the file's
// name on the bottom edge, 40-5 text rows of 118 columns.
TEST(LargeWindowEndToEnd, TheFramedWindowFillsTheTerminal) {
  testsupport::TempDir dir;
  dir.write("W.BAT", wideText());
  std::string settings(64, '\0');
  settings[2] = 1;
  for (int i = 0; i < 15; ++i) settings[size_t(4 + 4 * i)] = 15;  // white on black
  dir.write("VORNAX.DTA", settings);
  PtyScreen s = startAt(dir, 120, 40);
  ASSERT_TRUE(s.waitForText("V O R N A X   v. I"));
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.text(8, 3, 7) == "Line 1 " && s.text(1, 40, 3) == "F10" && s.text(1, 39, 1) == "└";
  })) << s.screenText();
  EXPECT_EQ(s.text(1, 2, 2), "┌─");
  EXPECT_EQ(s.text(119, 2, 2), "─┐");
  EXPECT_EQ(s.text(120, 39, 1), "┘");
  EXPECT_EQ(s.text(120, 20, 1), "│");
  EXPECT_NE(s.text(2, 39, 118).find("W.BAT"), std::string::npos) << s.rowText(39);
  EXPECT_EQ(s.text(2, 4, 3), "L1 ");
  EXPECT_EQ(s.text(2, 38, 4), "L35 ");
  EXPECT_EQ(s.text(111, 38, 1), "|");
  s.send("\x1b[21~\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

TEST(LargeWindowEndToEnd, AResizeWhileEditingKeepsTheCursorLineInView) {
  testsupport::TempDir dir;
  dir.write("W.BAT", wideText());
  PtyScreen s = startAt(dir, 120, 40);
  ASSERT_TRUE(editorUp(s, 40));
  // The cursor to line 35, row 37 of the terminal.
  for (int i = 1; i < 35; ++i) s.send("\x1b[B");
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(2).find("Line 35 ") != std::string::npos; })) << s.screenText();
  ASSERT_EQ(s.cursorRow(), 37);
  struct Step {
    int cols, rows;
  };
  for (const Step& st : {Step{80, 25}, Step{120, 40}, Step{80, 24}, Step{100, 30}}) {
    s.resize(st.cols, st.rows);
    // At 80x24 the display is 80x25 and its rows 1-24 show: the legend of
    // row 25 is not among them.
    ASSERT_TRUE(s.waitUntil([&] {
      const int r = rowOfLine(s, 35, st.rows);
      return r >= 3 && s.cursorRow() == r && (st.rows < 25 || s.text(1, st.rows, 3) == "F10");
    })) << st.cols << "x" << st.rows << "\n" << s.screenText();
    EXPECT_NE(s.rowText(2).find("Line 35 "), std::string::npos);
    // The line fills the terminal's width: whole at 120, up to column 100 at 100.
    EXPECT_EQ(s.text(st.cols, s.cursorRow(), 1), st.cols >= 120 ? " " : ".") << st.cols << "x" << st.rows;
    if (st.cols >= 120) {
      EXPECT_EQ(s.text(110, s.cursorRow(), 1), "|");
    }
  }
  // Typing goes on in the line shown.
  s.send("\x1b[HX");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, s.cursorRow(), 4) == "XL35"; })) << s.screenText();
  s.send("\x1b[21~\x1bq");
  ASSERT_TRUE(s.waitUntil([&] { return s.screenText().find("save?") != std::string::npos; })) << s.screenText();
  s.send("n");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(dir.read("W.BAT"), wideText());
}
