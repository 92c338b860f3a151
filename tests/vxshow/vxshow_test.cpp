// VXSHOW as a program: parameters, usage texts, exit codes, and the screen
// stream it writes.
#include <gtest/gtest.h>

#include <string>

#include "console/ansi.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

using testsupport::runProgram;

namespace {

// Compared byte for byte with the program's output, so blank lines, indentation and the bare \n
// line ends all count.
const std::string kUsage =
    "\n"
    "VXSHOW  Version 1.0  -  shows a screen of a screen file\n"
    "\n"
    "usage : { at the Dos command line . . . }\n"
    "          - type \"VXSHOW\" with two parameters.\n"
    "            - \"%1\" this is the screen number.\n"
    "            - \"%2\" this is the file name from whence the screen originates.\n"
    "\n"
    "example : \"VXSHOW 3 MYSCRNS.PIC\"\n"
    "          - this will display the third screen from the file, MYSCRNS.PIC.\n";

// A screen whose every cell names its record: the character 'A' + record and
// attribute 10h + record.
std::string screen(int record) {
  std::string s;
  // 2000 cells of two bytes make one 4000-byte record; record 3, for example, is 'D' with
  // attribute 13h throughout.
  for (int i = 0; i < 2000; ++i) {
    s += char('A' + record);
    s += char(0x10 + record);
  }
  return s;
}

class Vxshow : public ::testing::Test {
 protected:
  // Four records, 0 to 3, make record 4 the first one past the end, which the read-error test
  // relies on.
  void SetUp() override {
    std::string file;
    for (int r = 0; r < 4; ++r) file += screen(r);
    dir.write("MYSCRNS.PIC", file);
  }
  testsupport::ProgramResult show(const std::vector<std::string>& args, const char* display = "color") {
    return runProgram(testsupport::buildDir() / "vxshow", args, dir.path(),
                      {{"DOS_DRIVE_C", dir.path().string()}, {"DOS_DISPLAY", display}});
  }
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(Vxshow, UsageTexts) {
  auto none = show({});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, kUsage);

  auto one = show({"3"});
  EXPECT_EQ(one.exitCode, 1);
  std::string withError = kUsage;
  // The error line belongs between the title and the usage block, so it is inserted just before
  // the first "usage".
  withError.insert(kUsage.find("usage"), "Error : 'Insuficient parameters.'\n\n");
  EXPECT_EQ(one.out, withError);

  auto three = show({"3", "MYSCRNS.PIC", "extra"});
  EXPECT_EQ(three.exitCode, 0);
  EXPECT_EQ(three.out, "");
}

TEST_F(Vxshow, ScreenNumbersPickRecords) {
  struct Case { const char* n; int record; };
  // Leading blanks are skipped, but text that is not wholly a number selects record 0: "3x" gives
  // 0, not 3.
  const Case cases[] = {{"0", 0}, {"3", 3}, {"  2", 2}, {"x", 0}, {"3x", 0}, {"1", 1}};
  for (const Case& c : cases) {
    // The file was written as MYSCRNS.PIC, so the lower-case name also checks that lookup ignores
    // case.
    auto r = show({c.n, "myscrns.pic"});
    EXPECT_EQ(r.exitCode, 0) << c.n;
    // The temporary from screen() lives until the full expression ends, so its data pointer stays
    // valid during the call.
    const std::string want = console::renderScreen(
        reinterpret_cast<const uint8_t*>(screen(c.record).data()), false);
    EXPECT_EQ(r.out, want) << c.n;
  }
}

TEST_F(Vxshow, ReadErrorsEndWithTheRuntimeError) {
  struct Case { std::vector<std::string> args; int code; };
  const Case cases[] = {
      {{"4", "MYSCRNS.PIC"}, 100},  // past the end of a four-record file
      {{"1", "MISSING.PIC"}, 2},
      {{"1", "NODIR\\X.PIC"}, 3},
  };
  for (const Case& c : cases) {
    auto r = show(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args[0] << " " << c.args[1];
    // On standard error: standard output is the screen or the ANSI file
    // being made, which stays empty.
    EXPECT_EQ(r.err.rfind("Runtime error " + std::to_string(c.code) + " at ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << "the display is not touched";
  }
}

TEST_F(Vxshow, MonochromeAdapterGetsTheMdaRendition) {
  // 00h, 88h and 80h show nothing, blinking or not.
  dir.write("MONO.SCR", std::string("A\x70" "B\x01" "C\x0F" "D\x00" "E\x88" "F\x80", 12) + std::string(3988, '\0'));
  // The record's explicit length of 12 keeps the zero attribute after D, and its split literals
  // stop hex escapes from absorbing the next letter.
  auto r = show({"0", "MONO.SCR"}, "mono");
  EXPECT_EQ(r.exitCode, 0);
  // The last four blanks are D, E, F and the first zero-filled cell.
  EXPECT_NE(r.out.find("\x1b[0;7mA\x1b[0;4mB\x1b[0;1mC\x1b[0m \x1b[0m \x1b[0m \x1b[0m "), std::string::npos)
      << r.out.substr(0, 80);
}

TEST(Ansi, ColoursAreCgaNumbers) {
  // The low four bits, 15, give bright colour 7, hence 97; background 1 is blue, which ANSI
  // numbers 4, hence 44.
  EXPECT_EQ(console::sgrForAttribute(0x1F, false), "0;97;44");  // bright white on blue
  EXPECT_EQ(console::sgrForAttribute(0x46, false), "0;33;41");  // brown on red
  // Bit 7 adds the final 5 for blinking and is kept out of the background, which stays 40.
  EXPECT_EQ(console::sgrForAttribute(0x8E, false), "0;93;40;5");
}
