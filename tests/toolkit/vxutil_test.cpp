// Keys, beeps, frames, items, the pick-list menu, paths and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/shell/vxfixture.h"
#include "console/mouse.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxutil.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

// The routines are called directly, or inside hl::run with their keys queued first when they read
// the keyboard, and the outcome is read back from the headless console as text, attributes, cursor
// and tones. File tests write into the fixture's dir, which names without a path refer to. Several
// checks also require that a routine leaves the full-screen window and the normal colour behind.
class Util : public vxtest::Scenario {};

// Indexed from 1, like MENU's results. All texts are seven characters wide, and the mouse test
// relies on that for the edges of the lines.
CONVOLUTEDARRAY ITEMS4() {
  CONVOLUTEDARRAY items;
  items[1] = " one   ";
  items[2] = " two   ";
  items[3] = " three ";
  items[4] = " four  ";
  return items;
}

}  // namespace

TEST_F(Util, GetKeyFoldsExtendedKeysAndSwallowsHighScanCodes) {
  hl::keys("a<F1><F10><Home><Del><Alt-Q><Ctrl-F1><Alt-F1><0x85>b<Ctrl-S>");
  // Ten codes for eleven keys: 0x85 has no entry, because GETKEY passes over it and returns the b
  // that follows.
  const uint8_t want[] = {'a', F1, F10, HOME, DEL, ALTQ, CTRLF1, ALTF1, 'b', CTRLS};
  auto r = hl::run([&] {
    for (uint8_t w : want) EXPECT_EQ(GETKEY(), w);
  });
  EXPECT_EQ(r.failure, "");
}

TEST_F(Util, WarningChirpsOnlyWhenTheSoundIsOn) {
  WARNING();
  ASSERT_EQ(hl::tones().size(), 10u);
  // Five pairs of a low and a high tone, the even indexes being the low ones.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(hl::tones()[i].hz, i % 2 ? 900u : 700u);
    EXPECT_EQ(hl::tones()[i].durationMs, 15u);
  }
  hl::clearTones();
  WARNSOUND = false;
  WARNING();
  EXPECT_TRUE(hl::tones().empty());
}

TEST_F(Util, FrameClearsAndBordersAndLeavesTheFullScreenWindow) {
  GOTOXY(1, 3);
  WRITE("xxxxxxxxxx");
  TEXTATTR = 0x1E;
  // A small window elsewhere is set first, to show that FRAME takes screen coordinates whatever
  // window is active and then resets it.
  WINDOW(30, 10, 40, 12);
  FRAME(2, 2, 7, 5);
  EXPECT_EQ(hl::compare(2, 2, {"╔════╗", "║    ║", "║    ║", "╚════╝"}), "");
  // The x's fill columns 1 to 10 of row 3. The frame covers 2 to 7, so 1 and 8 to 10 must survive
  // while those inside are cleared.
  EXPECT_EQ(hl::text(1, 3, 1), "x");
  EXPECT_EQ(hl::text(8, 3, 3), "xxx");
  EXPECT_EQ(hl::attrAt(4, 3), 0x1E);
  EXPECT_EQ(WINDMIN, 0);
  // The row is in the high byte and the column in the low one, both from 0: 25 rows of 80 columns
  // give 0x184F.
  EXPECT_EQ(WINDMAX, ((SCREENROWS - 1) << 8) | (SCREENCOLS - 1));
}

TEST_F(Util, ThinFrameDrawsOnlyTheBorder) {
  GOTOXY(3, 3);
  WRITE("kept");
  // Unlike FRAME, the interior is not cleared, so the text written first stays.
  THINFRAME(1, 2, 8, 4);
  EXPECT_EQ(hl::compare(1, 2, {"┌──────┐", "│ kept │", "└──────┘"}), "");
}

TEST_F(Util, AFrameOnTheWholeScreenDoesNotScrollIt) {
  // Ordinary output to the last cell would scroll the screen up by a line. The upper corners still
  // being on row 1 shows that it did not.
  FRAME(1, 1, 80, 25);
  EXPECT_EQ(hl::text(1, 1, 1), "╔");
  EXPECT_EQ(hl::text(80, 25, 1), "╝");
  EXPECT_EQ(hl::text(80, 1, 1), "╗");
}

