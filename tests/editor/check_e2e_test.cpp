// build/vornax in a pseudo-terminal: ^O C checks the text in the editor,
// Alt-X and Alt-E walk its problems with the cursor on each, the list
// following the text as it is edited; Edit > Run asks before running a file
// with errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;
using testsupport::pastBanner;
using testsupport::vornaxOptions;

TEST(CheckEndToEnd, ControlOCFillsTheErrorListThatAltXAndAltEWalk) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", "@ECHO OFF\r\nGOTO NOWHERE\r\nECHO x >\r\n:END\r\n");
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 1 "; })) << s.screenText();
  auto at = [&](int col, int row) { return s.cursorCol() == col && s.cursorRow() == row; };
  // Esc answers a notice; the status line comes back before the next key,
  // which would otherwise arrive as an Alt key.
  auto escape = [&] {
    s.send("\x1b");
    return s.waitUntil([&] { return s.text(1, 2, 3) != "***"; });
  };

  s.send("\x1b" "x");  // Alt-X before a check: the list is empty
  ASSERT_TRUE(s.waitForText("*** No Errors Found. Press <ESC>")) << s.screenText();
  ASSERT_TRUE(escape()) << s.screenText();
  s.send("\x0f" "c");  // ^O C
  ASSERT_TRUE(s.waitForText("2 problems found, Alt-X shows them")) << s.screenText();
  s.send("\x1b" "x");
  ASSERT_TRUE(s.waitForText("Error 1: Label not found: NOWHERE")) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return at(6, 4); })) << s.cursorCol() << "," << s.cursorRow();
  // Typed text before the next problem moves it along.
  s.send("A");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 4, 14) == "GOTO ANOWHERE "; })) << s.screenText();
  s.send("\x1b" "x");
  ASSERT_TRUE(s.waitForText("Error 2: Redirection without a file name")) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return at(8, 5); })) << s.cursorCol() << "," << s.cursorRow();
  s.send("\x1b" "x");  // none after the last
  ASSERT_TRUE(s.waitForText("*** No Errors Found. Press <ESC>")) << s.screenText();
  ASSERT_TRUE(escape()) << s.screenText();
  s.send("\x1b" "e");  // Alt-E: back to the first
  ASSERT_TRUE(s.waitForText("Error 1: Label not found: NOWHERE")) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return at(6, 4); })) << s.cursorCol() << "," << s.cursorRow();

  // Fixed, the text checks clean.
  s.send("\x19" "\x19" "\x11" "sGOTO END\r");  // ^Y twice: the two wrong lines go; ^Q S
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 4, 9) == "GOTO END "; })) << s.screenText();
  s.send("\x0f" "c");
  ASSERT_TRUE(s.waitForText("No problems found")) << s.screenText();
  s.send("\x1b" "x");
  ASSERT_TRUE(s.waitForText("*** No Errors Found. Press <ESC>")) << s.screenText();
  ASSERT_TRUE(escape()) << s.screenText();
  s.send("\x1b[21~");  // F10
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForText("save?")) << s.screenText();
  s.send("n");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
}

TEST(CheckEndToEnd, RunAsksBeforeAFileWithErrorsRuns) {
  testsupport::TempDir dir;
  dir.write("BAD.BAT", "@ECHO OFF\r\nECHO ran> OUT.TXT\r\nGOTO NOWHERE\r\nDIR |\r\n");
  dir.write("WARN.BAT", "@ECHO OFF\r\nECHO 100%\r\n");
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b[C\x1b[Cr");  // Edit > Run a batch file
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("bad\r");
  ASSERT_TRUE(s.waitForText("2 problems found, run anyway? (Y/N)")) << s.screenText();
  s.send("n");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(23, 3, 19) == "Edit file in editor"; })) << s.screenText();
  EXPECT_FALSE(dir.exists("OUT.TXT"));
  s.send("r");
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("bad\r");
  ASSERT_TRUE(s.waitForText("2 problems found, run anyway? (Y/N)")) << s.screenText();
  s.send("y");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_EQ(dir.read("OUT.TXT"), "ran\r\n");
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(23, 3, 19) == "Edit file in editor"; }))
      << s.screenText();
  // Warnings alone ask nothing.
  s.send("r");
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("warn\r");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(23, 3, 19) == "Edit file in editor"; }))
      << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace
