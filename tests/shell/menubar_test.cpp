// The menu bar, its previews and keys, start-up and the end, as the user
// drives them through the headless back-end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/vxscrn.h"
#include "shell/hello.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

// Runs the program on the script; `code` is VORNAXMAIN's result, or -2 when
// the script ran out first (the program then waits for a key).
struct Outcome {
  int code = -2;
  // Empty when VORNAXMAIN came to its own end; any other text means the run was cut short.
  std::string failure;
};

// Queues the whole script, then runs the program on it until it returns or asks for a key that is
// not there. In the second case the assignment inside the lambda never happens, so `code` keeps
// -2, while the display stays as the program left it and can be checked. The banner takes the
// first key, which is why most scripts start with an x.
Outcome RUNVORNAX(const std::string& keys) {
  hl::keys(keys);
  Outcome o;
  o.failure = hl::run([&] { o.code = VORNAXMAIN(); }).failure;
  return o;
}

// One pull-down as it should look when only previewed. `titleCol` is the column of the blank
// before the title's word, so the word itself starts at titleCol + 1. The four frame values are
// the corner cells, and `x` is the column of an item's first letter, with one blank before it at x
// - 1.
struct PREVIEWCASE {
  int n;
  const char* moves;   // from File at start-up
  int titleCol;
  const char* title;
  int left, top, right, bottom, x;
  std::vector<std::string> items;
};

// The cases stand in bar order, so index 0 is File. The trailing blanks of the items count,
// because the text is compared exactly: File's items are 11 wide from column 3, which fills
// columns 3 to 13 up to the border at 14.
const std::vector<PREVIEWCASE>& PREVIEWCASES() {
  static const std::vector<PREVIEWCASE> cases = {
      {1, "", 5, " File ", 1, 2, 14, 11, 3,
       {"Load       ", "Pick       ", "New file   ", "Write to   ", "Directory  ", "Change dir ",
        "Os shell   ", "Quit       "}},
      {2, "<Right>", 15, " Screens ", 7, 2, 45, 8, 9,
       {"Add a new screen to the file        ", "Edit an existing screen in the file ",
        "Delete a screen in the file         ", "View all screens in the file        ",
        "Copy a screen between files         "}},
      {3, "<Right><Right>", 28, " Edit ", 21, 2, 54, 11, 23,
       {"Edit file in editor            ", "Load a batch file for editing  ",
        "Pick batch file for editing    ", "Begin editing a new batch file ",
        "Delete a batch file            ", "Run a batch file               ",
        "Print a batch file             ", "Save file in editor       "}},
      {4, "<Left><Left>", 38, " Menu ", 34, 2, 58, 8, 36,
       {"Enter menu data       ", "Run personalized menu ", "Check menu batch file ",
        "Print menu data       ", "Menu text height      "}},
      {5, "<Left>", 49, " Options ", 41, 2, 69, 9, 43,
       {"Editor window mode   ", "Auto-backup          ", "Generate pick file   ",
        "Warning sound        ", "Colors                    ", "Save set up               "}},
  };
  return cases;
}