TEST_F(Util, CenterAndPosWrite) {
  // The start column is 40 less half the length, rounded down: 40 - 2 = 38 for five characters, 40
  // - 3 = 37 for six.
  CENTER(5, "abcde");
  EXPECT_EQ(hl::text(38, 5, 5), "abcde");
  CENTER(6, "abcdef");
  EXPECT_EQ(hl::text(37, 6, 6), "abcdef");
  POSWRITE(3, 7, std::string(90, 'z'));
  // 80 of the 90 characters: 78 to the end of row 7, 2 wrapped onto row 8.
  EXPECT_EQ(hl::text(79, 7, 2), "zz");
  EXPECT_EQ(hl::text(1, 8, 3), "zz ");
}

TEST_F(Util, CursorShapesAndFixedColours) {
  CURSOFF();
  EXPECT_FALSE(hl::cursorVisible());
  CURSON();
  EXPECT_TRUE(hl::cursorVisible());
  INVERSE();
  // The mask leaves out bit 7, so only the grey background and black foreground are checked.
  EXPECT_EQ(TEXTATTR & 0x7F, 0x70);
  TEXTATTR = 0x1C;
  NORMAL();
  EXPECT_EQ(TEXTATTR, 0x0F);
}

TEST_F(Util, FirstOneColoursTheLetterOrTheWholeItem) {
  // With 0 as the last argument the first letter gets entry 15 and the rest entry 4. With 1 the
  // whole item gets entry 2.
  FIRSTONE(10, 3, "Load", 0);
  EXPECT_EQ(hl::text(10, 3, 4), "Load");
  EXPECT_EQ(hl::attrAt(10, 3), ENTRYATTR(15));
  EXPECT_EQ(hl::attrAt(11, 3), ENTRYATTR(4));
  EXPECT_EQ(hl::attrAt(13, 3), ENTRYATTR(4));
  FIRSTONE(10, 4, "File", 1);
  EXPECT_EQ(hl::attrAt(10, 4), ENTRYATTR(2));
  EXPECT_EQ(hl::attrAt(13, 4), ENTRYATTR(2));
}

TEST_F(Util, MenuResultsAndMovement) {
  struct Case {
    const char* keys;
    int start;
    int result;
  };
  const Case cases[] = {
      {"<Enter>", 2, 2},       {"<Esc>", 1, 40},         {"<F1>", 3, 50},
      {"<Up><Enter>", 1, 4},   {"<Down><Down><Right>", 4, 2}, {"<End><Left>", 1, 4},
      {"<Home>x<Enter>", 3, 1}, {"<Enter>", 9, 1},        {"<Down><Enter>", 9, 2},
  };
  for (const Case& c : cases) {
    hl::keys(c.keys);
    int result = 0;
    auto r = hl::run([&] { result = MENU(5, 6, ITEMS4(), 4, c.start); });
    EXPECT_EQ(r.failure, "") << c.keys;
    EXPECT_EQ(result, c.result) << c.keys << " from line " << c.start;
    EXPECT_EQ(TEXTATTR, 0x0F);
    EXPECT_EQ(WINDMIN, 0);
  }
}

TEST_F(Util, MenuDrawsTheBarInEntry12AndTheRestIn13) {
  hl::keys("<Down>");
  auto r = hl::run([] { MENU(5, 6, ITEMS4(), 4, 1); });
  EXPECT_NE(r.failure, "");  // waits for the next key
  EXPECT_EQ(hl::compare(5, 6, {" one   ", " two   ", " three ", " four  "}), "");
  EXPECT_EQ(hl::attrAt(6, 6), ENTRYATTR(13));
  EXPECT_EQ(hl::attrAt(6, 7), ENTRYATTR(12));
  EXPECT_EQ(hl::attrAt(6, 9), ENTRYATTR(13));
}

