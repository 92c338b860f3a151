// build/vornax in a pseudo-terminal with the mouse: the reports a terminal
// sends for clicks, and the mouse modes asked for while VORNAX has the
// terminal and given back at a stop, around a DOS command and at the end.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

using testsupport::PtyScreen;

namespace {

const auto kVornax = testsupport::buildDir() / "vornax";
const std::string kOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const std::string kOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Whether the mouse reports are on after what the program wrote so far.
bool reporting(const PtyScreen& s) {
  const size_t on = s.output().rfind(kOn);
  const size_t off = s.output().rfind(kOff);
  return on != std::string::npos && (off == std::string::npos || off < on);
}

// A left click at a 1-based cell, as xterm reports it in mode 1006.
std::string click(int col, int row) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

}  // namespace

TEST(VornaxMouseEndToEnd, ClicksWorkAndTheModesAreGivenBackAtAStopAShellAndTheEnd) {
  testsupport::TempDir dir;
  PtyScreen s(kVornax, testsupport::vornaxOptions(dir, "color"));
  ASSERT_TRUE(testsupport::pastBanner(s));
  EXPECT_TRUE(reporting(s));

  // A click on " Edit " shows its pull-down; the wheel over the bar moves on.
  s.send(click(30, 1));
  ASSERT_TRUE(s.waitForText("Edit file in editor")) << s.screenText();
  s.send("\x1b[<65;30;1M");
  ASSERT_TRUE(s.waitForText("Enter menu data")) << s.screenText();

  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitForStop()) << s.screenText();
  EXPECT_FALSE(reporting(s));
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return reporting(s); })) << s.screenText();

  // File > Os shell: the DOS command runs with the terminal's own mouse.
  s.send(click(6, 1));
  ASSERT_TRUE(s.waitForText("Os shell")) << s.screenText();
  s.send(click(5, 9));
  ASSERT_TRUE(s.waitForText(" Dos Command ")) << s.screenText();
  s.send("echo hi\r");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_FALSE(reporting(s));
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && reporting(s); })) << s.screenText();

  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_FALSE(reporting(s));
  EXPECT_EQ(testsupport::notGivenBack(s), "");
}

// At 80x24 the terminal shows display rows 2-25 while the cursor is on row
// 25: a click then lands on the display row under it, one further down.
TEST(VornaxMouseEndToEnd, AtTwentyFourRowsAClickLandsOnTheRowShown) {
  testsupport::TempDir dir;
  dir.write("MENUS.SCR", std::string(4000, ' '));
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir, "color");
  o.rows = 24;
  PtyScreen s(kVornax, o);
  ASSERT_TRUE(s.waitForText("V O R N A X   v. I")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(3, 10, 4) == "Quit"; })) << s.screenText();
  s.send("l");
  ASSERT_TRUE(s.waitForText(" File to load ")) << s.screenText();
  s.send("MENUS.SCR\r\x1b[C");
  ASSERT_TRUE(s.waitForText("Add a new screen to the file")) << s.screenText();
  s.send("a");
  // The generator: Up from row 1 goes to row 25, which the terminal then
  // shows on its last row.
  ASSERT_TRUE(s.waitUntil([&] { return s.screenText().find("Add a new screen") == std::string::npos; }));
  s.send("\x1b[A");
  ASSERT_TRUE(s.waitUntil([&] { return s.cursorRow() == 24; })) << s.screenText();
  s.send(click(10, 23));  // display row 24
  s.send("Z");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(10, 24, 1) == "Z"; })) << s.screenText();
  EXPECT_EQ(s.cursorRow(), 24);
  EXPECT_EQ(s.cursorCol(), 11);
}

TEST(VornaxMouseEndToEnd, DosMouseOffAsksForNoReports) {
  testsupport::TempDir dir;
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir, "color");
  o.env["DOS_MOUSE"] = "off";
  PtyScreen s(kVornax, o);
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos);
}
