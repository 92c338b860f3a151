// VXMENU on a terminal (a pseudo-terminal read through libvterm): the text
// rendition where no pixel protocol answers, and the sixel, kitty and iTerm2
// images when DOS_GRAPHICS asks for them; the sixel image decoded back.
#include <csignal>
#include <map>

#include "tests/graphics/ink.h"
#include "tests/support/pty_screen.h"
#include "tests/vxmenu/menufixture.h"

namespace {

using testsupport::PtyOptions;
using testsupport::PtyScreen;

// A sixel image decoded into the brightness of its pixels (the sum of the
// colour's red, green and blue in percent): a colour brighter than half
// counts as lit, one of 97% or more in each as white.
struct Sixel {
  int width = 0, height = 0;
  std::vector<int> pixels;
  bool lit(int x, int y) const { return x < width && y < height && pixels[size_t(y * width + x)] > 150; }
  bool white(int x, int y) const { return x < width && y < height && pixels[size_t(y * width + x)] >= 291; }
};

bool decodeSixel(std::string_view data, Sixel& image) {
  const size_t start = data.find("\x1bP");
  if (start == std::string_view::npos) return false;
  const size_t q = data.find('q', start);
  const size_t end = data.find("\x1b\\", q);
  if (q == std::string_view::npos || end == std::string_view::npos) return false;
  std::string_view s = data.substr(q + 1, end - q - 1);
  std::map<int, int> bright;
  int colour = 0, x = 0, y = 0;
  size_t i = 0;
  auto number = [&] {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  auto numbers = [&] {
    std::vector<int> v{number()};
    while (i < s.size() && s[i] == ';') {
      ++i;
      v.push_back(number());
    }
    return v;
  };
  while (i < s.size()) {
    const char c = s[i++];
    int repeat = 1;
    char sixel = c;
    if (c == '"') {
      const auto v = numbers();
      if (v.size() < 4) return false;
      image.width = v[2];
      image.height = v[3];
      image.pixels.assign(size_t(image.width * image.height), 0);
      continue;
    }
    if (c == '#') {
      const auto v = numbers();
      colour = v[0];
      if (v.size() >= 5) bright[colour] = v[2] + v[3] + v[4];  // RGB in percent
      continue;
    }
    if (c == '$') {
      x = 0;
      continue;
    }
    if (c == '-') {
      x = 0;
      y += 6;
      continue;
    }
    if (c == '!') {
      repeat = number();
      if (i >= s.size()) return false;
      sixel = s[i++];
    }
    if (sixel < '?' || sixel > '~') continue;
    const int bits = sixel - '?';
    for (int k = 0; k < repeat; ++k, ++x) {
      for (int b = 0; b < 6; ++b) {
        if ((bits & (1 << b)) && x < image.width && y + b < image.height) {
          image.pixels[size_t((y + b) * image.width + x)] = bright[colour];
        }
      }
    }
  }
  return image.width > 0;
}

class VxMenuTerminal : public ::testing::Test {
 protected:
  // The program runs in the temporary directory, where writeMenu puts the menu data and
  // CUSTMENU.BAT leaves ANSWER.TXT.
  PtyOptions options(const std::string& graphics) {
    PtyOptions o;
    o.cwd = dir_.path();
    o.env["DOS_GRAPHICS"] = graphics;
    o.env["COMSPEC"] = "";
    return o;
  }
  testsupport::TempDir dir_;
};

TEST_F(VxMenuTerminal, TextRenditionWhereNoPixelProtocolAnswers) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  PtyScreen s(testsupport::buildDir() / "vxmenu", options(""));  // libvterm answers, without sixel or kitty
  ASSERT_TRUE(s.waitForText("Hit Return for Ms-Dos."));
  EXPECT_EQ(s.text(1, 1, 1), "┌");
  EXPECT_EQ(s.text(80, 25, 1), "┘");
  // Nine characters from column 39 have their middle on column 43. At 8 pixels to a column that
  // one covers x = 336 to 343, where 340 lies.
  EXPECT_EQ(s.text(39, 2, 9), "MAIN MENU");  // centred on column 43, as on x = 340
  EXPECT_NE(s.rowText(6).find("Please make a choice . . ."), std::string::npos);
  EXPECT_NE(s.rowText(7).find("1 - ITEM A"), std::string::npos);
  EXPECT_NE(s.rowText(20).find("14 - ITEM N"), std::string::npos);
  EXPECT_NE(s.rowText(21).find("Make your choice and hit return.   Hit Return for Ms-Dos."), std::string::npos);
  // In the drawing colour, white.
  const testsupport::Cell title = s.cell(39, 2);
  // White can be reported as palette entry 15 or as a plain RGB value, depending on how the
  // program set it.
  EXPECT_TRUE(title.fg.indexed ? title.fg.index == 15 : title.fg.rgb == 0xFFFFFFu);
  s.send("3");
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(22).find('3') != std::string::npos; }));  // echoed under the bottom line
  s.send("\r");
  // CUSTMENU.BAT creates the file, then writes it: the wait is for its whole line.
  ASSERT_TRUE(s.waitUntil([&] { return dir_.read("ANSWER.TXT") == "3\r\n"; })) << dir_.read("ANSWER.TXT");
  // The menu is back once the echoed 3 is gone and the title shows again. The next Return must
  // wait for that, as it is meant as the empty answer that ends the program.
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(22).find('3') == std::string::npos && s.screenText().find("MAIN MENU") != std::string::npos; }));
  s.send("\r");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
}

