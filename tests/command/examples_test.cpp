// The example batch files of examples/ run in the built-in interpreter as the
// README's tour says: CUSTMENU.BAT reaches each menu key's label.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/command/fixture.h"

namespace {

std::string example(const char* name) {
  std::ifstream in(testsupport::sourceDir() / "examples" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(Interpreter, TheExampleMenuBatchFileReachesEveryKeysLabel) {
  put("CUSTMENU.BAT", example("CUSTMENU.BAT"));
  put("HELLO.BAT", example("HELLO.BAT"));
  ASSERT_FALSE(example("CUSTMENU.BAT").empty());

  const std::string three = run("CUSTMENU 3", "x");
  EXPECT_NE(three.find("VXSHOW 1 DEMO.SCR"), std::string::npos) << three;  // HELLO.BAT typed
  const std::string four = run("CUSTMENU 4", "x");
  EXPECT_NE(four.find("DOS Version"), std::string::npos) << four;
  EXPECT_EQ(four.find("Label not found"), std::string::npos);
  EXPECT_EQ(run("CUSTMENU", ""), "");
  EXPECT_EQ(run("CUSTMENU 7", ""), "Label not found\r\n");
}
