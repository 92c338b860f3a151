// Runs a built program with its output captured through a pipe (no terminal).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;        // -1 when the program did not exit normally
  std::string out;          // standard output
  std::string err;          // standard error
};

// Runs `program` with `args` in directory `cwd`, its environment the test's
// own plus `env` (NAME, value pairs), standard input from /dev/null.
ProgramResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace testsupport