TEST_F(VxMenuTerminal, AClickOnARowOfTheTextRenditionAnswersWithItsKey) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  PtyScreen s(testsupport::buildDir() / "vxmenu", options(""));
  ASSERT_TRUE(s.waitForText("Hit Return for Ms-Dos."));
  EXPECT_NE(s.output().find("\x1b[?1006h"), std::string::npos);
  // Row 9 holds "3 - ITEM C"; a click beside the rows (on the title's row
  // that has no key) answers nothing.
  ASSERT_NE(s.rowText(9).find("3 - ITEM C"), std::string::npos) << s.screenText();
  s.send("\x1b[<0;10;2M\x1b[<0;10;2m\x1b[<0;60;9M\x1b[<0;60;9m");
  ASSERT_TRUE(s.waitUntil([&] { return dir_.read("ANSWER.TXT") == "3\r\n"; })) << s.screenText();
  ASSERT_TRUE(s.waitUntil([&] { return s.screenText().find("MAIN MENU") != std::string::npos; }));
  s.send("\r");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(testsupport::notGivenBack(s), "");
}

// The line being typed in the text rendition: a long one wraps inside the
// frame's borders; Ctrl-U and Esc wipe it; the screen is clear when
// CUSTMENU.BAT runs; Ctrl-C gives the line up and ends VXMENU as an empty
// answer does.
TEST_F(VxMenuTerminal, TheAnswerLineInTheTextRendition) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  dir_.write("CUSTMENU.BAT", "@ECHO %1> ANSWER.TXT\r\nPAUSE\r\n");
  PtyScreen s(testsupport::buildDir() / "vxmenu", options(""));
  ASSERT_TRUE(s.waitForText("Hit Return for Ms-Dos."));
  s.send(std::string(80, 'x'));  // the longest answer, centred under the bottom line
  ASSERT_TRUE(s.waitUntil([&] { return s.text(2, 23, 3) == "xx "; })) << s.screenText();
  EXPECT_EQ(s.text(2, 22, 78), std::string(78, 'x'));
  EXPECT_EQ(s.text(1, 22, 1), "│");
  EXPECT_EQ(s.text(80, 22, 1), "│");
  EXPECT_EQ(s.text(1, 23, 1), "│");
  s.send("\x15");  // Ctrl-U
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(22).find('x') == std::string::npos; })) << s.screenText();
  EXPECT_EQ(s.rowText(23).find('x'), std::string::npos);
  s.send("ab");
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(22).find("ab") != std::string::npos; })) << s.screenText();
  s.send("\x1b");  // Esc
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(22).find("ab") == std::string::npos && s.cursorCol() == 41; }))
      << s.screenText();
  s.send("7\r");
  ASSERT_TRUE(s.waitForText("Press any key")) << s.screenText();
  EXPECT_EQ(s.screenText().find("MAIN MENU"), std::string::npos) << "the menu stays under the batch file";
  EXPECT_EQ(dir_.read("ANSWER.TXT"), "7\r\n");
  s.send(" ");
  ASSERT_TRUE(s.waitForText("Hit Return for Ms-Dos."));
  s.send("12\x03");  // Ctrl-C
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(dir_.read("ANSWER.TXT"), "7\r\n");
}