TEST_F(Util, SepSplitsAtTheLastBackslashAfterADrive) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  };
  // Only a path with a drive is split, so "\BAT\X.SCR" comes back whole as the name. The dividing
  // backslash belongs to neither part, which turns the root "C:\" into "C:".
  const Case cases[] = {
      {"C:\\X.SCR", "C:", "X.SCR"},          {"C:\\BAT\\X.SCR", "C:\\BAT", "X.SCR"},
      {"\\BAT\\X.SCR", "", "\\BAT\\X.SCR"},  {"X.SCR", "", "X.SCR"},
      {"A:X.SCR", "A:", "X.SCR"},            {"C:\\", "C:", ""},
      {"", "", ""},                          {"C:\\A\\B\\", "C:\\A\\B", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that an empty result shows SEP cleared the string and did not just
    // leave it alone.
    std::string dir = "old", name = "old";
    SEP(c.path, dir, name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST_F(Util, ExistsFindsFilesButNeitherPatternsNorDirectories) {
  dir.write("ONE.SCR", "x");
  dir.write(".hidden", "x");
  dir.write("SUB/IN.SCR", "x");
  dir.write("TWELVECHARS1", "x");
  EXPECT_TRUE(EXISTS("ONE.SCR"));
  EXPECT_TRUE(EXISTS("one.scr"));
  EXPECT_TRUE(EXISTS(".hidden"));
  // ONE.SCR would match both patterns, yet a wildcard is never taken as the name of a file.
  EXPECT_FALSE(EXISTS("*.SCR"));
  EXPECT_FALSE(EXISTS("ONE.SC?"));
  EXPECT_FALSE(EXISTS("SUB"));
  EXPECT_FALSE(EXISTS("TWO.SCR"));
  EXPECT_TRUE(EXISTS("SUB\\IN.SCR"));
  // Names are whole: a file whose name is the first twelve characters of
  // another name is not that name.
  EXPECT_FALSE(EXISTS("TWELVECHARS1.SCR"));
  EXPECT_TRUE(EXISTS("TWELVECHARS1"));
  dir.write("a long screen file name with blanks.scr", "x");
  EXPECT_TRUE(EXISTS("A LONG SCREEN FILE NAME WITH BLANKS.SCR"));
  EXPECT_FALSE(EXISTS("ABSENTLONGNAME.SCR"));
}

TEST_F(Util, DiskFreeOfAnInvalidDriveIsZero) {
  // Starting from -1 shows that the zeros are written by DISKFREE.
  double total = -1, free = -1;
  DISKFREE('q', total, free);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(free, 0);
}
TEST_F(Util, DiskFreeOfTheCurrentDriveMatchesTheHost) {
  double total = 0, free = 0;
  // '@' stands for the current drive, which is C here, so asking for 'c' below must give the same
  // total. The free space is not compared, as it can change on the host between the two calls.
  DISKFREE('@', total, free);
  const auto space = std::filesystem::space(dir.path());
  EXPECT_GT(total, 0);
  EXPECT_GE(total, free);
  // 16-bit cluster counts can cut a very large disk short; never above it.
  EXPECT_LE(total, double(space.capacity));
  double totalC = 0, freeC = 0;
  DISKFREE('c', totalC, freeC);
  EXPECT_EQ(totalC, total);
}

TEST_F(Util, TheMenuTakesClicksOnItsLinesAndTheWheel) {
  int MOUSEBUTTONS = 0;
  // The cases below make sense only with a mouse present, so the test stops here if none is
  // reported.
  ASSERT_TRUE(MOUSERESET(MOUSEBUTTONS));
  // The lines are at rows 6-9 from column 5, seven columns wide.
  const std::pair<const char*, int> cases[] = {
      {"<Click:6,8>", 3},                   // a line
      {"<Click:11,9>", 4},                  // its last column
      {"<Click:12,9>", 40},                 // beside it: Esc
      {"<Click:6,12>", 40},                 // below the lines
      {"<WheelDown:1,1><WheelDown:1,1><Enter>", 3},
      {"<WheelUp:1,1><Enter>", 4},          // up from the first wraps
      {"<RightClick:6,8><Enter>", 1},       // the right button chooses nothing
  };
  for (const auto& [keys, want] : cases) {
    hl::keys(keys);
    int result = 0;
    auto r = hl::run([&] { result = MENU(5, 6, ITEMS4(), 4, 1); });
    EXPECT_EQ(r.failure, "") << keys;
    EXPECT_EQ(result, want) << keys;
  }
}

TEST_F(Util, AClickOnAYOrAnNShownAnswersAQuestionAndARightClickIsNo) {
  int MOUSEBUTTONS = 0;
  ASSERT_TRUE(MOUSERESET(MOUSEBUTTONS));
  // Starting at column 10, the Y falls on column 20 and the N on 22, where the clicks below aim.
  // Column 11 is the "a" of "Save".
  POSWRITE(10, 5, "Save it? (Y/N)");
  const std::pair<const char*, bool> cases[] = {
      {"<Click:20,5>", true},              // the Y
      {"<Click:22,5>", false},             // the N
      {"<Click:11,5><Click:30,5>y", true}, // "a" and a blank answer nothing
      {"<RightClick:40,20>", false},
  };
  for (const auto& [keys, want] : cases) {
    hl::keys(keys);
    // Starts as the wrong answer, so a call that never returned fails the check.
    bool result = !want;
    auto r = hl::run([&] { result = ANSWEREDYES(); });
    EXPECT_EQ(r.failure, "") << keys;
    EXPECT_EQ(result, want) << keys;
  }
}
