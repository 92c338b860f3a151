// vxcmd /CHECK: compiler-style lines on standard output for the files given
// (as host names, from the working directory), exit status 1 when any error
// was found, 0 for warnings alone or none, 2 without a file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

std::filesystem::path vxcmd() { return testsupport::buildDir() / "vxcmd"; }

}  // namespace

TEST(VxcmdCheck, PrintsEachProblemAsCompilersDoAndExitsOneOnErrors) {
  testsupport::TempDir dir;
  dir.write("GOOD.BAT", "@ECHO OFF\r\nGOTO END\r\n:END\r\n");
  dir.write("WARN.BAT", "ECHO 100%\r\n");
  dir.write("BAD.BAT", "@ECHO OFF\r\nIF A==B\r\nGOTO NOWHERE\r\n");
  dir.write("sub/menu.bat", "DIR |\r\n");
  struct Run {
    std::vector<std::string> args;
    const char* out;
    int status;
  };
  const Run runs[] = {
      {{"/CHECK", "GOOD.BAT"}, "", 0},
      {{"/check", "WARN.BAT", "GOOD.BAT"}, "WARN.BAT:1:9: warning: Lone % is dropped (%% gives a %) [VX14]\n", 0},
      {{"/CHECK", "BAD.BAT", "sub/menu.bat"},
       "BAD.BAT:2:8: error: IF without a command [VX8]\n"
       "BAD.BAT:3:6: error: Label not found: NOWHERE [VX1]\n"
       "sub/menu.bat:1:5: error: Pipe into nothing [VX17]\n",
       1},
      {{"/CHECK", "bad.bat"},  // found as DOS finds it, named as given
       "bad.bat:2:8: error: IF without a command [VX8]\nbad.bat:3:6: error: Label not found: NOWHERE [VX1]\n", 1},
      {{"/CHECK", "NONE.BAT", "GOOD.BAT"}, "NONE.BAT: error: File not found\n", 1},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.args[1]);
    const testsupport::ProgramResult p = testsupport::runProgram(vxcmd(), r.args, dir.path());
    EXPECT_EQ(p.out, r.out);
    EXPECT_EQ(p.exitCode, r.status);
    EXPECT_EQ(p.err, "");
  }
  const testsupport::ProgramResult none = testsupport::runProgram(vxcmd(), {"/CHECK"}, dir.path());
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("Usage: vxcmd /CHECK FILE.BAT..."), std::string::npos) << none.err;
}
