// The graphics operations and their results, with the frames written as PNG
// files (DOS_GRAPHICS=png:FILE) and read back by pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "graphics/graph.h"
#include "graphics/text.h"
#include "tests/graphics/ink.h"
#include "tests/graphics/pngframe.h"
#include "tests/support/tempdir.h"

namespace {

using graphicstest::PngFrame;

// Each test runs as a process of its own (ctest), so the presentation that
// the first INITGRAPH chooses is the one set up here.
class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (dir_.path() / "frame.png").string();
    setenv("DOS_GRAPHICS", ("png:" + file_).c_str(), 1);
    // The line that shows a frame is read from an empty input, never from
    // the terminal that may have started the tests.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
  }
  void TearDown() override { unsetenv("DOS_GRAPHICS"); }

  // Shows the frame (reading an empty line from standard input) and reads it back.
  PngFrame shown() {
    std::string line;
    EXPECT_EQ(GRAPHREADLN(0, 470, 80, line), 0);
    PngFrame f;
    EXPECT_TRUE(graphicstest::readPng(file_, f));
    return f;
  }

  testsupport::TempDir dir_;
  std::string file_;
};

TEST_F(Graph, RegistrationAndInitialisationResults) {
  struct Case {
    const char* name;
    bool font;
    int result;
  } cases[] = {{"CGA", false, CGA},           {"EGA/VGA", false, EGAVGA}, {"Herc", false, HERCMONO},
               {"AT&T", false, ATT400},       {"PC 3270", false, PC3270}, {"VGA", false, GRINVALIDDRIVER},
               {"Triplex", true, TRIPLEXFONT}, {"Small", true, SMALLFONT}, {"SansSerif", true, SANSSERIFFONT},
               {"Gothic", true, GOTHICFONT},  {"Roman", true, GRINVALIDFONT}};
  int driver = DETECT, mode = 0;
  // Nothing drawn works before graphics is on, and no driver is known yet.
  OUTTEXTXY(10, 10, "x");
  EXPECT_EQ(GRAPHRESULT(), GRNOINITGRAPH);
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, GRFILENOTFOUND);
  EXPECT_EQ(GRAPHRESULT(), GRFILENOTFOUND);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.font ? REGISTERFONT(c.name) : REGISTERDRIVER(c.name), c.result);
    EXPECT_EQ(GRAPHRESULT(), c.result < 0 ? c.result : GROK);
    EXPECT_EQ(GRAPHRESULT(), GROK);  // reading the result set it back
  }
  driver = DETECT;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, EGAVGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(GRAPHRESULT(), GROK);
  EXPECT_EQ(GRAPHPRESENTATION(), "png");
  EXPECT_EQ(GETMAXX(), 639);
  EXPECT_EQ(GETMAXY(), 479);
  driver = CGA;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, GRNOTDETECTED);
  driver = EGAVGA;
  mode = 0;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, GRINVALIDMODE);
  GRAPHRESULT();
  SETTEXTSTYLE(9, HORIZDIR, 4);
  EXPECT_EQ(GRAPHRESULT(), GRINVALIDFONTNUM);
  CLOSEGRAPH();
}

TEST_F(Graph, FontThatWasNotRegisteredFallsBackToTheDefault) {
  REGISTERDRIVER("EGA/VGA");
  int driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  ASSERT_EQ(GRAPHRESULT(), GROK);
  SETTEXTSTYLE(GOTHICFONT, HORIZDIR, 1);
  EXPECT_EQ(GRAPHRESULT(), GRFONTNOTFOUND);
  OUTTEXTXY(100, 100, "A");  // in the 8x8 font: the top row ".###." is lit at 102..104
  const PngFrame f = shown();
  CLOSEGRAPH();
  for (int x = 98; x < 110; ++x) EXPECT_EQ(f.lit(x, 100), x >= 102 && x <= 104) << x;
}

