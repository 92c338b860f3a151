// Single faults injected with the system-call tracer into VORNAX's reads and
// writes, and what comes of them: a pick file whose read failed at the start
// is not written over at the end, and a block written with ^K W whose sync
// failed names the cause.
#include <gtest/gtest.h>

#include <string>

#include "tests/faults/fault_harness.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyOptions;
using testsupport::PtyScreen;
using testsupport::TempDir;

// VORNAX in `dir` under the tracer, which acts on the system calls as
// `inject` says, on the file `only` alone when it is given.
PtyScreen tracedVornax(const TempDir& dir, const std::string& inject, const std::string& only = {}) {
  PtyOptions o = testsupport::vornaxOptions(dir);
  // LeakSanitizer cannot work under a tracer.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.env["ASAN_OPTIONS"] = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
  o.args = {"-f", "-qq", "-o", "/dev/null", "-e", inject};
  if (!only.empty()) o.args.insert(o.args.end(), {"-P", (dir.path() / only).string()});
  o.args.insert(o.args.end(), {"--", (testsupport::buildDir() / "vornax").string()});
  return PtyScreen("/usr/bin/strace", o);
}

void PUT16(std::string& rec, size_t at, int v) {
  rec[at] = char(v & 0xFF);
  rec[at + 1] = char((v >> 8) & 0xFF);
}

void PUTSTR(std::string& rec, size_t at, const std::string& s) {
  rec[at] = char(s.size());
  rec.replace(at + 1, s.size(), s);
}

class InjectedFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!faults::haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace): no fault injection";
  }
};

TEST_F(InjectedFaults, APickFileWhoseReadFailedIsKeptAsItWas) {
  TempDir dir;
  std::string settings(64, '\0');
  settings[0] = 1;  // Generate pick file on
  settings[1] = settings[3] = 1;
  dir.write("VORNAX.DTA", settings);
  std::string picks(3374, '\0');
  for (int i = 0; i < 3; ++i) {
    PUTSTR(picks, size_t(81 * i), "C:\\S" + std::to_string(i) + ".SCR");
    PUTSTR(picks, size_t(812 + 256 * i), "C:\\B" + std::to_string(i) + ".BAT");
  }
  PUT16(picks, 810, 3);
  PUT16(picks, 3372, 3);
  dir.write("VORNAX.PCK", picks);

  PtyScreen s = tracedVornax(dir, "inject=read:error=EIO:when=1", "VORNAX.PCK");
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForText("VORNAX.PCK unread (Input/output error): kept as it was")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(dir.read("VORNAX.PCK"), picks);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"VORNAX.DTA", "VORNAX.PCK"}));

  // Read whole, the same file is written back as it came.
  PtyScreen again(testsupport::buildDir() / "vornax", testsupport::vornaxOptions(dir));
  ASSERT_TRUE(testsupport::pastBanner(again));
  again.send("\x1bq");
  ASSERT_TRUE(again.waitForExit()) << again.screenText();
  EXPECT_EQ(dir.read("VORNAX.PCK"), picks);
}

TEST_F(InjectedFaults, AFailedSyncOfAWrittenBlockNamesItsCause) {
  TempDir dir;
  dir.write("NONAME.BAT", "echo one\r\necho two\r\n");
  dir.write("OUT.TXT", "old");
  PtyScreen s = tracedVornax(dir, "inject=fsync:error=EIO:when=1");
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 7) == "Line 1 "; })) << s.screenText();
  // ^K B on the first line, ^K K on the second, ^K W to OUT.TXT, overwritten.
  s.send("\x0b" "b\x1b[B\x0bk\x0bw");
  ASSERT_TRUE(s.waitForText("Write block to file")) << s.screenText();
  s.send("out.txt\r");
  ASSERT_TRUE(s.waitForText("Overwrite old")) << s.screenText();
  s.send("y");
  ASSERT_TRUE(s.waitForText("Input/output error writing C:\\")) << s.screenText();
  EXPECT_NE(s.rowText(2).find("\\out.txt. Press <ESC>"), std::string::npos) << s.rowText(2);
  EXPECT_EQ(dir.read("OUT.TXT"), "old");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"NONAME.BAT", "OUT.TXT"}));
  s.send("\x1b\x1b[21~\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
}

}  // namespace