// Checks the open preview against its case: bar, title, frame, items, colours.
void CHECKPREVIEW(const PREVIEWCASE& c) {
  SCOPED_TRACE(c.title);
  const std::pair<int, const char*> bar[] = {{6, "File"}, {16, "Screens"}, {29, "Edit"},
                                              {39, "Menu"}, {50, "Options"}};
  // The words must stay readable on the bar whichever pull-down is open, the open one's included.
  for (const auto& [col, text] : bar) EXPECT_EQ(hl::text(col, 1, int(std::string(text).size())), text);
  EXPECT_EQ(hl::text(c.titleCol, 1, int(std::string(c.title).size())), c.title);
  EXPECT_EQ(hl::attrAt(c.titleCol, 1), ENTRYATTR(1));
  // The bar's other titles in entry 2.
  for (int col : {6, 16, 29, 39, 50}) {
    // The columns in this list are those of the words, one to the right of `titleCol`: File has
    // titleCol 5 and word column 6, so the open title is skipped here.
    if (col != c.titleCol + 1) {
      EXPECT_EQ(hl::attrAt(col, 1), ENTRYATTR(2)) << col;
    }
  }
  EXPECT_EQ(hl::text(c.left, c.top, 1), "╔");
  EXPECT_EQ(hl::text(c.right, c.top, 1), "╗");
  EXPECT_EQ(hl::text(c.left, c.bottom, 1), "╚");
  EXPECT_EQ(hl::text(c.right, c.bottom, 1), "╝");
  EXPECT_EQ(hl::attrAt(c.left, c.top + 1), ENTRYATTR(5));
  for (size_t k = 1; k <= c.items.size(); ++k) {
    // The top border is on row 2, so item 1 is on row 3 and item 8 on row 10.
    const int row = int(k) + 2;
    const std::string& item = c.items[k - 1];
    EXPECT_EQ(hl::text(c.x - 1, row, int(item.size()) + 1), " " + item) << k;
    if (k == 1) {
      EXPECT_EQ(hl::attrAt(c.x - 1, row), ENTRYATTR(3));
      EXPECT_EQ(hl::attrAt(c.x, row), ENTRYATTR(3));
    } else {
      EXPECT_EQ(hl::attrAt(c.x - 1, row), ENTRYATTR(4)) << k;
      EXPECT_EQ(hl::attrAt(c.x, row), ENTRYATTR(15)) << k;
      EXPECT_EQ(hl::attrAt(c.x + 1, row), ENTRYATTR(4)) << k;
    }
  }
  if (c.n == 2) {
    // Column 6 lies just left of the Screens frame, which starts at 7; it must be blank along the
    // frame's whole height, rows 2 to 8.
    for (int row = 2; row <= 8; ++row) EXPECT_EQ(hl::text(6, row, 1), " ") << row;
  }
  if (c.n == 3) {
    // Edit's last item is 26 wide against 31 for the others, so it ends at column 48 and the rest
    // up to the border at 54 must be blank.
    EXPECT_EQ(hl::text(49, 10, 5), "     ");
  }
  if (c.n == 5) {
    EXPECT_EQ(hl::text(64, 3, 5), " OFF ");
    EXPECT_EQ(hl::attrAt(64, 3), ENTRYATTR(3));
    EXPECT_EQ(hl::text(64, 4, 5), "  ON ");
    EXPECT_EQ(hl::attrAt(64, 4), ENTRYATTR(4));
    EXPECT_EQ(hl::text(64, 5, 5), " OFF ");
    EXPECT_EQ(hl::text(64, 6, 5), "  ON ");
  }
}

class MenuBar : public vxtest::Scenario {};
class MonoMenuBar : public vxtest::MonoScenario {};

}  // namespace

// ==== Start-up ====

TEST_F(MenuBar, StartUpDrawsTheBarTheLegendAndTheFilePreview) {
  const Outcome o = RUNVORNAX("x");
  // The script is used up by the banner, so the bar is reached and waits for a key; that is the
  // state checked below.
  EXPECT_NE(o.failure, "");
  EXPECT_EQ(hl::text(1, 25, 62),
            "ESC-Cancel selection  F10-Statistics  F1, ALT-F1, CTRL-F1-Help");
  // Column 1 is in the key name ESC; columns 4 and 58 are the dashes after ESC and CTRL-F1, where
  // the plain colour begins.
  EXPECT_EQ(hl::attrAt(1, 25), ENTRYATTR(15));
  EXPECT_EQ(hl::attrAt(4, 25), ENTRYATTR(4));
  EXPECT_EQ(hl::attrAt(58, 25), ENTRYATTR(4));
  // The status placeholder starts at (1, 2); the File pull-down covers its left part.
  EXPECT_EQ(hl::text(17, 2, 39), "Col 1   Insert Indent     C:NONAME.BAT ");
  EXPECT_FALSE(hl::cursorVisible());
  CHECKPREVIEW(PREVIEWCASES()[0]);
}

