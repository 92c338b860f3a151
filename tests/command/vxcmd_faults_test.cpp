// Faults injected with the system-call tracer into what vxcmd reads and
// writes: a read error is named as one (never "File not found", never the end
// of the input), a full disk under a redirection is said and seen by IF
// ERRORLEVEL, and what a copy killed before its rename left is cleared by
// the next copy in that directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// vxcmd in `dir` under the tracer, which acts as `inject` says on the file
// `only` of the directory.
testsupport::ProgramResult traced(const testsupport::TempDir& dir, const std::string& inject, const std::string& only,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-f", "-qq", "-o", "/dev/null", "-e", inject};
  if (!only.empty()) all.insert(all.end(), {"-P", (dir.path() / only).string()});
  all.push_back("--");
  all.push_back((testsupport::buildDir() / "vxcmd").string());
  all.insert(all.end(), args.begin(), args.end());
  // LeakSanitizer cannot work under a tracer.
  const char* asan = std::getenv("ASAN_OPTIONS");
  return testsupport::runProgram(kStrace, all, dir.path(),
                                 {{"ASAN_OPTIONS", std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"}});
}

class VxcmdFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed: no fault injection";
    dir.write("A.TXT", std::string(40000, 'a') + "\r\n");
  }
  testsupport::TempDir dir;
};

TEST_F(VxcmdFaults, AReadErrorIsNamedAsOne) {
  struct Read {
    const char* line;
    const char* out;
    const char* err;
    int status;
  };
  const Read reads[] = {
      {"TYPE A.TXT", "", "Read fault - A.TXT\r\n", 1},
      {"FIND \"x\" A.TXT", "", "Read fault - A.TXT\r\n", 2},
      {"FIND \"x\" < A.TXT", "", "Read fault\r\n", 2},
      {"SORT < A.TXT", "", "Read fault\r\n", 1},
      {"COPY A.TXT B.TXT", "        0 file(s) copied\r\n", "Read fault - A.TXT\r\n", 0},
      {"COPY A.TXT CON", "        0 file(s) copied\r\n", "Read fault - A.TXT\r\n", 0},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.line);
    const testsupport::ProgramResult p = traced(dir, "inject=read:error=EIO:when=1", "A.TXT", {"/C", r.line});
    EXPECT_EQ(p.out, r.out);
    EXPECT_EQ(p.err, r.err);
    EXPECT_EQ(p.exitCode, r.status);
  }
  EXPECT_FALSE(dir.exists("B.TXT"));
}

TEST_F(VxcmdFaults, AFullDiskUnderARedirectionIsSaidAndSeen) {
  dir.write("W.BAT", "@ECHO OFF\r\nTYPE A.TXT > C.TXT\r\nIF ERRORLEVEL 1 ECHO seen\r\n");
  const testsupport::ProgramResult p = traced(dir, "inject=write:error=ENOSPC:when=1", "C.TXT", {"W.BAT"});
  EXPECT_EQ(p.out, "seen\r\n");
  EXPECT_EQ(p.err, "Insufficient disk space\r\n");
  const testsupport::ProgramResult io = traced(dir, "inject=write:error=EIO:when=1", "C.TXT", {"/C", "ECHO x > C.TXT"});
  EXPECT_EQ(io.err, "Write fault\r\n");
  EXPECT_EQ(io.exitCode, 1);
}

TEST_F(VxcmdFaults, WhatAKilledCopyLeftIsClearedByTheNextCopy) {
  // Killed just before its rename, a copy leaves its file under the hidden
  // name it takes for the rename.
  const testsupport::ProgramResult killed = traced(dir, "inject=rename:signal=SIGKILL", "", {"/C", "COPY A.TXT B.TXT"});
  EXPECT_NE(killed.exitCode, 0);
  std::vector<std::string> left;
  for (const std::string& name : dir.list()) {
    if (name.rfind(".vxcopy", 0) == 0) left.push_back(name);
  }
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(dir.exists("B.TXT"));
  // One of a living process and one held locked are kept.
  const std::string living = ".vxcopy" + std::to_string(getpid()) + ".0";
  dir.write(living, "in use");
  const std::string locked = ".vxcopy4194305.7";
  dir.write(locked, "locked");
  const int held = open((dir.path() / locked).c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const testsupport::ProgramResult next = testsupport::runProgram(testsupport::buildDir() / "vxcmd", {"/C", "COPY A.TXT B.TXT"}, dir.path());
  EXPECT_EQ(next.out, "        1 file(s) copied\r\n");
  EXPECT_FALSE(dir.exists(left[0]));
  EXPECT_TRUE(dir.exists(living));
  EXPECT_TRUE(dir.exists(locked));
  close(held);
}

TEST_F(VxcmdFaults, AnAttribKilledAtItsRenameLeavesTheOldTableAndTheNextClearsItsTemporary) {
  const std::string vxcmd = (testsupport::buildDir() / "vxcmd").string();
  ASSERT_EQ(testsupport::runProgram(vxcmd, {"/C", "ATTRIB -A A.TXT"}, dir.path()).exitCode, 0);
  const std::string table = dir.read(".vxattrib");
  ASSERT_NE(table.find("A.TXT"), std::string::npos);
  EXPECT_NE(traced(dir, "inject=rename:signal=SIGKILL", "", {"/C", "ATTRIB +A A.TXT"}).exitCode, 0);
  EXPECT_EQ(dir.read(".vxattrib"), table);  // the old table, whole
  size_t left = 0;
  for (const std::string& name : dir.list()) left += name != ".vxattrib" && name.find("vxattrib") != std::string::npos;
  EXPECT_EQ(left, 1u);
  // The next change takes its own step and clears what the kill left.
  const testsupport::ProgramResult next = testsupport::runProgram(vxcmd, {"/C", "ATTRIB +A A.TXT"}, dir.path());
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(dir.read(".vxattrib").find("A.TXT"), std::string::npos);
  for (const std::string& name : dir.list()) EXPECT_TRUE(name == ".vxattrib" || name.find("vxattrib") == std::string::npos) << name;
}

}  // namespace
