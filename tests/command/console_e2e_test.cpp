// CHOICE and MORE on a real terminal, keys typed through a pseudo-terminal:
// the prompt, a wrong key's bell, an arrow key taken whole, Ctrl-C, the
// timeout, "-- More --" at the terminal's height; and a CHOICE menu batch
// file run end to end from VORNAX's Edit menu. This test program is also the
// interpreter under test: run with VX_COMMAND set, its CommandProgram
// DISABLED_Main (never run as a test) runs that command line and exits with
// its ERRORLEVEL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command/command.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return std::string(buf, n > 0 ? size_t(n) : 0);
}

// The interpreter running `command` in `dir` on a terminal of `rows` rows.
PtyOptions OPTIONS(const testsupport::TempDir& dir, const std::string& command, int rows = 25) {
  PtyOptions o;
  o.cwd = dir.path();
  o.rows = rows;
  o.args = {"--gtest_also_run_disabled_tests", "--gtest_filter=CommandProgram.DISABLED_Main"};
  o.env = {{"VX_COMMAND", command}};
  return o;
}

// Whether some row starts with `first` and the row under it with `second`.
bool rowsRead(const PtyScreen& s, std::string_view first, std::string_view second) {
  for (int row = 1; row < s.rows(); ++row) {
    if (s.rowText(row).rfind(first, 0) == 0 && s.rowText(row + 1).rfind(second, 0) == 0) return true;
  }
  return false;
}

const char* kPick = "@ECHO OFF\r\nCHOICE /C:123 Pick\r\nIF ERRORLEVEL 3 GOTO THREE\r\nECHO not three\r\nGOTO END\r\n"
                    ":THREE\r\nECHO chose three\r\n:END\r\n";

}  // namespace

TEST(CommandProgram, DISABLED_Main) {
  const char* command = std::getenv("VX_COMMAND");
  if (!command) GTEST_SKIP() << "the program of the end-to-end tests";
  std::exit(command::runCommandLine(command));
}

TEST(ChoiceOnATerminal, AWrongKeyRingsTheBellAndTheRightOneIsShown) {
  testsupport::TempDir dir;
  dir.write("PICK.BAT", kPick);
  PtyScreen s(selfPath(), OPTIONS(dir, "PICK"));
  ASSERT_TRUE(s.waitForText("Pick [1,2,3]?")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] { return s.bells() == 1; })) << s.screenText();
  // An arrow key is one key press: its sequence leaves no "A" behind.
  s.send("\x1b[A");
  ASSERT_TRUE(s.waitUntil([&] { return s.bells() == 2; })) << s.screenText();
  s.send("3");
  ASSERT_TRUE(s.waitForText("chose three")) << s.screenText();
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 3);
  EXPECT_EQ(s.bells(), 2);
  EXPECT_TRUE(rowsRead(s, "Pick [1,2,3]?3 ", "chose three")) << s.screenText();
}

// The batch file is read afresh after a wait: a rewrite made by another
// program meanwhile runs from the same byte on.
TEST(ChoiceOnATerminal, ABatchFileRewrittenDuringTheWaitGoesOnInTheNewText) {
  testsupport::TempDir dir;
  dir.write("PICK.BAT", kPick);
  PtyScreen s(selfPath(), OPTIONS(dir, "PICK"));
  ASSERT_TRUE(s.waitForText("Pick [1,2,3]?")) << s.screenText();
  dir.write("PICK.BAT", "@ECHO OFF\r\nCHOICE /C:123 Pick\r\nECHO the new text\r\n");
  s.send("3");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_TRUE(rowsRead(s, "Pick [1,2,3]?3 ", "the new text")) << s.screenText();
  EXPECT_EQ(s.screenText().find("three"), std::string::npos) << s.screenText();
}