TEST_F(MenuBar, EveryPreviewInColour) {
  for (const PREVIEWCASE& c : PREVIEWCASES()) {
    hl::start(false);
    RUNVORNAX(std::string("x") + c.moves);
    CHECKPREVIEW(c);
  }
}

TEST_F(MonoMenuBar, EveryPreviewInMonochrome) {
  for (const PREVIEWCASE& c : PREVIEWCASES()) {
    hl::start(true);
    RUNVORNAX(std::string("x") + c.moves);
    // CHECKPREVIEW compares with ENTRYATTR only; this literal ties one entry to a fixed monochrome
    // value.
    EXPECT_EQ(hl::attrAt(c.titleCol, 1), 0x78);  // entry 1: 8 on 7
    CHECKPREVIEW(c);
  }
}

TEST_F(MenuBar, TheBannerIsDrawnCentredAndEndsOnAKeyTheBarNeverSees) {
  DRAWBANNER();
  // The banner is 43 columns wide from column 19, which leaves 18 columns on its left and 19 on
  // its right. These eight strings cover rows 6 to 13.
  EXPECT_EQ(hl::compare(19, 6, {"┌─────────────────────────────────────────┐",
                                "│ ┌─────────────────────────────────────┐ │",
                                "│ │         V O R N A X   v. I          │ │",
                                "│ │                                     │ │",
                                "│ │    The  professional integrated     │ │",
                                "│ │ batch file development environment. │ │",
                                "│ │                                     │ │",
                                "│ └─────────────────────────────────────┘ │"}),
            "");
  EXPECT_EQ(hl::text(19, 17, 43), "└─────────────────────────────────────────┘");
  // A double-line frame starting further left covers the banner's lower part: row 15 is blank even
  // where the banner's sides would be, and its bottom border shows again on row 17.
  EXPECT_EQ(hl::text(10, 14, 1), "╔");
  EXPECT_EQ(hl::text(19, 15, 43), std::string(43, ' '));
  // Bit 08h of an attribute is the bright bit of the foreground: set for the outer frame, clear
  // for the V of the title at column 31.
  EXPECT_EQ(hl::attrAt(19, 6) & 0x08, 0x08);
  EXPECT_EQ(hl::attrAt(31, 8) & 0x08, 0);

  // "q" at the bar would open File and quit; taken by the banner it does not.
  hl::start(false);
  const Outcome o = RUNVORNAX("q");
  EXPECT_EQ(o.code, -2);
  EXPECT_NE(o.failure, "");
  EXPECT_FALSE(FINISHED);
  EXPECT_EQ(hl::rowText(8).find("V O R N A X"), std::string::npos);
}

TEST_F(MenuBar, WithoutAKeyTheBannerEndsByItself) {
  const Outcome o = RUNVORNAX("");
  EXPECT_NE(o.failure, "");
  // No key ever comes, so the banner has to wait out its time on the headless clock before File's
  // preview appears.
  EXPECT_GE(hl::nowMs(), 2000u);
  EXPECT_EQ(hl::text(5, 1, 6), " File ");
}

TEST_F(MenuBar, CtrlVShowsTheBannerAgain) {
  const Outcome o = RUNVORNAX("x<Right><Ctrl-V>q");
  EXPECT_EQ(o.code, -2);
  EXPECT_EQ(hl::text(15, 1, 9), " Screens ");
  // All four keys were read, yet the program is still running on Screens: the q went to the second
  // banner and not to the bar.
  EXPECT_EQ(hl::keysRead(), 4u);
}

// ==== Moving along the bar ====

