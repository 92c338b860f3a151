// The package installed as a user installs it: `cmake --install` into a
// temporary root, each program run from there, and the manual pages checked
// by the formatter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The programs of the package; vxmenu where this build makes it.
std::vector<std::string> programs() {
  std::vector<std::string> names = {"vornax", "vxshow", "qnt"};
  if (fs::exists(testsupport::buildDir() / "vxmenu")) names.push_back("vxmenu");
  return names;
}

// Installs the build under `root`/usr and returns that prefix.
fs::path install(const testsupport::TempDir& root) {
  const fs::path prefix = root.path() / "usr";
  const auto r = testsupport::runProgram(CMAKE_COMMAND_PATH, {"--install", testsupport::buildDir().string(), "--prefix", prefix.string()},
                                         root.path());
  // A failed install is noted but the prefix is still returned, since the ASSERT forms need a
  // function that returns void.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return prefix;
}

}  // namespace

// One install serves all the checks, and the programs run with the temporary root as their current
// directory, so they cannot lean on files of the source tree.
TEST(Package, InstalledProgramsAnswerVersionAndHelpAndShowAnExampleScreen) {
  testsupport::TempDir root;
  const fs::path prefix = install(root);
  for (const std::string& name : programs()) {
    SCOPED_TRACE(name);
    const fs::path program = prefix / "bin" / name;
    // A missing program ends the whole test here, as running it could tell nothing more.
    ASSERT_TRUE(fs::exists(program));
    EXPECT_TRUE(fs::exists(prefix / "share/man/man1" / (name + ".1")));
    const auto version = testsupport::runProgram(program, {"--version"}, root.path());
    EXPECT_EQ(version.exitCode, 0);
    // rfind from position 0 can only match at the start, so this asks whether the answer begins
    // with the program's name and a space.
    EXPECT_EQ(version.out.rfind(name + " ", 0), 0u) << version.out;
    const auto help = testsupport::runProgram(program, {"--help"}, root.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
    EXPECT_TRUE(help.err.empty());
  }
  const fs::path examples = prefix / "share/doc/vornax/examples";
  ASSERT_TRUE(fs::exists(examples / "DEMO.SCR"));
  // Run from the examples directory because DEMO.SCR is given without a path.
  const auto shown = testsupport::runProgram(prefix / "bin/vxshow", {"1", "DEMO.SCR"}, examples);
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.out.find("Welcome to VORNAX"), std::string::npos);
  EXPECT_TRUE(fs::exists(prefix / "share/doc/vornax/README.md"));
  // The Hershey font data's licence asks for its acknowledgements to go with it.
  const std::string fonts = root.read("usr/share/doc/vornax/FONTS.md");
  EXPECT_NE(fonts.find("The Hershey Fonts were originally created by Dr. A. V. Hershey"), std::string::npos);
  EXPECT_NE(fonts.find("James Hurt, Cognition, Inc."), std::string::npos);
}

TEST(Package, AnAnswerThatCannotBeWrittenEndsWithExitCode1) {
  for (const std::string& name : programs()) {
    for (const std::string option : {"--help", "--version"}) {
      SCOPED_TRACE(name + " " + option);
      // Each write to /dev/full fails as on a full disk. The path and the option are passed as $0
      // and $1, so they need no quoting inside the script, and exec puts the program in the
      // shell's place, so the exit code is its own.
      const auto r = testsupport::runProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full",
                                                         (testsupport::buildDir() / name).string(), option},
                                             testsupport::buildDir());
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    }
  }
}

TEST(Package, ManualPagesFormatWithoutWarnings) {
  const fs::path groff = "/usr/bin/groff";
  if (!fs::exists(groff)) GTEST_SKIP() << "groff is not installed (apt-get install groff-base)";
  // The pages come from the source tree, so that of vxmenu is checked even where the build does
  // not make the program.
  for (const std::string name : {"vornax", "vxshow", "vxmenu", "qnt"}) {
    SCOPED_TRACE(name);
    const fs::path page = testsupport::sourceDir() / "man" / (name + ".1");
    ASSERT_TRUE(fs::exists(page));
    // -ww turns on all warnings and -z drops the formatted text. The fixed locale keeps the result
    // from depending on the host's.
    const auto r = testsupport::runProgram(groff, {"-ww", "-man", "-z", page.string()}, testsupport::sourceDir(),
                                           {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.exitCode, 0);
    // A warning need not change the exit code, so the empty error output is what shows a page
    // without warnings.
    EXPECT_EQ(r.err, "") << "groff warns about " << name << ".1";
  }
}