TEST_F(Graph, RectangleAndTextInTheFrame) {
  REGISTERDRIVER("EGA/VGA");
  REGISTERFONT("Triplex");
  int driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  RECTANGLE(1, 1, GETMAXX(), GETMAXY());
  SETTEXTJUSTIFY(CENTERTEXT, TOPTEXT);
  SETTEXTSTYLE(TRIPLEXFONT, HORIZDIR, 4);
  OUTTEXTXY(340, 10, "TITLE");
  const PngFrame f = shown();
  CLOSEGRAPH();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  for (int i = 1; i < 480; ++i) {
    EXPECT_TRUE(f.lit(1, i) && f.lit(639, i)) << i;
    EXPECT_TRUE(f.lit(i, 1) && f.lit(i, 479)) << i;
  }
  EXPECT_FALSE(f.lit(0, 0));
  EXPECT_EQ(f.at(1, 1), 0xFFFFFFu);  // drawn in white
  const auto ink = graphicstest::inkIn([&](int x, int y) { return f.lit(x, y); }, 2, 2, 638, 100);
  EXPECT_NEAR(ink.centreX(), 340, 2.0);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.height(), 22);  // capitals of 21 font units at the design size
}

// The lit pixels of the 8x8 font's picture of C.
size_t glyphPixels(char c) {
  auto frame = std::make_unique<graphics::FrameBuffer>();
  graphics::DRAWTEXT(*frame, graphics::TextStyle{}, 100, 100, std::string(1, c));
  return size_t(std::count_if(frame->pixels.begin(), frame->pixels.end(), [](uint8_t p) { return p != 0; }));
}

size_t litPixels(const PngFrame& f, int y1, int y2) {
  size_t n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = 0; x < f.width; ++x) n += f.lit(x, y) ? 1 : 0;
  }
  return n;
}

TEST_F(Graph, ALongAnswerIsEchoedInsideTheFrame) {
  // 80 characters of the 8x8 font and the cursor mark are wider than the
  // frame: centred on x = 320 they go on in a second line, and no pixel of
  // them reaches the frame's border columns.
  REGISTERDRIVER("EGA/VGA");
  int driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  SETTEXTJUSTIFY(CENTERTEXT, TOPTEXT);
  SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
  struct Case {
    std::string typed;
    int lines;
  } cases[] = {{std::string(80, 'M'), 2}, {"3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dir_.write("answer.txt", c.typed + "\n");
    ASSERT_NE(std::freopen((dir_.path() / "answer.txt").c_str(), "r", stdin), nullptr);
    std::string line;
    ASSERT_EQ(GRAPHREADLN(320, 340, 80, line), 0);
    EXPECT_EQ(line, c.typed);
    PngFrame f;
    ASSERT_TRUE(graphicstest::readPng(file_, f));
    const auto lit = [&](int x, int y) { return f.lit(x, y); };
    const auto echo = graphicstest::inkIn(lit, 0, 330, 639, 479);
    EXPECT_GE(echo.left, 3);
    EXPECT_LE(echo.right, 636);
    EXPECT_EQ(echo.top, 340);
    EXPECT_EQ(graphicstest::inkIn(lit, 0, 350, 639, 479).any(), c.lines == 2);
    // Every character is there, whole: as many lit pixels as the text and
    // the mark drawn one by one.
    size_t whole = 0;
    for (const char ch : c.typed + "_") whole += glyphPixels(ch);
    EXPECT_EQ(litPixels(f, 330, 479), whole);
  }
  CLOSEGRAPH();
}

TEST_F(Graph, MessagesOfTheResults) {
  EXPECT_EQ(GRAPHERRORMSG(GROK), "No error");
  EXPECT_EQ(GRAPHERRORMSG(GRNOTDETECTED), "Graphics hardware not detected");
  EXPECT_EQ(GRAPHERRORMSG(GRFILENOTFOUND), "Device driver not linked in");
  EXPECT_EQ(GRAPHERRORMSG(-99), "Graphics error (-99)");
}

TEST_F(Graph, APngFrameReplacesTheFileInOneStepThroughALink) {
  // FILE is a link to a read-only file elsewhere: the frame goes to the
  // target, which keeps its mode, and the link stays a link.
  const auto target = dir_.write("shots/menu.png", "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::filesystem::create_symlink(target, file_);
  REGISTERDRIVER("EGA/VGA");
  int driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  RECTANGLE(10, 10, 20, 20);
  const PngFrame f = shown();
  CLOSEGRAPH();
  EXPECT_TRUE(f.lit(10, 15));
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);  // no temporary left
}

}  // namespace
