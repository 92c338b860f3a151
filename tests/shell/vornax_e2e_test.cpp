// build/vornax in a pseudo-terminal, read back through libvterm: the menu bar
// and the File preview with their glyphs and colours, moving along the bar,
// quitting with Alt-Q, and the terminal handed back as it was.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal_screen.h"
#include "tests/support/pty_screen.h"
#include "tests/support/vornax_pty.h"
#include "tests/support/tempdir.h"

using console::terminal::cgaRgb;
using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

const auto kVornax = testsupport::buildDir() / "vornax";


void EXPECTCOLOURS(const PtyScreen& s, int col, int row, int fg, int bg) {
  const testsupport::Cell c = s.cell(col, row);
  EXPECT_EQ(c.fg.rgb, cgaRgb(fg)) << "fg at " << col << "," << row;
  EXPECT_EQ(c.bg.rgb, cgaRgb(bg)) << "bg at " << col << "," << row;
}

}  // namespace

TEST(VornaxEndToEnd, ShowsTheBarMovesRightAndQuitsWithAltQ) {
  testsupport::TempDir dir;
  PtyScreen s(kVornax, testsupport::vornaxOptions(dir, "color"));
  ASSERT_TRUE(testsupport::pastBanner(s));
  EXPECT_TRUE(s.altScreen());
  EXPECT_EQ(s.text(5, 1, 53), " File      Screens      Edit      Menu       Options ");
  EXPECT_EQ(s.text(1, 2, 14), "╔════════════╗");
  EXPECT_EQ(s.text(1, 3, 14), "║ Load       ║");
  EXPECT_EQ(s.text(1, 11, 14), "╚════════════╝");
  // Default colours: title 14 on 12 (shown on 4), bar text 9 on 8 (on 0),
  // highlighted line 11 on 12, item letter 11 on 9 (on 1), rest 12 on 9, frame 10 on 8.
  EXPECTCOLOURS(s, 6, 1, 14, 4);
  EXPECTCOLOURS(s, 16, 1, 9, 0);
  EXPECTCOLOURS(s, 3, 3, 11, 4);
  EXPECTCOLOURS(s, 3, 4, 11, 1);
  EXPECTCOLOURS(s, 4, 4, 12, 1);
  EXPECTCOLOURS(s, 1, 2, 10, 0);

  s.send("\x1b[C");
  ASSERT_TRUE(s.waitForText("Add a new screen to the file")) << s.screenText();
  EXPECT_EQ(s.text(15, 1, 9), " Screens ");
  EXPECTCOLOURS(s, 16, 1, 14, 4);
  EXPECTCOLOURS(s, 6, 1, 9, 0);
  EXPECT_EQ(s.text(1, 3, 5), "     ");  // the File pull-down is gone

  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_FALSE(s.altScreen());
  const testsupport::TtyModes modes = s.ttyModes();
  EXPECT_TRUE(modes.canonical);
  EXPECT_TRUE(modes.echo);
  EXPECT_TRUE(modes.signalKeys);
}

// In a terminal one row short (80x24, where xterm and most others open) the
// bar, the pull-downs and the editor show at their rows, and Alt-Q ends it.
TEST(VornaxEndToEnd, WorksInATerminalOfTwentyFourRows) {
  testsupport::TempDir dir;
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir, "color");
  o.rows = 24;
  PtyScreen s(kVornax, o);
  ASSERT_TRUE(s.waitForText("V O R N A X   v. I")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(3, 10, 4) == "Quit"; })) << s.screenText();
  EXPECT_EQ(s.text(5, 1, 53), " File      Screens      Edit      Menu       Options ");
  s.send("\x1b");  // the editor
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 1 "; })) << s.screenText();
  EXPECT_EQ(s.text(6, 1, 5), "File ");
  s.send("\x1b[21~");  // F10: back to the bar
  ASSERT_TRUE(s.waitUntil([&] { return s.text(3, 10, 4) == "Quit"; })) << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(testsupport::notGivenBack(s), "");
}

TEST(VornaxEndToEnd, MonochromeShowsTheMdaRendition) {
  testsupport::TempDir dir;
  PtyScreen s(kVornax, testsupport::vornaxOptions(dir, "mono"));
  ASSERT_TRUE(testsupport::pastBanner(s));
  EXPECT_EQ(s.text(5, 1, 6), " File ");
  // Entry 1 (8 on 7) and the highlighted line (8 on 7) show reversed.
  EXPECT_TRUE(s.cell(6, 1).reverse);
  EXPECT_TRUE(s.cell(3, 3).reverse);
  s.send("q");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}
