// EXECSHRINK with COMSPEC set and unset, the shell banner, the key prompt,
// the terminal hand-over, and names quoted for a command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "console/crt.h"
#include "console/headless.h"
#include "dos/dospath.h"
#include "toolkit/dosshell.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

namespace {

// Standard input is a terminal of its own for the length of a test, as when
// a developer runs the tests from one: under the headless back-end the key
// prompt must still take the scripted keys and never wait on it. Standard
// output is captured around each call.
class DosShell : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::start();
    setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
    unsetenv("COMSPEC");
    dos::resetDosState();
    ASSERT_EQ(dos::changeDirectory("D:\\"), 0);
    savedIn = dup(0);
    savedOut = dup(1);
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    dup2(slave, 0);
  }
  // Runs EXECSHRINK with standard output going to the file stdoutText reads.
  int16_t execshrink(const std::string& command, const char* prg, bool msg) {
    fflush(stdout);
    const int out = open((dir.path() / ".stdout").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    close(out);
    const int16_t r = EXECSHRINK(command, prg, msg);
    dup2(savedOut, 1);
    return r;
  }
  void TearDown() override {
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    close(slave);
    close(master);
    unsetenv("DOS_DRIVE_D");
    unsetenv("COMSPEC");
    chdir("/");
    dos::resetDosState();
  }
  std::string stdoutText() { return dir.read(".stdout"); }
  void program(const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir.path() / name).c_str(), 0755);
  }

  testsupport::TempDir dir;
  int savedIn = -1, savedOut = -1, master = -1, slave = -1;
};

TEST_F(DosShell, WithoutComspecTheBuiltInInterpreterRunsTheIdesLines) {
  dir.write("my file.scr", "old");
  dir.write("Vornax.seg", "template");
  const int before = hl::suspendCount();
  EXPECT_EQ(execshrink("Del " + QUOTEDNAME("my file.scr"), "", false), 0);
  EXPECT_FALSE(dir.exists("my file.scr"));
  EXPECT_EQ(execshrink("Copy D:\\Vornax.seg " + QUOTEDNAME("my file.scr"), "", false), 0);
  EXPECT_EQ(dir.read("my file.scr"), "template");
  EXPECT_EQ(hl::suspendCount(), before + 2);
  EXPECT_EQ(stdoutText(), "        1 file(s) copied\r\n");
}

TEST_F(DosShell, ComspecRunsWithSlashCAndTheCommand) {
  program("shell", "printf '%s|' \"$@\" > args.txt; exit 4");
  setenv("COMSPEC", "D:\\SHELL", 1);
  EXPECT_EQ(execshrink("CustMenu 3", "", false), 0);
  EXPECT_EQ(dir.read("args.txt"), "/C|CustMenu|3|");
  setenv("COMSPEC", "D:\\MISSING", 1);
  EXPECT_EQ(execshrink("CustMenu 3", "", false), 2);
}

// With COMSPEC the shell is the DOS interpreter, which ends with EXIT.
TEST_F(DosShell, TheBannerNamesTheCommandThatEndsTheShell) {
  program("shell", "exit 0");
  setenv("COMSPEC", "D:\\SHELL", 1);
  EXPECT_EQ(execshrink("", "Vornax . . . ", true), 0);
  EXPECT_NE(stdoutText().find("   Type EXIT to return to Vornax . . . \r\n"), std::string::npos) << stdoutText();
}

TEST_F(DosShell, MsgWaitsForAKeyAfterTheCommand) {
  hl::keys("x");
  EXPECT_EQ(execshrink("ECHO done", "Vornax . . . ", true), 0);
  EXPECT_EQ(hl::keysLeft(), 0u);
  EXPECT_EQ(stdoutText(), "done\r\n\r\nPress any key to continue...\r\n");
  EXPECT_FALSE(hl::cursorVisible());
  // A failed start asks too.
  setenv("COMSPEC", "D:\\MISSING", 1);
  hl::keys("x");
  EXPECT_EQ(execshrink("ECHO done", "", true), 2);
  EXPECT_EQ(hl::keysLeft(), 0u);
}

TEST_F(DosShell, TheInterpretersQuestionsTakeTheScriptedKeys) {
  dir.write("a.txt", "A");
  dir.write("P.BAT", "@PAUSE\r\n@DEL *.*\r\n");
  hl::keys("xy");
  EXPECT_EQ(execshrink("P", "", false), 0);
  EXPECT_EQ(hl::keysLeft(), 0u);
  EXPECT_FALSE(dir.exists("a.txt"));
  EXPECT_EQ(stdoutText(), "Press any key to continue . . .\r\nAll files in directory will be deleted!\r\n"
                          "Are you sure (Y/N)?Y\r\n");
}

// CHOICE reads the scripted keys too, and its timeout runs in the back-end's
// virtual time once no key is left.
TEST_F(DosShell, ChoiceTakesTheScriptedKeysAndTimesOutInVirtualTime) {
  unsetenv("DOS_SOUND");
  dir.write("C.BAT", "@CHOICE /C:AB\r\n@IF ERRORLEVEL 2 ECHO b> B.TXT\r\n@CHOICE /C:YN /T:N,3\r\n"
                     "@IF ERRORLEVEL 2 ECHO n> N.TXT\r\n");
  hl::keys("qb");
  const uint64_t start = hl::nowMs();
  EXPECT_EQ(execshrink("C", "", false), 0);
  EXPECT_EQ(hl::keysLeft(), 0u);
  EXPECT_GE(hl::nowMs() - start, 3000u);
  EXPECT_EQ(dir.read("B.TXT"), "b\r\n");
  EXPECT_EQ(dir.read("N.TXT"), "n\r\n");
  EXPECT_EQ(stdoutText(), "[A,B]?\aB\r\n[Y,N]?N\r\n");
}

TEST_F(DosShell, AnEmptyCommandShowsTheBannerAndStartsTheShellWithoutAPrompt) {
  program("usershell", "echo shell-ran > ran.txt");
  setenv("SHELL", (dir.path() / "usershell").c_str(), 1);
  EXPECT_EQ(execshrink("", "Vornax . . . ", true), 0);
  EXPECT_EQ(dir.read("ran.txt"), "shell-ran\n");
  const std::string line(79, '\xC4');
  const std::string out = stdoutText();
  const std::string want = "\r\n\r\n\r\n\r\n" + line + "\r\n   Approximate memory available: ";
  ASSERT_EQ(out.substr(0, want.size()), want) << out;
  const size_t k = out.find("K\r\n\r\n   Type exit to return to Vornax . . . \r\n" + line + "\r\n");
  ASSERT_NE(k, std::string::npos) << out;
  EXPECT_GT(std::atol(out.c_str() + want.size()), 0);
  EXPECT_TRUE(out.ends_with("Vornax . . . \r\n" + line + "\r\n")) << "no key prompt after the shell";
}

TEST(QuotedName, QuotesWhatTheInterpreterWouldSplit) {
  struct Case { const char* name; const char* quoted; };
  const Case cases[] = {
      {"PLAIN.BAT", "PLAIN.BAT"}, {"C:\\BATS\\X.BAT", "C:\\BATS\\X.BAT"}, {"my file", "\"my file\""},
      {"a;b", "\"a;b\""}, {"a,b", "\"a,b\""}, {"a=b", "\"a=b\""}, {"x|y", "\"x|y\""}, {"x<y", "\"x<y\""},
      {"x>y", "\"x>y\""}, {"a+b.scr", "\"a+b.scr\""}, {"50%", "\"50%\""}, {"say\"hi", "\"say\"\"hi\""}, {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QUOTEDNAME(c.name), c.quoted) << c.name;
  // QUOTED always quotes: a name run as a command is never taken for another.
  EXPECT_EQ(QUOTED("DIR.BAT"), "\"DIR.BAT\"");
  EXPECT_EQ(QUOTED("say\"hi"), "\"say\"\"hi\"");
}

}  // namespace
