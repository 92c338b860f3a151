// build/vornax in a pseudo-terminal, read back through libvterm: File >
// Directory over a real folder with its pages, and File > Os shell running
// a command (and an interactive shell) on the normal screen, with the
// display repainted when the child is done.
#include <gtest/gtest.h>

#include <cstdio>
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

// The built-in interpreter and a plain /bin/sh for the empty command.
PtyOptions OPTIONS(const testsupport::TempDir& dir) {
  PtyOptions o = testsupport::vornaxOptions(dir);
  o.env["COMSPEC"] = "";
  o.env["SHELL"] = "/bin/sh";
  o.env["PS1"] = "$ ";
  return o;
}

// The menu bar with the File pull-down, as the alternate screen shows it.
bool FILEPULLDOWNSHOWN(const PtyScreen& s) {
  return s.altScreen() && s.text(5, 1, 53) == " File      Screens      Edit      Menu       Options " &&
         s.text(1, 9, 14) == "║ Os shell   ║" && s.text(1, 25, 20) == "ESC-Cancel selection";
}

void QUIT(PtyScreen& s) {
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace

TEST(FileMenuEndToEnd, DirectoryOfARealFolderWithItsPages) {
  testsupport::TempDir dir;
  for (int i = 0; i < 70; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", 69 - i);
    dir.write(name, "");
  }
  dir.write("sub/inner.txt", "");
  PtyScreen s(kVornax, OPTIONS(dir));
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("d");
  ASSERT_TRUE(s.waitForText(" File mask ")) << s.screenText();
  s.send("\r");
  ASSERT_TRUE(s.waitForText("Total files: 70")) << s.screenText();
  ASSERT_TRUE(s.waitForText("Showing files: 1..65")) << s.screenText();
  // The window's last row comes last: wait for it before reading the rest.
  ASSERT_TRUE(s.waitUntil([&] { return s.text(34, 25, 25) == "Hit ESC to continue . . ."; })) << s.screenText();
  EXPECT_EQ(s.text(34, 3, 7), "F00.TXT");
  EXPECT_EQ(s.text(34, 24, 7), "F21.TXT");
  EXPECT_EQ(s.text(48, 3, 7), "F22.TXT");
  EXPECT_EQ(s.text(62, 23, 7), "F64.TXT");
  EXPECT_EQ(s.text(62, 24, 11), "<PGDN,PGUP>");
  EXPECT_EQ(s.cell(62, 24).fg.rgb, cgaRgb(0));
  EXPECT_EQ(s.cell(62, 24).bg.rgb, cgaRgb(7));
  EXPECT_EQ(s.text(34, 25, 25), "Hit ESC to continue . . .");
  EXPECT_EQ(s.text(33, 2, 1), "┌");

  s.send("\x1b[6~");  // PgDn
  ASSERT_TRUE(s.waitForText("Showing files: 66..130")) << s.screenText();
  ASSERT_TRUE(s.waitUntil([&] { return s.text(34, 3, 7) == "F65.TXT" && s.text(34, 8, 7) == "       "; }))
      << s.screenText();
  s.send("\x1b[5~");  // PgUp
  ASSERT_TRUE(s.waitForText("Showing files: 1..65")) << s.screenText();

  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return FILEPULLDOWNSHOWN(s); })) << s.screenText();
  EXPECT_EQ(s.text(34, 3, 7), "       ");
  QUIT(s);
}

TEST(FileMenuEndToEnd, OsShellRunsACommandWaitsForAKeyAndRepaints) {
  testsupport::TempDir dir;
  PtyScreen s(kVornax, OPTIONS(dir));
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("o");
  ASSERT_TRUE(s.waitForText(" Dos Command ")) << s.screenText();
  s.send("echo hi\r");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  // The command's output, then the question under it.
  int hiRow = 0, promptRow = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = s.rowText(row);
    if (hiRow == 0 && text.find_first_not_of(' ', 2) == std::string::npos && text.rfind("hi", 0) == 0) hiRow = row;
    if (text.rfind("Press any key to continue...", 0) == 0) promptRow = row;
  }
  EXPECT_GT(hiRow, 0) << s.screenText();
  EXPECT_GT(promptRow, hiRow) << s.screenText();
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return FILEPULLDOWNSHOWN(s); })) << s.screenText();
  EXPECT_EQ(s.cell(3, 9).bg.rgb, cgaRgb(4));  // "Os shell" highlighted in entry 3

  // The next command starts on a cleared screen: the last one's output and
  // question are gone.
  s.send("o");
  ASSERT_TRUE(s.waitForText(" Dos Command ")) << s.screenText();
  s.send("echo again\r");
  // The old question is on the screen until the hand-over clears it, so the
  // wait is for the new output on the first row with the question under it.
  ASSERT_TRUE(s.waitUntil([&] {
    return s.rowText(1).rfind("again", 0) == 0 && s.rowText(3).rfind("Press any key to continue...", 0) == 0;
  })) << s.screenText();
  int questions = 0;
  for (int row = 1; row <= 25; ++row) questions += s.rowText(row).rfind("Press any key", 0) == 0;
  EXPECT_EQ(questions, 1) << s.screenText();
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return FILEPULLDOWNSHOWN(s); })) << s.screenText();
  QUIT(s);
}

TEST(FileMenuEndToEnd, AnEmptyCommandGivesTheBannerAndAShellUntilExit) {
  testsupport::TempDir dir;
  PtyScreen s(kVornax, OPTIONS(dir));
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("o");
  ASSERT_TRUE(s.waitForText(" Dos Command ")) << s.screenText();
  s.send("\r");
  ASSERT_TRUE(s.waitForText("Type exit to return to Vornax . . .")) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  EXPECT_EQ(s.rowText(6).rfind("   Approximate memory available: ", 0), 0u) << s.screenText();
  ASSERT_TRUE(s.waitForText("$ ")) << s.screenText();
  s.send("echo from-the-shell\r");
  ASSERT_TRUE(s.waitForText("from-the-shell")) << s.screenText();
  s.send("exit\r");
  ASSERT_TRUE(s.waitUntil([&] { return FILEPULLDOWNSHOWN(s); })) << s.screenText();
  EXPECT_EQ(s.output().find("Press any key"), std::string::npos);
  QUIT(s);
}
