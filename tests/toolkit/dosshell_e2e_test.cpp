// EXECSHRINK on the real terminal back-end in a pseudo-terminal: the command's
// output on the normal screen with "Press any key to continue...", the shell
// banner and EXIT returning, Ctrl-C in a batch file, and the display
// repainted afterwards. This test program is also the program under test:
// run with VX_DOSSHELL_COMMAND set ("-" for the empty command), its
// DosShellProgram.DISABLED_Main (never run as a test) is a small full-screen
// program that calls EXECSHRINK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/crt.h"
#include "console/terminal.h"
#include "toolkit/dosshell.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

// Shows a display, runs the command on a key, shows the display again and
// ends on the next key.
int PROGRAM() {
  TEXTATTR = 0x1E;
  CLRSCR();
  GOTOXY(30, 12);
  WRITE("VORNAX DISPLAY");
  READKEY();
  const std::string COMMAND = std::getenv("VX_DOSSHELL_COMMAND");
  const int16_t RESULT = EXECSHRINK(COMMAND == "-" ? "" : COMMAND, "Vornax . . . ",
                                    std::getenv("VX_DOSSHELL_MSG") != nullptr);
  GOTOXY(30, 13);
  WRITE("RESULT " + std::to_string(RESULT));
  READKEY();
  return 0;
}

// Whether the process `parent` has a child whose program is `name`.
bool HASCHILD(int parent, const std::string& name) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name) return true;
  }
  return false;
}

std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return std::string(buf, n > 0 ? size_t(n) : 0);
}

PtyOptions OPTIONS(const testsupport::TempDir& dir, const std::string& command, bool msg) {
  PtyOptions o;
  o.cwd = dir.path();
  o.args = {"--gtest_also_run_disabled_tests", "--gtest_filter=DosShellProgram.DISABLED_Main"};
  o.env = {{"VX_DOSSHELL_COMMAND", command}, {"DOS_SOUND", "off"}, {"COMSPEC", ""}, {"SHELL", "/bin/sh"},
           {"PS1", "$ "}};
  if (msg) o.env["VX_DOSSHELL_MSG"] = "1";
  return o;
}

// Waits for the program's display, then starts the command.
void START(PtyScreen& s) {
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(30, 12, 14) == "VORNAX DISPLAY"; }))
      << s.screenText();
  s.send("g");
}

// After the command: the display is back with the result under it (the
// shell's banner cleared it first, as it does on the PC).
void EXPECTREPAINTED(PtyScreen& s, int result, bool cleared = false) {
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.text(30, 13, 8) == "RESULT " + std::to_string(result); }))
      << s.screenText();
  EXPECT_EQ(s.text(30, 12, 14), cleared ? std::string(14, ' ') : "VORNAX DISPLAY");
  s.send("q");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace

TEST(DosShellProgram, DISABLED_Main) {
  if (!std::getenv("VX_DOSSHELL_COMMAND")) GTEST_SKIP() << "the program of the end-to-end tests";
  std::exit(console::runOnTerminal(PROGRAM));
}

TEST(DosShellEndToEnd, ACommandsOutputStaysWithTheKeyPromptThenTheDisplayIsRepainted) {
  testsupport::TempDir dir;
  dir.write("SHOW.BAT", "@ECHO OFF\r\nECHO \xC9\xCD\xCD\xBB child output\r\n");
  PtyScreen s(selfPath(), OPTIONS(dir, "SHOW", true));
  START(s);
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  EXPECT_NE(s.screenText().find("╔══╗ child output"), std::string::npos) << s.screenText();
  EXPECT_TRUE(s.ttyModes().signalKeys);
  s.send("x");
  EXPECTREPAINTED(s, 0);
}

TEST(DosShellEndToEnd, AnEmptyCommandShowsTheBannerAndExitReturnsWithoutAPrompt) {
  testsupport::TempDir dir;
  PtyScreen s(selfPath(), OPTIONS(dir, "-", true));
  START(s);
  ASSERT_TRUE(s.waitForText("Type exit to return to Vornax . . .")) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  EXPECT_NE(s.rowText(5).find("───────"), std::string::npos) << s.screenText();
  EXPECT_EQ(s.rowText(6).rfind("   Approximate memory available: ", 0), 0u) << s.screenText();
  ASSERT_TRUE(s.waitForText("$ ")) << s.screenText();
  s.send("echo from-the-shell\r");
  ASSERT_TRUE(s.waitForText("from-the-shell")) << s.screenText();
  s.send("exit\r");
  EXPECTREPAINTED(s, 0, true);
  EXPECT_EQ(s.output().find("Press any key"), std::string::npos);
}

TEST(DosShellEndToEnd, CtrlCInABatchFileAsksToTerminateIt) {
  testsupport::TempDir dir;
  dir.write("LONG.BAT", "@ECHO OFF\r\nECHO waiting\r\nPAUSE\r\nECHO not reached\r\n");
  PtyScreen s(selfPath(), OPTIONS(dir, "LONG", false));
  START(s);
  ASSERT_TRUE(s.waitForText("Press any key to continue . . .")) << s.screenText();
  s.send("\x03");
  ASSERT_TRUE(s.waitForText("Terminate batch job (Y/N)?")) << s.screenText();
  // The break shows as ^C at the end of the PAUSE line, the question below it.
  const std::string screen = s.screenText();
  const size_t pause = screen.find("Press any key to continue . . .");
  ASSERT_NE(pause, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(pause + 31, 3), "^C ") << screen;
  EXPECT_EQ(screen.find("Terminate batch job"), screen.find('\n', pause) + 1) << screen;
  s.send("y");
  EXPECTREPAINTED(s, 0);
  EXPECT_EQ(s.output().find("not reached"), std::string::npos);
}

TEST(DosShellEndToEnd, CtrlCEndingAProgramInABatchFileAsksOnTheNextLine) {
  testsupport::TempDir dir;
  dir.write("LONG.BAT", "@ECHO OFF\r\nECHO ready\r\nsleep 30\r\nECHO not reached\r\n");
  PtyScreen s(selfPath(), OPTIONS(dir, "LONG", false));
  START(s);
  // Ctrl-C once sleep runs: a child that has started sleep.
  ASSERT_TRUE(s.waitUntil([&] { return HASCHILD(s.pid(), "sleep"); })) << s.screenText();
  s.send("\x03");
  ASSERT_TRUE(s.waitForText("Terminate batch job (Y/N)?")) << s.screenText();
  const std::string screen = s.screenText();
  // The terminal echoed ^C under "ready"; the question is on the line below.
  const size_t caret = screen.find('\n', screen.find("ready")) + 1;
  EXPECT_EQ(screen.substr(caret, 3), "^C ") << screen;
  EXPECT_EQ(screen.find("Terminate batch job"), screen.find('\n', caret) + 1) << screen;
  s.send("y");
  EXPECTREPAINTED(s, 0);
  EXPECT_EQ(s.output().find("not reached"), std::string::npos);
}