TEST_F(MenuBar, LeftRightHomeEndAndTheirWrap) {
  using namespace BARPLACE;
  // The x ends the banner and the rest moves along the bar. Three Lefts from File give Options,
  // Menu, Edit; five Rights pass all the titles and come back to File.
  const std::pair<const char*, int> cases[] = {
      {"x<Left>", E},          {"x<End><Right>", A},   {"x<Right><Right><Home>", A},
      {"x<End>", E},           {"x<Right>", B},        {"x<Left><Left><Left>", C},
      {"x<Right><Right><Right><Right><Right>", A},
  };
  for (const auto& [keys, place] : cases) {
    hl::start(false);
    RUNVORNAX(keys);
    EXPECT_EQ(PLACE, place) << keys;
    // PLACE is itself a column on the open title, so it can be used directly to look up the
    // colour.
    EXPECT_EQ(hl::attrAt(place, 1), ENTRYATTR(1)) << keys;
  }
}

TEST_F(MenuBar, UpOpensOnTheLastLine) {
  RUNVORNAX("x<Up>");
  EXPECT_EQ(LINE[1], 8);
  EXPECT_EQ(hl::attrAt(3, 10), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(3, 3), ENTRYATTR(15));
}

TEST_F(MenuBar, ALetterOfNoItemOpensThePullDownAndWaitsThere) {
  // Home at the bar would go to File; inside Options it goes to line 1.
  RUNVORNAX("x<End><Down>Z<Home>");
  EXPECT_EQ(PLACE, BARPLACE::E);
  EXPECT_EQ(LINE[5], 1);
  EXPECT_EQ(hl::text(49, 1, 9), " Options ");
  EXPECT_EQ(hl::attrAt(43, 3), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(43, 4), ENTRYATTR(15));
}

TEST_F(MenuBar, HighlightsAreRememberedPerPullDown) {
  RUNVORNAX("x<Down><Down><Right><Left>");
  EXPECT_EQ(LINE[1], 3);
  EXPECT_EQ(hl::attrAt(3, 5), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(3, 3), ENTRYATTR(15));
}

TEST_F(MenuBar, TheMenuPreviewHighlightsOnlyItsRememberedLine) {
  LINE[4] = 5;
  SEEWHERE(" Menu ");
  for (int row = 3; row <= 7; ++row) {
    EXPECT_EQ(hl::attrAt(36, row), row == 7 ? ENTRYATTR(3) : ENTRYATTR(15)) << row;
  }
  EXPECT_EQ(hl::text(35, 7, 23), " Menu text height      ");
  // After the drawing, FIRSTS[4] is off and slot 4 of SCREEN holds the same bytes as the display,
  // characters and attributes alike.
  EXPECT_FALSE(FIRSTS[4]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SCREEN[4].data()), SCREENBYTES),
            std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES));
}

TEST_F(MenuBar, AnUnknownTitleShowsNothing) {
  GOTOXY(1, 1);
  WRITE("untouched");
  // The titles are matched whole: one extra letter in " File " must leave the display as it was.
  SEEWHERE(" Files ");
  EXPECT_EQ(hl::text(1, 1, 9), "untouched");
}

// ==== Quitting ====

TEST_F(MenuBar, FileQuitEndsWithExitCodeZero) {
  const Outcome o = RUNVORNAX("xq");
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.code, 0);
  EXPECT_TRUE(FINISHED);
  // The end leaves a blank screen in attribute 07h and shows the cursor again, which is hidden
  // while the bar is up.
  EXPECT_EQ(hl::rowText(1), std::string(80, ' '));
  EXPECT_EQ(hl::attrAt(1, 1), 0x07);
  EXPECT_TRUE(hl::cursorVisible());
}

TEST_F(MenuBar, AltQInsideAPullDownShowsFileWithQuitHighlighted) {
  for (const char* keys : {"x<Down><Alt-Q>", "x<End><Down><Down><Alt-Q>", "x<Alt-Q>"}) {
    hl::start(false);
    const Outcome o = RUNVORNAX(keys);
    EXPECT_EQ(o.failure, "") << keys;
    EXPECT_EQ(o.code, 0) << keys;
    // The quit display is what went into slot 1 before the end cleared the screen.
    const uint8_t* quit = SCREEN[1].data();
    // A cell is two bytes, the attribute second, in rows of 80, with columns and rows counted from
    // 1: (3, 10) is byte (9 * 80 + 2) * 2 + 1 = 1445.
    auto attr = [&](int col, int row) { return quit[((row - 1) * 80 + col - 1) * 2 + 1]; };
    EXPECT_EQ(attr(3, 10), ENTRYATTR(3)) << keys;
    EXPECT_EQ(attr(3, 3), ENTRYATTR(15)) << keys;
    EXPECT_EQ(LINE[1], 8);
  }
}

