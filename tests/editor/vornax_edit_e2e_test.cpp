// build/vornax in a pseudo-terminal: a batch file edited with the keys a real
// terminal sends and saved, read back from the disk.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;
using testsupport::pastBanner;
using testsupport::vornaxOptions;

TEST(EditorEndToEnd, EditsAndSavesWithTerminalKeys) {
  testsupport::TempDir dir;
  std::string original;
  for (int i = 1; i <= 60; ++i) original += "line " + std::to_string(i) + "\r\n";
  dir.write("NONAME.BAT", original);
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));

  s.send("\x1b");  // Esc at the bar: the editor on NONAME.BAT
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 7) == "Line 1 "; }))
      << s.screenText();
  EXPECT_EQ(s.text(1, 3, 7), "line 1 ");
  s.send("\x1b[6~");  // PgDn
  ASSERT_TRUE(s.waitForText("Line 22")) << s.screenText();
  EXPECT_EQ(s.text(1, 3, 8), "line 22 ");
  s.send("\x1b[1;5D\x1b[1;5D");  // Ctrl-Left twice: line start, then the end of the line above
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 21   Col 8   "; })) << s.screenText();
  s.send("\x1b[C\x1b[A");  // Right, Up
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 20   Col 9   "; })) << s.screenText();
  s.send("X");
  s.send("\x0bs");  // ^K S: save and go on
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NONAME.BAT").find("line 20 X\r\n") != std::string::npos; }))
      << s.screenText();
  s.send("\x1b[21~");  // F10
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  s.send("\x1bq");  // Alt-Q: nothing unsaved, so no question
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);

  std::string expected = original;
  expected.replace(expected.find("line 20\r\n"), 9, "line 20 X\r\n");
  EXPECT_EQ(dir.read("NONAME.BAT"), expected + "\x1A");
  EXPECT_EQ(dir.read("NONAME.BAK"), original);
}

// Ended from outside while the text holds unsaved typing: the text is written
// beside its file as .SAV, the file itself is left alone, and the terminal is
// given back before the signal ends the program.
TEST(EditorEndToEnd, SignalsFromOutsideKeepTheUnsavedText) {
  for (int sig : {SIGTERM, SIGHUP}) {
    testsupport::TempDir dir;
    dir.write("NONAME.BAT", "echo one\r\n");
    dir.write("NONAME.SAV", "an older rescue");
    PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
    ASSERT_TRUE(pastBanner(s));
    s.send("\x1b");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 3, 8) == "echo one"; })) << s.screenText();
    s.send("\x1b[H");  // Home: the first job starts at offset 1, as the control block says
    ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 1    Col 1   "; })) << s.screenText();
    s.send("REM typed\r");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 2 "; })) << s.screenText();
    s.signal(sig);
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.termSignal(), sig);
    EXPECT_FALSE(s.altScreen()) << "the terminal is given back";
    EXPECT_EQ(dir.read("NONAME.BAT"), "echo one\r\n");
    EXPECT_NE(dir.read("NONAME.SAV").find("REM typed\r\necho one"), std::string::npos)
        << dir.read("NONAME.SAV");
  }
}

// A file error ends VORNAX with exit code 1; its message box would vanish
// with the full-screen display, so the message stays on the terminal's own
// screen.
TEST(EditorEndToEnd, AFileErrorLeavesItsMessageOnTheTerminal) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", std::string(60000, 'a'));
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 1);
  EXPECT_FALSE(s.altScreen());
  EXPECT_NE(s.screenText().find("Insufficient text buffer size"), std::string::npos) << s.screenText();
}

// The same while a batch file loops at File > Os shell: the loop does not keep
// the program from ending, and the text is kept.
TEST(EditorEndToEnd, ASignalDuringALoopingBatchFileKeepsTheUnsavedText) {
  testsupport::TempDir dir;
  dir.write("LOOP.BAT", ":AGAIN\r\nGOTO AGAIN\r\n");
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "F10"; })) << s.screenText();
  s.send("kept");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 1    Col 5   "; })) << s.screenText();
  s.send("\x1b[21~");  // F10: back at the bar with the text unsaved
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  s.send("fo");  // File > Os shell
  ASSERT_TRUE(s.waitForText("Dos Command")) << s.screenText();
  s.send("LOOP\r");
  ASSERT_TRUE(s.waitUntil([&] { return !s.altScreen(); })) << s.screenText();
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.termSignal(), SIGTERM);
  EXPECT_NE(dir.read("NONAME.SAV").find("kept"), std::string::npos) << dir.read("NONAME.SAV");
}

}  // namespace
