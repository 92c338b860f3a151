// vxcmd as a program: /C with its exit status, a batch file with its
// parameters, COMSPEC and COMMAND /C, and the DOS prompt on a real terminal
// with PROMPT, the template keys, the history, Ctrl-C and EXIT.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

std::filesystem::path vxcmd() { return testsupport::buildDir() / "vxcmd"; }

struct Line {
  const char* what;
  std::vector<std::string> args;
  const char* out;
  int status;
};

// The last row that holds text, from the top.
int lastTextRow(const PtyScreen& s) {
  int last = 1;
  for (int r = 1; r <= s.rows(); ++r) {
    if (s.rowText(r).find_first_not_of(' ') != std::string::npos) last = r;
  }
  return last;
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Whether some row reads `text` and nothing after it.
bool hasRow(const PtyScreen& s, std::string_view text) {
  for (int r = 1; r <= s.rows(); ++r) {
    if (trimmed(s.rowText(r)) == text) return true;
  }
  return false;
}

}  // namespace

TEST(Vxcmd, RunsALineOrABatchFileAndEndsWithItsErrorlevel) {
  testsupport::TempDir dir;
  dir.write("T.BAT", "@ECHO OFF\r\nECHO [%0] [%1] [%2]\r\nSHIFT\r\nECHO [%1]\r\nEXIT 3\r\n");
  dir.write("C.BAT", "@ECHO OFF\r\nCOMMAND /C EXIT 9\r\nIF ERRORLEVEL 9 ECHO nine\r\n%COMSPEC% /C ECHO via %%COMSPEC%%\r\n");
  const Line lines[] = {
      {"one argument is the whole line", {"/C", "ECHO a,b > NUL|ECHO piped"}, "piped\r\n", 0},
      {"several are joined, a blank one quoted again", {"/C", "IF", "a b", "==", "a b", "ECHO", "same"}, "same\r\n", 0},
      {"a switch glued to its line", {"/CEXIT 4"}, "", 4},
      {"the exit status is the ERRORLEVEL", {"/c", "EXIT", "300"}, "", 300 & 0xFF},
      {"a batch file with its parameters", {"T.BAT", "one", "two three"}, "[T.BAT] [one] [two three]\r\n[two three]\r\n", 3},
      {"COMMAND /C and %COMSPEC% /C", {"C.BAT"}, "nine\r\nvia %COMSPEC%\r\n", 0},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.what);
    const testsupport::ProgramResult r = testsupport::runProgram(vxcmd(), l.args, dir.path());
    EXPECT_EQ(r.out, l.out);
    EXPECT_EQ(r.exitCode, l.status);
  }
  // "/?" is DOS's way to ask for the help.
  const testsupport::ProgramResult help = testsupport::runProgram(vxcmd(), {"/?"}, dir.path());
  EXPECT_EQ(help.out.rfind("Usage: vxcmd", 0), 0u) << help.out;
  EXPECT_EQ(help.exitCode, 0);
  const testsupport::ProgramResult missing = testsupport::runProgram(vxcmd(), {"NOSUCH.BAT"}, dir.path());
  EXPECT_EQ(missing.err, "Bad command or file name\r\n");
  EXPECT_EQ(missing.exitCode, 1);
}

TEST(Vxcmd, ComspecNamesVxcmdForTheProgramsItRuns) {
  testsupport::TempDir dir;
  const testsupport::ProgramResult r =
      testsupport::runProgram(vxcmd(), {"/C", "SET"}, dir.path(), {{"COMSPEC", ""}, {"DOS_DRIVE_V", testsupport::buildDir().string()}});
  EXPECT_NE(r.out.find("COMSPEC=V:\\vxcmd\r\n"), std::string::npos) << r.out;
}

TEST(Vxcmd, ThePromptTakesTheDosLineKeys) {
  testsupport::TempDir dir;
  PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DRIVE_D", dir.path().string()}, {"PROMPT", ""}};
  PtyScreen s(vxcmd(), o);
  ASSERT_TRUE(s.waitForText("D:\\>"));
  s.send("ECHO one\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(2).rfind("one", 0) == 0; }));
  // F3 copies the line before; Esc clears what was typed; F1 copies one
  // character at a time and Right does the same.
  s.send("\x1bOR");
  ASSERT_TRUE(s.waitUntil([&] { return trimmed(s.rowText(lastTextRow(s))) == "D:\\>ECHO one"; }));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return trimmed(s.rowText(lastTextRow(s))) == "D:\\>"; }));
  s.send("\x1bOP\x1bOP\x1bOP\x1b[C\x1b[Ctwo\r");
  ASSERT_TRUE(s.waitUntil([&] { return hasRow(s, "two"); }));
  EXPECT_TRUE(hasRow(s, "D:\\>ECHO two"));
  // Ctrl-C cancels a line: nothing of it runs.
  s.send("ECHO never\x03");
  ASSERT_TRUE(s.waitUntil([&] { return hasRow(s, "D:\\>ECHO never^C"); })) << s.screenText();
  // PROMPT changes the prompt; SET lasts from one line to the next.
  s.send("PROMPT $N$G\r");
  ASSERT_TRUE(s.waitUntil([&] { return trimmed(s.rowText(lastTextRow(s))) == "D>"; }));
  s.send("SET KEPT=yes\r");
  s.send("SET\r");
  ASSERT_TRUE(s.waitForText("KEPT=yes"));
  // Up goes back through the history: SET, SET KEPT=yes, PROMPT; Down forward.
  s.send("\x1b[A\x1b[A\x1b[A\x1b[B");
  ASSERT_TRUE(s.waitUntil([&] { return trimmed(s.rowText(lastTextRow(s))) == "D>SET KEPT=yes"; }));
  s.send("\x1b");
  s.send("EXIT 5\r");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 5);
}

TEST(Vxcmd, CtrlDOnAnEmptyLineLeavesWithTheLastErrorlevel) {
  testsupport::TempDir dir;
  dir.write("ex", "#!/bin/sh\nexit 3\n");
  chmod((dir.path() / "ex").c_str(), 0755);
  PtyOptions o;
  o.cwd = dir.path();
  PtyScreen s(vxcmd(), o);
  ASSERT_TRUE(s.waitForText(">"));
  s.send("ex\r");
  // The prompt again, after the program, below the line typed.
  ASSERT_TRUE(s.waitUntil([&] {
    const std::string last = trimmed(s.rowText(lastTextRow(s)));
    return lastTextRow(s) > 1 && !last.empty() && last.back() == '>';
  })) << s.screenText();
  s.send("\x04");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 3);
}
