// build/vornax in a pseudo-terminal: a replacement asked for on the status
// line with real terminal keys, and Edit > Run a batch file on the terminal
// that is handed over, its pause answered there.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;
using testsupport::pastBanner;
using testsupport::vornaxOptions;

TEST(EditMenuEndToEnd, ReplaceAskedOnTheStatusLineThenRunTheFile) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", "echo one> out.txt\r\necho two>> out.txt\r\n");
  PtyScreen s(testsupport::buildDir() / "vornax", vornaxOptions(dir));
  ASSERT_TRUE(pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 1 "; })) << s.screenText();
  // ^Q A: two by TWO, asked; the cursor blinks between the match and the question.
  s.send("\x11" "atwo\rTWO\rG\r");
  ASSERT_TRUE(s.waitForText("Replace (Y/N):")) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return s.cursorRow() == 2 && s.cursorCol() == 16; })) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return s.cursorRow() == 4 && s.cursorCol() == 9; })) << s.screenText();
  s.send("y");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 4, 19) == "echo TWO>> out.txt "; })) << s.screenText();
  s.send("\x0bs");  // ^K S
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NONAME.BAT").find("TWO") != std::string::npos; }));
  s.send("\x1b[21~");  // F10
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  // Edit > Run a batch file: the output and the pause on the normal screen.
  s.send("\x1b[C\x1b[Cr");
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("noname\r");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  EXPECT_EQ(dir.read("out.txt"), "one\r\nTWO\r\n");
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(23, 3, 19) == "Edit file in editor"; }))
      << s.screenText();
  // A second run starts on a clear screen: the first one's lines are gone.
  s.send("r");
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("noname\r");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  const std::string second = s.screenText();
  EXPECT_EQ(second.find("echo one"), second.rfind("echo one")) << second;
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(23, 3, 19) == "Edit file in editor"; }))
      << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace
