// The Customize Colors screen: its layout, the stepping of colour numbers,
// every mock-up cell by cell, leaving it, the bar and previews in the new
// colours, and a colour kept through Save set up and a new start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/vxscrn.h"
#include "shell/menubar.h"
#include "shell/vxcolors.h"
#include "tests/shell/vxfixture.h"
#include "toolkit/vxutil.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

class Colors : public vxtest::Scenario {
 protected:
  // Runs the colour screen by itself over an empty desktop in slot 10.
  std::string SCREENRUN(const std::string& KEYS) {
    NORMAL();
    SAVESCREEN(10);
    hl::keys(KEYS);
    return hl::run([] { CHANGECOLORS(); }).failure;
  }
  // Runs the whole program ("x" ends the banner).
  std::string RUN(const std::string& KEYS) {
    hl::keys(KEYS);
    return hl::run([] { VORNAXMAIN(); }).failure;
  }
  // Gives every entry colours of its own: foreground n, background n mod 8
  // (entries 8-15 on backgrounds 0-7), so that each cell tells its entry.
  void DISTINCTCOLOURS() {
    for (int16_t n = 1; n <= 15; ++n) COLORARRAY[size_t(n)] = {n, int16_t((n + 3) % 8)};
  }
};

// Keys that choose entry N in the list starting on line 1 and open it.
std::string CHOOSE(int N) {
  std::string keys;
  for (int i = 1; i < N; ++i) keys += "<Down>";
  return keys + "<Enter>";
}

struct CELLS {
  int col, row;
  const char* text;
  int entry;  // 0: the colour screen's own light grey on black
};

struct MOCKUP {
  std::vector<int> entries;
  std::vector<CELLS> cells;
};

const std::vector<MOCKUP>& MOCKUPS() {
  static const std::vector<MOCKUP> table = {
      {{1, 2},
       {{40, 9, " File ", 1}, {46, 9, "   ", 2}, {49, 9, " Screens", 2}, {57, 9, "     ", 2},
        {62, 9, " Edit", 2}, {67, 9, " ", 0}, {39, 9, " ", 0}}},
      {{3, 15},
       {{44, 10, "┌", 5}, {77, 10, "┐", 5}, {44, 18, "└", 5}, {77, 18, "┘", 5}, {44, 14, "│", 5},
        {45, 11, " Edit file in editor            ", 3},
        {45, 12, " ", 4}, {46, 12, "L", 15}, {47, 12, "oad a batch file for editing  ", 4},
        {46, 14, "S", 15}, {47, 14, "tart editing a new batch file ", 4},
        {46, 17, "P", 15}, {47, 17, "rint a batch file             ", 4}}},
      {{4, 5},
       {{44, 10, "┌", 5}, {77, 18, "┘", 5},
        {45, 11, " ", 4}, {46, 11, "E", 15}, {47, 11, "dit file in editor            ", 4},
        {45, 12, " Load a batch file for editing  ", 3},
        {46, 16, "R", 15}, {47, 16, "un a batch file               ", 4}}},
      {{6, 7},
       {{40, 19, "╔", 7}, {78, 19, "╗", 7}, {40, 21, "╚", 7}, {78, 21, "╝", 7}, {40, 20, "║", 7},
        {41, 20, "                                     ", 7}, {41, 19, " File to load ", 6},
        {55, 19, "═", 7}}},
      {{8, 9},
       {{39, 20, "│", 9}, {39, 21, "│", 9}, {39, 22, "└", 9}, {40, 22, "C:\\BAT\\CUSTMENU.BAT", 8},
        {59, 22, "──────────────", 9}, {74, 22, " ", 0}}},
      {{10, 11},
       {{41, 12, "╔", 11}, {71, 12, "╗", 11}, {41, 14, "╚", 11}, {71, 14, "╝", 11},
        {42, 13, " Deleting file, please wait.", 10}, {70, 13, " ", 11}}},
      {{12, 13, 14},
       {{56, 19, "┌", 14}, {78, 19, "┐", 14}, {56, 23, "└", 14}, {78, 23, "┘", 14}, {56, 21, "│", 14},
        {57, 20, " A:\\CUSTMENU.BAT     ", 13}, {57, 21, " C:\\BAT\\CUSTMENU.BAT ", 12},
        {57, 22, " C:\\AUTOEXEC.BAT     ", 13}}},
  };
  return table;
}

