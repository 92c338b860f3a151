// build/vornax in a pseudo-terminal: a batch file edited with the keys a real
// terminal sends and saved, read back from the disk.
#include <gtest/gtest.h>

#include <sys/resource.h>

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
  s.send("\x1b[1;5D");  // Ctrl-Left at the line start: the end of the line above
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
    dir.write("NONAME.SA1", "another older rescue");
    PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
    ASSERT_TRUE(pastBanner(s));
    s.send("\x1b");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 3, 8) == "echo one"; })) << s.screenText();
    ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 1    Col 1   "; })) << s.screenText();
    s.send("REM typed\r");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 2 "; })) << s.screenText();
    s.signal(sig);
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.termSignal(), sig);
    EXPECT_FALSE(s.altScreen()) << "the terminal is given back";
    EXPECT_EQ(dir.read("NONAME.BAT"), "echo one\r\n");
    // Earlier rescues are kept; this one takes the next free name.
    EXPECT_EQ(dir.read("NONAME.SAV"), "an older rescue");
    EXPECT_EQ(dir.read("NONAME.SA1"), "another older rescue");
    EXPECT_EQ(dir.read("NONAME.SA2"), "REM typed\r\necho one\r\n\x1A");
  }
}

// With a file-size limit (ulimit -f) a save that passes it is an ordinary
// write error: the message, then the editor again with the text, the old
// file whole and no temporary file; VORNAX is not killed by SIGXFSZ.
TEST(EditorEndToEnd, AFileSizeLimitIsAWriteErrorAndTheTextStays) {
  testsupport::TempDir dir;
  std::string original;
  for (int i = 0; i < 30; ++i) original += std::string(98, 'o') + "\r\n";
  dir.write("NONAME.BAT", original);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lim = saved;
  lim.rlim_cur = 3100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "F10"; })) << s.screenText();
  s.send(std::string(120, 'n'));
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 1    Col 121 "; })) << s.screenText();
  s.send("\x0bs");  // ^K S
  ASSERT_TRUE(s.waitForText("Error while writing output to ")) << s.screenText();
  s.send(" ");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 18) == "Line 1    Col 121 "; }))
      << s.screenText();
  EXPECT_EQ(s.text(1, 3, 3), "nnn");
  EXPECT_EQ(dir.read("NONAME.BAT"), original);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"NONAME.BAT"});
  s.send("\x1b[21~\x1bqn");  // F10, Alt-Q, and no save
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(dir.read("NONAME.BAT"), original);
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