// ==== Suspension and statistics ====

TEST_F(MenuBar, TheSuspensionWandersDownUntilAKey) {
  hl::keys("<Enter>", 1200);
  uint8_t key = 0;
  auto r = hl::run([&] { key = SUSPENSION(); });
  EXPECT_EQ(r.failure, "");
  // The key that ends the suspension is handed back to the caller; the next test relies on this
  // when Enter goes on to open the pull-down.
  EXPECT_EQ(key, RETURNKEY);
  const std::string line = "Vornax is in suspension to prevent screen burn - press a key to continue";
  EXPECT_EQ(hl::text(4, 4, int(line.size())), line);
  // The line has come down to row 4, and the rows above must hold no copy of it.
  EXPECT_EQ(hl::rowText(3), std::string(80, ' '));
  EXPECT_EQ(hl::rowText(2), std::string(80, ' '));
}

TEST_F(MenuBar, CtrlSThenEnterOpensTheHighlightedPullDown) {
  RUNVORNAX("x<Ctrl-S><Enter>");
  // Enter opened File on Load: its prompt asks for a file.
  EXPECT_EQ(hl::text(4, 4, 14), " File to load ");
  EXPECT_EQ(hl::text(5, 1, 6), " File ");
}

TEST_F(MenuBar, F10ShowsTheStatisticsUntilAKey) {
  RUNVORNAX("x<F10>");
  EXPECT_EQ(hl::text(34, 7, 12), " Statistics ");
  EXPECT_EQ(hl::text(16, 9, 28), " File in use .... NONAME.SCR");
  EXPECT_EQ(hl::text(16, 11, 19), " Screens ........ 1");
  EXPECT_EQ(hl::text(16, 14, 8 + int(dosDir().size())), " Disk - " + dosDir());
  EXPECT_EQ(hl::text(16, 15, 19), "      - Space .... ");
  EXPECT_NE(hl::rowText(15).find(" K"), std::string::npos);
  EXPECT_NE(hl::rowText(16).find(" K"), std::string::npos);
  EXPECT_EQ(hl::text(16, 21, 49), "            Press any key to continue.           ");
  EXPECT_EQ(hl::attrAt(30, 21), ENTRYATTR(1));

  hl::start(false);
  RUNVORNAX("x<F10>q");
  // The q only closes the statistics; passed on to the bar it would have quit from File.
  EXPECT_FALSE(FINISHED);
  EXPECT_EQ(hl::rowText(7).find("Statistics"), std::string::npos);
}

TEST_F(MenuBar, StatisticsCountTheRecordsOfTheFileInUseWithItsTemplate) {
  // 12100 bytes are three whole 4000-byte records and 100 bytes over, so the count is 3. An empty
  // file counts 0, while a missing file, an invalid drive or an empty name shows 1.
  dir.write("SUB/FULL.SCR", std::string(12100, 'f'));
  dir.write("EMPTY.SCR", "");
  const std::string here = dosDir();
  const std::pair<std::string, const char*> cases[] = {
      {"NONAME.SCR", "1"},        {here + "\\SUB\\FULL.SCR", "3"}, {here + "\\EMPTY.SCR", "0"},
      {here + "\\GONE.SCR", "1"}, {"Q:\\X.SCR", "1"},               {"", "1"},
  };
  for (const auto& [inuse, count] : cases) {
    INUSE = inuse;
    // One key for each case, to close the box; no banner is involved because STATSDISPLAY is
    // called directly.
    hl::keys("x");
    auto r = hl::run([] { STATSDISPLAY(); });
    EXPECT_EQ(r.failure, "") << inuse;
    EXPECT_EQ(hl::text(16, 11, 20), std::string(" Screens ........ ") + count + " ") << inuse;
    // A long path is shortened from the left to stay inside the frame.
    const std::string shown = inuse.size() <= 31 ? inuse : "..." + inuse.substr(inuse.size() - 28);
    EXPECT_EQ(hl::text(16, 9, 18 + int(shown.size())), " File in use .... " + shown);
    EXPECT_EQ(hl::text(65, 9, 1), "║") << inuse;
    // Looking at a file in another directory or on drive Q must neither change the current
    // directory nor leave an error pending.
    EXPECT_EQ(dosDir(), here);
    EXPECT_EQ(EDINT24RESULT(), 0);
  }
}