void EXPECTCELLS(const std::vector<CELLS>& cells) {
  for (const CELLS& c : cells) {
    const std::string text = c.text;
    // Each cell holds one character; a UTF-8 box glyph counts as one.
    int width = 0;
    for (unsigned char ch : text) width += (ch & 0xC0) != 0x80;
    EXPECT_EQ(hl::text(c.col, c.row, width), text) << c.col << "," << c.row;
    const uint8_t want = c.entry == 0 ? 0x07 : ENTRYATTR(c.entry);
    for (int k = 0; k < width; ++k) {
      EXPECT_EQ(hl::attrAt(c.col + k, c.row), want) << c.col + k << "," << c.row;
    }
  }
}

}  // namespace

TEST_F(Colors, TheScreenItsLegendAndTheList) {
  EXPECT_NE(SCREENRUN(""), "");
  EXPECT_EQ(hl::text(1, 25, 79),
            "  f,F & b,B-change color   ENTER-accept color    UP,DOWN-change item   ESC-quit");
  EXPECT_EQ(hl::attrAt(3, 25), 0x0F);
  EXPECT_EQ(hl::attrAt(12, 25), 0x07);
  EXPECT_EQ(hl::attrAt(28, 25), 0x0F);
  EXPECT_EQ(hl::attrAt(77, 25), 0x07);
  // The list's frame, drawn after the title, takes one of its leading blanks.
  EXPECT_EQ(hl::text(27, 7, 26), "       │ Customize Colors ");
  EXPECT_EQ(hl::attrAt(45, 7), 0x0F);
  EXPECT_EQ(hl::text(1, 8, 1), "║");
  EXPECT_EQ(hl::text(80, 24, 1), "╝");
  EXPECT_EQ(hl::attrAt(40, 15), 0x07);
  EXPECT_EQ(hl::text(3, 5, 1), "┌");
  EXPECT_EQ(hl::text(34, 21, 1), "┘");
  EXPECT_EQ(hl::attrAt(3, 5), 0x0F);
  EXPECT_EQ(hl::text(4, 6, 30), " Main menu selection bar      ");
  EXPECT_EQ(hl::text(4, 17, 30), " Pick menu's selection bar    ");
  EXPECT_EQ(hl::text(4, 20, 30), " Menu's highlight letter      ");
  EXPECT_EQ(hl::attrAt(4, 6), ENTRYATTR(12));
  EXPECT_EQ(hl::attrAt(4, 7), ENTRYATTR(13));
  EXPECT_FALSE(hl::cursorVisible());
}

TEST_F(Colors, StepWrapsBetweenZeroAndSeventeen) {
  struct Case { int16_t value; int step; int16_t want; };
  for (const Case c : {Case{0, -1, 17}, Case{17, +1, 0}, Case{0, +1, 1}, Case{17, -1, 16},
                       Case{8, +1, 9}, Case{8, -1, 7}}) {
    EXPECT_EQ(STEPCOLOR(c.value, c.step), c.want) << c.value << " " << c.step;
  }
  // Through the keys: entry 1 starts as 14 on 12.
  struct KeyCase { const char* keys; int16_t fore, back; };
  for (const KeyCase c : {KeyCase{"ffff", 0, 12}, KeyCase{"ffffF", 17, 12}, KeyCase{"bbbbbb", 14, 0},
                          KeyCase{"bbbbbbB", 14, 17}, KeyCase{"FB", 13, 11},
                          KeyCase{"x<Esc>1<Up>f", 15, 12}}) {
    SCOPED_TRACE(c.keys);
    hl::start(false);
    COLORARRAY[1] = {14, 12};
    EXPECT_NE(SCREENRUN(std::string("<Enter>") + c.keys), "");
    EXPECT_EQ(COLORARRAY[1].FORE, c.fore);
    EXPECT_EQ(COLORARRAY[1].BACK, c.back);
    const std::string status = " ForeGround : " + std::to_string(c.fore) + "       BackGround : " +
                               std::to_string(c.back);
    EXPECT_EQ(hl::text(2, 23, int(status.size()) + 1), status + " ");
    EXPECT_EQ(hl::attrAt(2, 23), 0x07);
    EXPECT_TRUE(hl::cursorVisible());
  }
}

TEST_F(Colors, EveryMockUpInTheColoursOfItsEntries) {
  for (const MOCKUP& m : MOCKUPS()) {
    for (const int n : m.entries) {
      SCOPED_TRACE("entry " + std::to_string(n));
      hl::start(false);
      DISTINCTCOLOURS();
      EXPECT_NE(SCREENRUN(CHOOSE(n)), "");
      EXPECTCELLS(m.cells);
    }
  }
}

