// VXMENU with its answers from a file and each frame written as a PNG: the
// layout by pixels, the sizes from the text height, the answers that run
// CUSTMENU.BAT, and the ways it ends.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/graphics/ink.h"
#include "tests/graphics/pngframe.h"
#include "tests/vxmenu/menufixture.h"

namespace {

using graphicstest::Ink;
using graphicstest::PngFrame;
using vxmenutest::Rows;

struct Ended {
  int exitCode = -1;
  std::string out;
};

class VxMenuPng : public ::testing::Test {
 protected:
  // Runs VXMENU in the directory with INPUT as its standard input (from
  // the file STDIN names, input.txt unless given).
  Ended run(const std::string& input, const std::string& graphics = "png:frame.png",
            const std::string& stdinFile = "input.txt") {
    dir_.write("input.txt", input);
    const std::string command = "cd '" + dir_.path().string() + "' && env -u COMSPEC DOS_GRAPHICS='" + graphics +
                                "' '" + (testsupport::buildDir() / "vxmenu").string() + "' < '" + stdinFile +
                                "' > output.txt 2>&1";
    const int status = std::system(command.c_str());
    Ended e;
    e.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = dir_.read("output.txt");
    return e;
  }

  PngFrame frame() {
    PngFrame f;
    EXPECT_TRUE(graphicstest::readPng((dir_.path() / "frame.png").string(), f));
    return f;
  }

  static Ink ink(const PngFrame& f, int x1, int y1, int x2, int y2) {
    return graphicstest::inkIn([&](int x, int y) { return f.lit(x, y); }, x1, y1, x2, y2);
  }

  testsupport::TempDir dir_;
};

TEST_F(VxMenuPng, FourteenRowsAtTheirPlaces) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  ASSERT_EQ(run("\n").exitCode, 0);
  const PngFrame f = frame();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  // The frame's rectangle from (1, 1) to (639, 479).
  for (int i = 1; i < 480; ++i) EXPECT_TRUE(f.lit(1, i) && f.lit(639, i)) << i;
  for (int i = 1; i < 640; ++i) EXPECT_TRUE(f.lit(i, 1) && f.lit(i, 479)) << i;
  EXPECT_FALSE(f.lit(0, 0));
  // The title centred on x = 340 from y = 10 down.
  const Ink title = ink(f, 2, 2, 638, 85);
  EXPECT_NEAR(title.centreX(), 340, 2.0);
  EXPECT_EQ(title.top, 10);
  // The prompt centred on x = 150 from y = 90.
  const Ink prompt = ink(f, 2, 85, 290, 290);
  EXPECT_NEAR(prompt.centreX(), 150, 3.0);
  EXPECT_EQ(prompt.top, 90);
  // Row r's item text from x = 326 at y = 93 + 13 (r - 1): the last at 262,
  // and nothing below it down to the bottom line.
  for (int r = 1; r <= 14; ++r) {
    SCOPED_TRACE(r);
    const int y = 93 + 13 * (r - 1);
    const Ink item = ink(f, 320, y - 2, 638, y + 10);
    EXPECT_EQ(item.top, y);
    EXPECT_GE(item.left, 326);
    EXPECT_LE(item.left, 330);
    // The key from x = 295 (a digit is 7.5 pixels wide here), and for a
    // one-digit key " - " from x = 303: its dash centred on 303 plus half
    // the width of the three characters.
    const Ink key = ink(f, 285, y - 2, 302, y + 10);
    EXPECT_GE(key.left, 295);
    EXPECT_LE(key.left, 299);
    if (r <= 9) {
      EXPECT_NEAR(key.centreX(), 295 + 7.5 / 2, 1.5);
      const Ink dash = ink(f, 303, y - 2, 325, y + 10);
      EXPECT_NEAR(dash.centreX(), 303 + 22 / 2.0, 1.5);
      EXPECT_EQ(dash.height(), 1);
    }
  }
  EXPECT_FALSE(ink(f, 290, 275, 638, 295).any());
  // The bottom line centred on x = 346 from y = 300.
  const Ink bottom = ink(f, 2, 296, 638, 335);
  EXPECT_EQ(bottom.top, 300);
  EXPECT_NEAR(bottom.centreX(), 346, 3.0);
}

TEST_F(VxMenuPng, RowOneKeyEmptyShowsTitlePromptAndBottomLineOnly) {
  Rows rows = vxmenutest::fourteenRows();
  rows[0].first.clear();  // the item text of row 1 stays: the menu ends before it
  vxmenutest::writeMenu(dir_, "MAIN MENU", rows, 2);
  ASSERT_EQ(run("\n").exitCode, 0);
  const PngFrame f = frame();
  EXPECT_TRUE(ink(f, 2, 2, 638, 85).any());
  EXPECT_TRUE(ink(f, 2, 85, 290, 290).any());
  EXPECT_FALSE(ink(f, 291, 86, 638, 295).any());
  EXPECT_TRUE(ink(f, 2, 296, 638, 335).any());
}

