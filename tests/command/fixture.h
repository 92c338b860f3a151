// What the interpreter's tests share: a temporary drive D: made current, a
// host PATH with its bin/ first, and cases of a /C line with the console
// input it reads, the output, files and ERRORLEVEL it must give.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "command/command.h"
#include "dos/dospath.h"
#include "tests/support/tempdir.h"

inline std::string bat(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A host program for the tests: a script whose interpreter the kernel starts.
inline std::string script(const char* body) { return std::string("#!/bin/sh\n") + body + "\n"; }

struct Case {
  const char* what;
  std::map<std::string, std::string> files;   // created before the run
  const char* line;                           // the /C line
  const char* input;                          // what PAUSE and questions read
  const char* output;                         // console output and messages
  std::map<std::string, std::optional<std::string>> after;  // nullopt: must not exist
  int errorlevel;
};

class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.path().string() + "/bin:/usr/bin:/bin").c_str(), 1);
    dos::resetDosState();
    ASSERT_EQ(dos::changeDirectory("D:\\"), 0);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("DOS_DRIVE_D");
    chdir("/");
    dos::resetDosState();
  }

  void put(const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    if (bytes.rfind("#!", 0) == 0) chmod((dir.path() / name).c_str(), 0755);
  }

  // Runs a /C line with `input` as its console input; returns the output.
  std::string run(const std::string& line, const std::string& input, int* level = nullptr) {
    const std::string outName = (dir.path() / ".out").string();
    const int out = open(outName.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    close(fds[1]);
    command::setCommandStreams({fds[0], out, out});
    const int l = command::runCommandLine(line);
    if (level) *level = l;
    command::setCommandStreams({});
    close(fds[0]);
    close(out);
    return dir.read(".out");
  }

  // Runs each case in a fresh directory and checks its output, ERRORLEVEL
  // and files.
  template <size_t N>
  void check(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::filesystem::remove_all(dir.path());
      std::filesystem::create_directories(dir.path() / "bin");
      for (const auto& [name, bytes] : c.files) put(name, bytes);
      ASSERT_EQ(dos::changeDirectory("D:\\"), 0);
      int level = -1;
      EXPECT_EQ(run(c.line, c.input, &level), c.output);
      EXPECT_EQ(level, c.errorlevel);
      for (const auto& [name, bytes] : c.after) {
        if (bytes) EXPECT_EQ(dir.read(name), *bytes) << name;
        else EXPECT_FALSE(dir.exists(name)) << name;
      }
    }
  }

  testsupport::TempDir dir;
  std::string oldPath;
};