TEST_F(Colors, TheMockUpFollowsEachStep) {
  // Entry 1 at 14 on 12 shows a red background (12 mod 8 = 4).
  EXPECT_NE(SCREENRUN("<Enter>"), "");
  EXPECT_EQ(hl::attrAt(40, 9), 0x4E);
  // Foreground 16 blinks black.
  hl::start(false);
  COLORARRAY[1] = {14, 12};
  EXPECT_NE(SCREENRUN("<Enter>ff"), "");
  EXPECT_EQ(hl::attrAt(40, 9), 0xC0);
  // Mock-ups of entries edited before stay; the list starts on the last one.
  hl::start(false);
  DISTINCTCOLOURS();
  EXPECT_NE(SCREENRUN("<Enter><Enter>" + CHOOSE(10) + "<Enter>"), "");
  EXPECT_EQ(COLORLINE, 10);
  EXPECT_EQ(hl::text(40, 9, 6), " File ");
  EXPECT_EQ(hl::text(42, 13, 28), " Deleting file, please wait.");
  EXPECT_EQ(hl::attrAt(4, 15), ENTRYATTR(12));
  EXPECT_EQ(hl::text(2, 23, 46), std::string(46, ' '));
}

TEST_F(Colors, EscOrF1InTheListLeavesAndMarksTheBarAndPreviewsStale) {
  for (const char* key : {"<Esc>", "<F1>"}) {
    SCOPED_TRACE(key);
    hl::start(false);
    COLORARRAY[1] = {14, 12};
    NEWATTRIBS = true;
    FIRSTS = {false, false, false, false, false, false};
    // The desktop in slot 10 holds a mark that must come back.
    POSWRITE(10, 12, "desk");
    EXPECT_EQ(SCREENRUN(std::string("<Enter>f<Enter>") + key), "");
    EXPECT_EQ(COLORARRAY[1].FORE, 15);
    EXPECT_FALSE(NEWATTRIBS);
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(FIRSTS[n]) << n;
    EXPECT_EQ(hl::text(10, 12, 4), "desk");
    EXPECT_EQ(hl::text(4, 6, 5), "     ");
    // Row 1 waits for the bar in its new colour.
    EXPECT_EQ(hl::attrAt(1, 1), ENTRYATTR(2));
    EXPECT_EQ(hl::attrAt(80, 1), ENTRYATTR(2));
  }
}

TEST_F(Colors, TheBarAndThePreviewsAreDrawnInTheNewColours) {
  // Entry 1 to 15 on 12, entry 2 to 9 on 9, entry 5 to 10 on 9.
  EXPECT_NE(RUN("x<End>c<Enter>f<Enter>" + CHOOSE(2) + "b<Enter><Down><Down><Down><Enter>b<Enter><Esc>"),
            "");
  ASSERT_EQ(COLORARRAY[1].FORE, 15);
  ASSERT_EQ(COLORARRAY[2].BACK, 9);
  ASSERT_EQ(COLORARRAY[5].BACK, 9);
  EXPECT_EQ(hl::attrAt(49, 1), 0x4F);
  EXPECT_EQ(hl::attrAt(41, 2), 0x1A);
  for (int col : {1, 6, 11, 16, 29, 39, 48, 58, 80}) EXPECT_EQ(hl::attrAt(col, 1), 0x19) << col;
  EXPECT_EQ(hl::text(5, 1, 53), " File      Screens      Edit      Menu       Options ");
  // Every other preview too.
  hl::start(false);
  EXPECT_NE(RUN("x<End>c<Enter>f<Enter><Esc><Right>"), "");
  EXPECT_EQ(hl::attrAt(5, 1), 0x4F);
  EXPECT_EQ(hl::text(3, 3, 4), "Load");
}

TEST_F(Colors, AColourSavedWithSaveSetUpIsShownAfterANewStart) {
  EXPECT_NE(RUN("x<End>c<Enter>f<Enter><Esc>s"), "");
  const std::string dta = dir.read("VORNAX.DTA");
  ASSERT_EQ(dta.size(), 64u);
  EXPECT_EQ(dta[4], 15);
  EXPECT_EQ(dta[6], 12);

  hl::start(false);
  EXPECT_NE(RUN("x"), "");
  EXPECT_EQ(COLORARRAY[1].FORE, 15);
  EXPECT_EQ(COLORARRAY[1].BACK, 12);
  EXPECT_EQ(hl::attrAt(5, 1), 0x4F);
}
