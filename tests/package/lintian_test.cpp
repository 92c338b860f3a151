// The Debian package as Debian's own checker sees it: made by CPack from
// this build (as `make deb` makes it), then lintian, which must find no
// error and no warning (informational tags are allowed).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

TEST(Package, LintianFindsNoErrorAndNoWarning) {
  if (SANITIZED_BUILD) GTEST_SKIP() << "a sanitizer build is not a package to ship";
  if (!fs::exists("/usr/bin/lintian")) GTEST_SKIP() << "lintian is not installed (apt-get install lintian)";
  if (!fs::exists("/usr/bin/dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev is not installed (apt-get install dpkg-dev)";
  testsupport::TempDir dir;
  const auto made = testsupport::runProgram(
      CPACK_COMMAND_PATH,
      {"-G", "DEB", "-B", dir.path().string(), "--config", (testsupport::buildDir() / "CPackConfig.cmake").string()},
      dir.path());
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().extension() == ".deb") deb = e.path();
  }
  ASSERT_FALSE(deb.empty()) << made.out;
  const auto r = testsupport::runProgram("/usr/bin/lintian", {"--fail-on", "error,warning", deb.string()}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
}