TEST_F(VxMenuPng, TextHeightSetsTheFourSizes) {
  // Sizes h + 2, h + 4, h + 3 and h: 4, 6, 5 and 2 for h = 2, and 3, 5, 4
  // and 1 for h = 1. The ink of title, prompt, row and bottom line grows
  // with its size (widths are the finer measure; the title's capitals also
  // by height).
  const Rows rows = {{"1", "HIH"}};
  struct Measure {
    std::array<int, 4> widths;
    int titleHeight;
  };
  auto measure = [&](int16_t h) {
    vxmenutest::writeMenu(dir_, "HIH", rows, h);
    EXPECT_EQ(run("\n").exitCode, 0);
    const PngFrame f = frame();
    const Ink title = ink(f, 2, 2, 638, 85);
    return Measure{{title.width(), ink(f, 2, 85, 289, 290).width(), ink(f, 326, 85, 638, 290).width(),
                    ink(f, 2, 296, 638, 336).width()},
                   title.height()};
  };
  const Measure two = measure(2), one = measure(1);
  const double ratio[4] = {4.0 / 3, 6.0 / 5, 5.0 / 4, 2.0 / 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(double(two.widths[size_t(i)]) / one.widths[size_t(i)], ratio[i], 0.04);
  }
  EXPECT_NEAR(double(two.titleHeight) / one.titleHeight, 4.0 / 3, 0.06);
  EXPECT_EQ(two.titleHeight, 22);  // Triplex at size 4, its design size: capitals of 21 font units
}

TEST_F(VxMenuPng, AnswersRunCustMenuUntilAnEmptyOne) {
  struct Case {
    std::string input;
    bool runs;
    std::string parameter;
  } cases[] = {
      {"3\n\n", true, "3"},
      {"\n", false, ""},
      {std::string(100, 'A') + "\n\n", true, std::string(80, 'A')},  // cut to 80
      {"12\b\b7\n", true, "7"},  // Backspace takes typed characters back; the end of input ends too
  };
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::remove((dir_.path() / "ANSWER.TXT").c_str());
    EXPECT_EQ(run(c.input).exitCode, 0);
    EXPECT_EQ(dir_.exists("ANSWER.TXT"), c.runs);
    if (c.runs) {
      EXPECT_EQ(dir_.read("ANSWER.TXT"), c.parameter + "\r\n");
    }
  }
}

TEST_F(VxMenuPng, EndingsAndTheirExitCodes) {
  struct Case {
    const char* dta;  // null: no file
    const char* graphics;
    std::string message;
    int exitCode;
  } cases[] = {
      {nullptr, "png:frame.png", "Runtime error 2 at ", 2},
      {"short", "png:frame.png", "Runtime error 100 at ", 100},
      {"", "", "Graphics init error: Graphics hardware not detected\n", 1},  // no terminal, no PNG
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::remove((dir_.path() / "VxMenu.dta").c_str());
    if (c.dta && *c.dta) {
      dir_.write("VxMenu.dta", c.dta);
    } else if (c.dta) {
      vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
    }
    const Ended e = run("3\n\n", c.graphics);
    EXPECT_EQ(e.exitCode, c.exitCode);
    EXPECT_EQ(e.out.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(dir_.exists("frame.png"));  // nothing was drawn
  }
}

// A frame that cannot be written (its directory is missing) is said on
// standard error and ends VXMENU with status 1, before any answer runs.
TEST_F(VxMenuPng, AFrameThatCannotBeWrittenEndsWithOne) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  const Ended e = run("3\n\n", "png:missing/frame.png");
  EXPECT_EQ(e.exitCode, 1);
  EXPECT_EQ(e.out.rfind("Cannot write the frame to missing/frame.png: ", 0), 0u) << e.out;
  EXPECT_FALSE(dir_.exists("ANSWER.TXT"));
}

TEST_F(VxMenuPng, AnAnswerThatCannotBeReadIsARuntimeError) {
  // Standard input is a directory: reading it fails, which is neither an
  // answer nor the end of the input. The menu was shown; nothing is run.
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  dir_.write("input/keep", "");
  const Ended e = run("", "png:frame.png", "input");
  EXPECT_EQ(e.exitCode, 100);
  EXPECT_EQ(e.out.substr(0, 21), "Runtime error 100 at ");
  EXPECT_TRUE(dir_.exists("frame.png"));
  EXPECT_FALSE(dir_.exists("ANSWER.TXT"));
}

}  // namespace