TEST_F(VxMenuTerminal, PixelProtocolsShowTheFrameAsOneImage) {
  struct Case {
    const char* graphics;
    std::string begin, end;  // the image's first and last bytes
  } cases[] = {{"sixel", "\x1bP", "\x1b\\"}, {"kitty", "\x1b_Ga=T", "\x1b_Gm=0\x1b\\"}, {"iterm", "\x1b]1337;File=", "\a"}};
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics);
    PtyScreen s(testsupport::buildDir() / "vxmenu", options(c.graphics));
    // True only when the end marker has arrived behind the beginning; decoding any sooner could
    // meet half an image.
    auto image = [&] {
      const size_t b = s.output().find(c.begin);
      return b != std::string::npos && s.output().find(c.end, b + c.begin.size()) != std::string::npos;
    };
    ASSERT_TRUE(s.waitUntil(image));
    const std::string out = s.output();
    if (std::string_view(c.graphics) == "kitty") {
      EXPECT_NE(out.find("s=640,v=480"), std::string::npos);
    }
    if (std::string_view(c.graphics) == "sixel") {
      // No cell size is reported here, so the image is the frame pixel for pixel.
      Sixel image;
      ASSERT_TRUE(decodeSixel(out, image));
      EXPECT_EQ(image.width, 640);
      EXPECT_EQ(image.height, 480);
      for (int i = 1; i < 480; ++i) EXPECT_TRUE(image.lit(1, i) && image.lit(639, i)) << i;
      const auto title = graphicstest::inkIn([&](int x, int y) { return image.lit(x, y); }, 2, 2, 638, 85);
      EXPECT_NEAR(title.centreX(), 340, 2.0);
      EXPECT_EQ(title.top, 10);
      // The fourteenth item starts at y = 93 + 13 * 13 = 262.
      const auto last = graphicstest::inkIn([&](int x, int y) { return image.lit(x, y); }, 320, 258, 638, 272);
      EXPECT_EQ(last.top, 262);
    }
    s.send("\r");
    ASSERT_TRUE(s.waitForExit());
    EXPECT_EQ(s.exitCode(), 0);
    // The normal screen, line input and echo must all be back once the program has ended.
    EXPECT_FALSE(s.altScreen());
    EXPECT_TRUE(s.ttyModes().canonical && s.ttyModes().echo);
  }
}

// In windows that tell their pixels (8x16 cells at 80x24 and 80x25, 10x20
// cells at 200x60) the image fits above the last text row, so the cursor
// under it scrolls nothing away, and the frame's one-pixel edges stay white
// lines however the image is scaled.
TEST_F(VxMenuTerminal, TheSixelImageFitsAboveTheLastRowWithItsEdgesWhite) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  struct Case {
    int cols, rows, cellWidth, cellHeight;
  } cases[] = {{80, 24, 8, 16}, {80, 25, 8, 16}, {200, 60, 10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    PtyOptions o = options("sixel");
    o.cols = c.cols;
    o.rows = c.rows;
    o.pixelWidth = c.cols * c.cellWidth;
    o.pixelHeight = c.rows * c.cellHeight;
    PtyScreen s(testsupport::buildDir() / "vxmenu", o);
    ASSERT_TRUE(s.waitUntil([&] {
      const size_t b = s.output().find("\x1bP");
      return b != std::string::npos && s.output().find("\x1b\\", b) != std::string::npos;
    }));
    Sixel image;
    ASSERT_TRUE(decodeSixel(s.output(), image));
    EXPECT_LE(image.height, (c.rows - 1) * c.cellHeight);
    // Whole sixel bands of six pixel rows: up to two cell rows less.
    EXPECT_GE(image.height, (c.rows - 4) * c.cellHeight);
    // The frame's rectangle: its first and last lit column and row, each
    // white along its whole length.
    int left = 0, right = image.width - 1, top = 0, bottom = image.height - 1;
    while (left < image.width && !image.lit(left, image.height / 2)) ++left;
    while (right > 0 && !image.lit(right, image.height / 2)) --right;
    while (top < image.height && !image.lit(image.width / 2, top)) ++top;
    while (bottom > 0 && !image.lit(image.width / 2, bottom)) --bottom;
    EXPECT_LE(left, 3);
    EXPECT_LE(top, 3);
    EXPECT_GE(right, image.width - 4);
    EXPECT_GE(bottom, image.height - 4);
    int grey = 0;
    for (int y = top; y <= bottom; ++y) grey += !image.white(left, y) + !image.white(right, y);
    for (int x = left; x <= right; ++x) grey += !image.white(x, top) + !image.white(x, bottom);
    EXPECT_EQ(grey, 0) << "edge pixels not white in a " << image.width << "x" << image.height << " image";
    s.send("\r");
    ASSERT_TRUE(s.waitForExit());
  }
}