TEST_F(MenuBar, StatisticsOfAnInvalidDriveShowZeroSizes) {
  // The order matters: the directory must exist while drive G is set up and made current, and is
  // removed only afterwards, so the statistics meet a current drive whose directory has gone.
  dir.write("gone/keep", "");
  setenv("DOS_DRIVE_G", (dir.path() / "gone").c_str(), 1);
  dos::resetDosState();
  unsetenv("DOS_DRIVE_G");
  dos::changeDirectory("G:\\");
  std::filesystem::remove_all(dir.path() / "gone");
  hl::keys("x");
  hl::run([] { STATSDISPLAY(); });
  EXPECT_EQ(hl::text(16, 14, 11), " Disk - G:\\");
  EXPECT_EQ(hl::text(16, 15, 24), "      - Space ....   0 K");
  EXPECT_EQ(hl::text(16, 16, 24), "      - Free .....   0 K");
}

// ==== The mouse ====

TEST_F(MenuBar, AClickOnATitleShowsItsPullDownAndOnALineChoosesIt) {
  // Options' title is at columns 49-57; Auto-backup is its line 2 (row 4).
  const bool before = MAKEBACKUP;
  RUNVORNAX("x<Click:52,1>");
  EXPECT_EQ(PLACE, BARPLACE::E);
  EXPECT_EQ(hl::text(49, 1, 9), " Options ");
  EXPECT_EQ(hl::text(43, 4, 11), "Auto-backup");
  // Between the titles and beside the pull-down a click does nothing.
  hl::start(false);
  // Only the second click lands on a line, so the setting flips exactly once. Column 47 is between
  // the Menu and Options titles, and (75, 12) is outside the frame, which ends at column 69 and
  // row 9.
  RUNVORNAX("x<Click:52,1><Click:45,4><Click:47,1><Click:75,12>");
  EXPECT_EQ(MAKEBACKUP, !before);
  EXPECT_EQ(LINE[5], 2);
  EXPECT_EQ(PLACE, BARPLACE::E);
}

TEST_F(MenuBar, InAPullDownAClickElsewhereGoesBackToTheBarOrToAnotherTitle) {
  // Down enters File's pull-down on line 2; a click on " Menu " goes there.
  RUNVORNAX("x<Down><Click:39,1>");
  EXPECT_EQ(PLACE, BARPLACE::D);
  EXPECT_EQ(LINE[1], 2);
  // From inside Menu's pull-down, a click below it: back at the bar, still
  // at Menu, where Right moves on.
  hl::start(false);
  RUNVORNAX("x<Click:39,1><Down><Click:10,20><Right>");
  EXPECT_EQ(PLACE, BARPLACE::E);
  EXPECT_EQ(LINE[4], 2);
}

TEST_F(MenuBar, TheWheelMovesAlongTheBarAndThroughAPullDown) {
  RUNVORNAX("x<WheelDown:5,1><WheelDown:5,1>");
  EXPECT_EQ(PLACE, BARPLACE::C);
  hl::start(false);
  RUNVORNAX("x<Right><Right><Down><WheelDown:30,5><WheelDown:30,5><WheelUp:30,5>");
  EXPECT_EQ(LINE[3], 3);
}