TEST(ChoiceOnATerminal, CtrlCAsksToTerminateTheBatchFile) {
  testsupport::TempDir dir;
  dir.write("PICK.BAT", kPick);
  PtyScreen s(selfPath(), OPTIONS(dir, "PICK"));
  ASSERT_TRUE(s.waitForText("Pick [1,2,3]?")) << s.screenText();
  s.send("\x03");
  ASSERT_TRUE(s.waitForText("Terminate batch job (Y/N)?")) << s.screenText();
  EXPECT_TRUE(rowsRead(s, "Pick [1,2,3]?^C ", "Terminate batch job (Y/N)?")) << s.screenText();
  s.send("y");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(s.output().find("three"), std::string::npos);
}

TEST(ChoiceOnATerminal, TheTimeoutTakesTheDefault) {
  testsupport::TempDir dir;
  PtyScreen s(selfPath(), OPTIONS(dir, "CHOICE /C:YN /T:N,1 Go on"));
  ASSERT_TRUE(s.waitForText("Go on [Y,N]?")) << s.screenText();
  ASSERT_TRUE(s.waitForText("Go on [Y,N]?N")) << s.screenText();
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 2);
}

TEST(MoreOnATerminal, StopsAtTheTerminalsHeight) {
  testsupport::TempDir dir;
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\r\n";
  dir.write("LONG.TXT", text);
  PtyScreen s(selfPath(), OPTIONS(dir, "TYPE LONG.TXT | MORE", 8));
  ASSERT_TRUE(s.waitForText("-- More --")) << s.screenText();
  EXPECT_EQ(s.rowText(7).substr(0, 7), "line 7 ");
  EXPECT_EQ(s.rowText(8).substr(0, 10), "-- More --");
  EXPECT_EQ(s.screenText().find("line 8"), std::string::npos) << s.screenText();
  s.send(" ");
  ASSERT_TRUE(s.waitForText("line 12")) << s.screenText();
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
}

// A menu batch file built on CHOICE and IF ERRORLEVEL, run with Edit > Run a
// batch file: the keys reach CHOICE through the handed-over terminal, each choice
// runs its part, and VORNAX comes back after the last.
TEST(ChoiceMenuFromTheIde, RunsEachChoiceUntilQuit) {
  testsupport::TempDir dir;
  dir.write("MENU.BAT",
            "@ECHO OFF\r\n:MENU\r\nECHO 1 Note  2 List  3 Quit\r\nCHOICE /C:123 /N Choose:\r\n"
            "IF ERRORLEVEL 3 GOTO END\r\nIF ERRORLEVEL 2 GOTO LIST\r\nECHO noted>> NOTES.TXT\r\nGOTO MENU\r\n"
            ":LIST\r\nTYPE NOTES.TXT | FIND /C \"noted\"\r\nGOTO MENU\r\n:END\r\n");
  PtyOptions o = testsupport::vornaxOptions(dir);
  o.env["COMSPEC"] = "";
  PtyScreen s(testsupport::buildDir() / "vornax", o);
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1b[C\x1b[C");  // Right twice: the Edit pull-down
  ASSERT_TRUE(s.waitForText("Run a batch file")) << s.screenText();
  s.send("r");
  ASSERT_TRUE(s.waitForText(" Batch file to run ")) << s.screenText();
  s.send("MENU\r");
  // Each key once its prompt shows, as a user answers a menu.
  auto answer = [&](int prompt, const char* key) {
    EXPECT_TRUE(s.waitUntil([&] { return s.rowText(prompt).rfind("Choose: ", 0) == 0; })) << s.screenText();
    s.send(key);
  };
  answer(2, "1");
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NOTES.TXT") == "noted\r\n"; })) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  answer(4, "1");
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("NOTES.TXT") == "noted\r\nnoted\r\n"; })) << s.screenText();
  answer(6, "2");
  ASSERT_TRUE(s.waitUntil([&] { return rowsRead(s, "Choose:2 ", "2 "); })) << s.screenText();
  answer(9, "3");
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_TRUE(rowsRead(s, "Choose:1 ", "1 Note")) << s.screenText();
  EXPECT_TRUE(rowsRead(s, "Choose:3 ", "")) << s.screenText();
  s.send("k");
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(1, 25, 3) == "ESC"; })) << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}