TEST_F(VxMenuTerminal, EndedFromOutsideTheTerminalIsPutBack) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  for (const char* graphics : {"sixel", "text"}) {
    SCOPED_TRACE(graphics);
    PtyScreen s(testsupport::buildDir() / "vxmenu", options(graphics));
    // Either sign will do: the text rendition writes the words, while the sixel one draws them and
    // only its ESC P can be found in the output.
    ASSERT_TRUE(s.waitUntil([&] { return s.output().find("Hit Return") != std::string::npos || s.output().find("\x1bP") != std::string::npos; }));
    // The signal is sent only after line input has been switched off; otherwise finding it on at
    // the end would prove nothing.
    ASSERT_TRUE(s.waitUntil([&] { return !s.ttyModes().canonical; }));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.waitForExit());
    // The process must die of the signal itself, after restoring the terminal, and not turn it
    // into an ordinary exit.
    EXPECT_EQ(s.termSignal(), SIGTERM);
    EXPECT_FALSE(s.altScreen());
    EXPECT_TRUE(s.ttyModes().canonical && s.ttyModes().echo);
  }
}

// The image goes out once; a typed key sends only the band of cell rows its
// echo changed, placed over the image (kitty: as an image of its own that
// the next key replaces).
TEST_F(VxMenuTerminal, AKeySendsOnlyTheAnswersBand) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  for (const char* graphics : {"sixel", "kitty"}) {
    SCOPED_TRACE(graphics);
    PtyScreen s(testsupport::buildDir() / "vxmenu", options(graphics));
    const std::string end = std::string_view(graphics) == "sixel" ? "\x1b\\" : "m=0\x1b\\";
    ASSERT_TRUE(s.waitUntil([&] { return s.output().find(end) != std::string::npos; }));
    const size_t whole = s.bytesWritten();
    s.send("3");
    ASSERT_TRUE(s.waitUntil([&] { return s.output().find(end, whole) != std::string::npos; }));
    const std::string key = s.output().substr(whole);
    EXPECT_LT(key.size() * 8, whole) << key.size() << " bytes for a key, " << whole << " for the image";
    if (std::string_view(graphics) == "sixel") {
      Sixel band;
      ASSERT_TRUE(decodeSixel(key, band));
      EXPECT_EQ(band.width, 640);
      EXPECT_EQ(band.height, 3 * 16);  // whole cells, whole sixel bands
      // The band's place: the cell row of the answer under the bottom line.
      EXPECT_EQ(key.rfind("\x1b[22;1H", 0), 0u) << testing::PrintToString(key.substr(0, 40));
    } else {
      EXPECT_NE(key.find("\x1b_Ga=d,d=I,i=7001,q=2\x1b\\"), std::string::npos);
      EXPECT_NE(key.find("\x1b_Gi=7001,q=2,"), std::string::npos);
    }
    s.send("\x03");
    ASSERT_TRUE(s.waitForExit());
  }
}

// Stopped from outside (kill -TSTP) the terminal is given back as the shell
// left it; continued, the image is taken and shown again, as the editor does.
TEST_F(VxMenuTerminal, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  PtyScreen s(testsupport::buildDir() / "vxmenu", options("sixel"));
  auto images = [&] {
    size_t n = 0;
    for (size_t at = s.output().find("\x1bP"); at != std::string::npos; at = s.output().find("\x1bP", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(s.waitUntil([&] { return images() == 1 && s.output().rfind("\x1b\\") > s.output().rfind("\x1bP"); }));
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitForStop());
  EXPECT_EQ(testsupport::notGivenBack(s), "");
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return images() == 2; }));
  EXPECT_TRUE(s.altScreen());
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_FALSE(s.ttyModes().canonical);
  s.send("12\x03");  // Ctrl-C gives the answer up: the end, as an empty one
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_FALSE(dir_.exists("ANSWER.TXT"));
  EXPECT_EQ(testsupport::notGivenBack(s), "");
}

TEST_F(VxMenuTerminal, AResizeShowsTheImageAgain) {
  vxmenutest::writeMenu(dir_, "MAIN MENU", vxmenutest::fourteenRows(), 2);
  PtyScreen s(testsupport::buildDir() / "vxmenu", options("sixel"));
  // Counts the images begun in the whole output so far, leaving out a last one whose end has not
  // arrived. The search resumes one character on, so each beginning is met once.
  auto images = [&] {
    size_t n = 0;
    for (size_t at = s.output().find("\x1bP"); at != std::string::npos; at = s.output().find("\x1bP", at + 1)) {
      if (s.output().find("\x1b\\", at) != std::string::npos) ++n;
    }
    return n;
  };
  // The first image has to be complete before the resize, or the program might draw just once,
  // already at the new size, and the count would never reach 2.
  ASSERT_TRUE(s.waitUntil([&] { return images() == 1; }));
  s.resize(100, 30);
  ASSERT_TRUE(s.waitUntil([&] { return images() == 2; }));
  s.send("\r");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace
