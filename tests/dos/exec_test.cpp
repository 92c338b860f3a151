// EXEC and DOSEXITCODE on real programs, the DOS argument split, and the
// console text of the interpreter on a terminal and in a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

namespace {

class Exec : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::start();
    setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
    dos::resetDosState();
    ASSERT_EQ(dos::changeDirectory("D:\\"), 0);
  }
  void TearDown() override {
    unsetenv("DOS_DRIVE_D");
    chdir("/");
    dos::resetDosState();
  }
  void program(const std::string& name, const std::string& body, mode_t mode = 0755) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir.path() / name).c_str(), mode);
  }
  testsupport::TempDir dir;
};

TEST_F(Exec, RunsAProgramInTheCurrentDirectoryWithItsExitCode) {
  program("SUB/prog", "pwd > where.txt; printf '%s|' \"$@\" > args.txt; exit 7");
  ASSERT_EQ(dos::changeDirectory("D:\\SUB"), 0);
  const int before = hl::suspendCount();
  EXEC("D:\\SUB\\PROG", "one \"two words\" three");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(DOSEXITCODE(), 7);
  EXPECT_EQ(hl::suspendCount(), before + 1);
  EXPECT_EQ(dir.read("SUB/args.txt"), "one|two words|three|");
  EXPECT_EQ(std::filesystem::path(dir.read("SUB/where.txt").substr(0, dir.read("SUB/where.txt").size() - 1)),
            std::filesystem::canonical(dir.path() / "SUB"));
}

TEST_F(Exec, AChildGetsDefaultSignalsEvenThoseThisProgramIgnores) {
  // Writing a file makes the DOS layer ignore SIGXFSZ (a size limit is then a
  // write error); a program started afterwards must get the default back.
  DOSFILE f;
  ASSIGN(f, "D:\\OUT.TXT");
  REWRITETEXT(f);
  CLOSE(f);
  ASSERT_EQ(IORESULT(), 0);
  program("ignored", "grep SigIgn /proc/self/status > ign.txt");
  EXEC("D:\\IGNORED", "");
  ASSERT_EQ(DOSERROR, 0);
  const std::string line = dir.read("ign.txt");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(Exec, AFailedStartGivesItsDosError) {
  program("noexec", "exit 0", 0644);
  dir.write("garbage", std::string("\x7f" "ELF but not really", 20));
  chmod((dir.path() / "garbage").c_str(), 0755);
  struct Case { const char* path; int error; };
  const Case cases[] = {{"D:\\MISSING", 2}, {"D:\\NODIR\\X", 2}, {"D:\\NOEXEC", 5}, {"D:\\", 5}, {"D:\\GARBAGE", 11}};
  for (const Case& c : cases) {
    DOSERROR = -1;
    EXEC(c.path, "");
    EXPECT_EQ(DOSERROR, c.error) << c.path;
  }
  // An argument longer than the host takes is "not enough memory".
  program("prog", "exit 0");
  EXEC("D:\\PROG", std::string(200000, 'a'));
  EXPECT_EQ(DOSERROR, 8);
}

TEST_F(Exec, ASignalEndingTheChildIsReportedInTheHighByte) {
  program("killed", "kill -TERM $$");
  EXEC("D:\\KILLED", "");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(DOSEXITCODE(), 0x100 | (128 + 15));
}

TEST(DosArguments, SplitAsAProgramsStartUpCodeDoes) {
  struct Case { const char* line; std::vector<std::string> args; };
  const Case cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\" x", {"", "x"}},
      {"a|b >c;d", {"a|b", ">c;d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::splitDosArguments(c.line), c.args) << c.line;
}

TEST(ConsoleText, IsShownThroughTheGlyphTableOnATerminalAndRawInAFile) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios t {};
  tcgetattr(slave, &t);
  t.c_oflag &= ~tcflag_t(OPOST);  // see the bytes as written
  tcsetattr(slave, TCSANOW, &t);
  dos::consoleWrite(slave, "\xC9\xCD\xBB\x01\x1b\r\n");
  char buf[64];
  const ssize_t n = read(master, buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, size_t(n)), "╔═╗☺←\r\n");
  close(master);
  close(slave);

  testsupport::TempDir dir;
  const int fd = open((dir.path() / "f").c_str(), O_WRONLY | O_CREAT, 0600);
  dos::consoleWrite(fd, "\xC9\xCD\xBB\r\n");
  close(fd);
  EXPECT_EQ(dir.read("f"), "\xC9\xCD\xBB\r\n");
}

// A key that sends several bytes is one key press: nothing of it is left
// to be read as the next key.
TEST(ConsoleKey, AKeysWholeSequenceIsOneKey) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct Case { const char* bytes; int first; };
  const Case cases[] = {
      {"\x1b[15~", 0x1B},  // F5
      {"\x1b[1;5D", 0x1B}, // Ctrl-Left
      {"\x1bOP", 0x1B},    // F1 as SS3
      {"\x1b[[A", 0x1B},   // F1 on the Linux console
      {"\x1bq", 0x1B},     // Alt-Q
      {"\xc3\xa9", 0xC3},  // a UTF-8 letter
      {"n", 'n'},
  };
  std::string typed;
  for (const Case& c : cases) typed += std::string(c.bytes) + "|";
  std::thread typist([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    termios t {};
    while (tcgetattr(slave, &t) == 0 && t.c_lflag & ICANON && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    EXPECT_EQ(write(master, typed.data(), typed.size()), ssize_t(typed.size()));
  });
  for (const Case& c : cases) {
    EXPECT_EQ(dos::consoleReadKey(slave), c.first) << c.bytes;
    if (&c == &cases[0]) typist.join();
    EXPECT_EQ(dos::consoleReadKey(slave), '|') << "after " << c.bytes;
  }
  close(master);
  close(slave);
}

TEST(ConsoleKey, CtrlZIsAKeyOnATerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The keys are typed once the read has set its modes. With Ctrl-Z still
  // the stop key the terminal would swallow it and the read give the x.
  std::thread typist([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    termios t {};
    while (tcgetattr(slave, &t) == 0 && t.c_lflag & ICANON && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    EXPECT_EQ(write(master, "\x1axy", 3), 3);  // y: a failing test still ends
  });
  EXPECT_EQ(dos::consoleReadKey(slave), 0x1A);
  typist.join();
  EXPECT_EQ(dos::consoleReadKey(slave), 'x');
  termios t {};
  tcgetattr(slave, &t);
  EXPECT_EQ(t.c_cc[VSUSP], 0x1A) << "the terminal's own modes are back";
  close(master);
  close(slave);
}

}  // namespace
