// A paste through a real pseudo-terminal in bracketed-paste mode: the text
// goes in as it was pasted (no auto-indent, no commands from its bytes, each
// kind of line end one line end), is one undo step, and in a prompt is text
// of one line.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

const auto kVornax = testsupport::buildDir() / "vornax";
const std::string PASTESTART = "\x1b[200~", PASTEEND = "\x1b[201~";

// VORNAX in the editor on NONAME.BAT holding `text`.
::testing::AssertionResult inEditor(PtyScreen& s) {
  if (!testsupport::pastBanner(s)) return ::testing::AssertionFailure() << "no bar";
  s.send("\x1b");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 7) == "Line 1 "; }))
    return ::testing::AssertionFailure() << "no editor\n" << s.screenText();
  return ::testing::AssertionSuccess();
}

TEST(PasteEndToEnd, APasteIsTextAsItWasPasted) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", "");
  PtyScreen s(kVornax, testsupport::vornaxOptions(dir));
  ASSERT_TRUE(inEditor(s));
  EXPECT_NE(s.output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste asked for";
  // Indented lines and a label, a ^K and an Esc sequence in the text, and
  // CR LF, CR and LF line ends.
  s.send(PASTESTART + "    ECHO one\r\n    ECHO two\r\n:X\rREM a\x0b" "b \x1b[A\nEND" + PASTEEND);
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 5    Col 4   "; })) << s.screenText();
  const std::string pasted = "    ECHO one\r\n    ECHO two\r\n:X\r\nREM a\x0b" "b \x1b[A\r\nEND";
  s.send("\x0bs");  // ^K S
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NONAME.BAT") == pasted + "\x1A"; }))
      << testing::PrintToString(dir.read("NONAME.BAT"));
  // The paste is one undo step, and redo brings it whole.
  s.send("\x15\x0bs");  // ^U, ^K S
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NONAME.BAT") == "\x1A"; })) << dir.read("NONAME.BAT");
  s.send("\x1bu\x0bs");  // Alt-U, ^K S
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NONAME.BAT") == pasted + "\x1A"; }))
      << dir.read("NONAME.BAT");
  s.send("\x1b[21~\x1bq");  // F10, Alt-Q
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_NE(s.output().rfind("\x1b[?2004l"), std::string::npos) << "and given back";
}

TEST(PasteEndToEnd, InAPromptAPasteIsOneLineOfText) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", "rem\r\necho two\r\n");
  PtyScreen s(kVornax, testsupport::vornaxOptions(dir));
  ASSERT_TRUE(inEditor(s));
  s.send("\x11" "f\x01");  // ^Q F, ^A: the default emptied
  ASSERT_TRUE(s.waitForText("Find:")) << s.screenText();
  // The paste's line end neither accepts the prompt nor stays in it.
  s.send(PASTESTART + "two\r\n" + PASTEEND);
  ASSERT_TRUE(s.waitForText("Find: two")) << s.screenText();
  s.send("\r");
  ASSERT_TRUE(s.waitForText("Options:")) << s.screenText();
  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 2    Col 9   "; })) << s.screenText();
  // At the menu bar a paste chooses nothing.
  s.send("\x1b[21~");  // F10
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  s.send(PASTESTART + "q\x1bx" + PASTEEND);
  s.send("\x1bq");  // Alt-Q: nothing changed, so no question
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace
