// build/vornax's command line: a FILE opens in the editor after the banner,
// a missing one is a new text of that name, and a command line VORNAX does
// not understand is refused with a usage line and exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

const auto kVornax = testsupport::buildDir() / "vornax";

TEST(VornaxCommandLine, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--foo"}, "unknown option '--foo'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-"}, "unknown option '-'"},
      {{"A.BAT", "B.BAT"}, "one FILE at most"},
      {{"A.BAT", "--help"}, "unknown option '--help'"},
      {{""}, "an empty FILE"},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    const testsupport::ProgramResult r = testsupport::runProgram(kVornax, c.args, dir.path());
    EXPECT_EQ(r.exitCode, 2) << c.said;
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_NE(r.err.find("vornax: " + c.said + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: vornax [FILE]"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(dir.list().empty()) << "nothing is written";
}

// The editor's first text row once the banner has gone and the editor is up
// on `name` (shown on the status line).
::testing::AssertionResult editorOn(PtyScreen& s, const std::string& name) {
  if (!s.waitForText("V O R N A X   v. I")) return ::testing::AssertionFailure() << "no banner\n" << s.screenText();
  s.send("x");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.rowText(2).find(":" + name) != std::string::npos; }))
    return ::testing::AssertionFailure() << "no editor on " << name << "\n" << s.screenText();
  return ::testing::AssertionSuccess();
}

TEST(VornaxCommandLine, OpensTheFileInTheEditor) {
  struct Case {
    std::vector<std::string> args;
    std::string file;     // the file on the disk, relative to the directory
    std::string shown;    // the name on the status line
    bool there;
  };
  const Case cases[] = {
      {{"hello.bat"}, "hello.bat", "hello.bat", true},
      {{"sub/Menu"}, "sub/Menu.bat", "Menu.bat", true},
      {{"--", "-dash.bat"}, "-dash.bat", "-dash.bat", true},
      {{"brandnew.bat"}, "brandnew.bat", "brandnew.bat", false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    if (c.there) dir.write(c.file, "echo first\r\n");
    PtyScreen s(kVornax, [&] {
      testsupport::PtyOptions o = testsupport::vornaxOptions(dir);
      o.args = c.args;
      return o;
    }());
    ASSERT_TRUE(editorOn(s, c.shown)) << c.file;
    EXPECT_EQ(s.text(1, 3, 10), c.there ? "echo first" : "          ") << c.file;
    s.send("REM x\r\x0bs");  // a line typed, ^K S
    const std::string expected = "REM x\r\n" + std::string(c.there ? "echo first\r\n" : "") + "\x1A";
    ASSERT_TRUE(s.waitUntil([&] { return dir.read(c.file) == expected; })) << c.file << "\n" << s.screenText();
    s.send("\x1b[21~\x1bq");  // F10, Alt-Q: saved, so no question
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.exitCode(), 0);
  }
}

}  // namespace
