// The screen generator: keys and wraps, box drawing, the command menu with
// the colour menus, colour table and statistics, and saving.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "console/mouse.h"
#include "screens/vxscrgen.h"
#include "tests/screens/screens_fixture.h"

using namespace screentest;
using vxtest::ENTRYATTR;

namespace {

// F10, then line k of the command menu.
std::string COMMAND(int k) {
  std::string s = "<F10>";
  for (int i = 1; i < k; ++i) s += "<Down>";
  return s + "<Enter>";
}
const std::string QUIT = "<F10><Up><Enter>";

// A frame's top or bottom border of `width` columns as the display shows it.
std::string BORDER(bool top, int width) {
  std::string s = top ? "╔" : "╚";
  for (int i = 2; i < width; ++i) s += "═";
  return s + (top ? "╗" : "╝");
}

class Generator : public ScreensScenario {
 protected:
  // Runs the generator on the keys; without `quit` the script ends at the
  // next key read, leaving the cursor where the design loop put it.
  hl::RunResult generate(const std::string& keys, int16_t num = 0, bool quit = true) {
    EXPECT_EQ(hl::keysLeft(), 0u) << "keys left over from the run before";
    hl::keys(quit ? keys + QUIT : keys);
    return hl::run([&] { EDITSCREEN(num); });
  }
  // The same for a design with changes: the quit's question answered N.
  hl::RunResult generateUnsaved(const std::string& keys, int16_t num = 0) {
    EXPECT_EQ(hl::keysLeft(), 0u) << "keys left over from the run before";
    hl::keys(keys + QUIT + "n");
    return hl::run([&] { EDITSCREEN(num); });
  }
  void useFile(const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    INUSE = "C:\\" + name;
  }
};

}  // namespace

TEST_F(Generator, CursorKeysAndWrapsPerAxis) {
  struct Case {
    const char* keys;
    int col, row;
  };
  const Case cases[] = {
      {"<End><Right>", 1, 1},                       // Right at column 80: column 1, same row
      {"<Left>", 80, 1},                            // Left at column 1: column 80, same row
      {"<Right><Right><Right><Right><Up>", 4, 25},  // Up at row 1: row 25, one column left
      {"<Up>", 80, 25},                             // both axes wrap, each by itself
      {"<PgDn><Down>", 80, 1},
      {"<End><Left><Left><Left><Left><Left><Tab>", 1, 1},  // Tab from 75 lands on 1, not 3
      {"<Tab><Tab>", 17, 1},
      {"abc<Enter>", 1, 2},
      {"ab<BS>", 2, 1},
      {"ab<Del>", 2, 1},
      {"<End><Home>", 1, 1},
      {"<PgDn><PgUp>", 1, 1},
      {"<PgDn><Enter>", 1, 1},
      {"xy<Down>", 2, 2},
  };
  for (const Case& c : cases) {
    auto r = generate(c.keys, 0, false);
    EXPECT_NE(r.failure, "") << c.keys;
    EXPECT_EQ(hl::cursorCol(), c.col) << c.keys;
    EXPECT_EQ(hl::cursorRow(), c.row) << c.keys;
  }
}

TEST_F(Generator, AClickPutsTheCursorOnTheCellAndATypedA84hStaysAGlyph) {
  int buttons = 0;
  ASSERT_TRUE(MOUSERESET(buttons));
  auto r = generate("<Click:40,12>x<RightClick:5,5><WheelDown:5,5>y", 0, false);
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::charAt(40, 12), 'x');
  EXPECT_EQ(hl::charAt(41, 12), 'y');
  EXPECT_EQ(hl::cursorCol(), 42);
  EXPECT_EQ(hl::cursorRow(), 12);
  // The character 84h typed (its code is the mouse's key code) is painted.
  r = generate("<word:0x0084>", 0, false);
  EXPECT_EQ(hl::charAt(1, 1), 0x84);
}

TEST_F(Generator, KeysAreTypedInTheCurrentColoursExtendedOnesAsScanCodePlus128) {
  BLANK();
  auto r = generateUnsaved("Hi<F1><Ins><Esc><Ctrl-G><BS><BS>z");
  EXPECT_EQ(r.failure, "");
  const uint8_t want[] = {'H', 'i', 0xBB, 0xD2, 'z', 7};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(hl::charAt(1 + i, 1), want[i]) << i;
    EXPECT_EQ(hl::attrAt(1 + i, 1), 0x0F) << i;
  }
  // Backspace erased nothing: the 07h is still there behind the cursor's way.
  EXPECT_EQ(hl::charAt(7, 1), ' ');
}

TEST_F(Generator, CharacterInTheLastCellDoesNotScroll) {
  BLANK();
  auto r = generateUnsaved("a<PgDn><End>Z");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(hl::charAt(1, 1), 'a');
  EXPECT_EQ(hl::charAt(80, 25), 'Z');
}

TEST_F(Generator, CtrlYAndCtrlTClearInTheCurrentColours) {
  BLANK(0x1E);
  GOTOXY(1, 1);
  WRITE("abcdef");
  GOTOXY(1, 2);
  WRITE("ghijkl");
  // Background Blue (line 2) so the cleared cells show the current colours.
  auto r = generateUnsaved(COMMAND(2) + "<Down><Enter><Esc><Right><Right><Ctrl-T><Enter><Right><Ctrl-Y>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(hl::text(1, 1, 4), "ab  ");
  EXPECT_EQ(hl::attrAt(1, 1), 0x1E);
  EXPECT_EQ(hl::attrAt(3, 1), 0x1F);
  EXPECT_EQ(hl::attrAt(80, 1), 0x1F);
  EXPECT_EQ(hl::text(1, 2, 6), "      ");
  EXPECT_EQ(hl::attrAt(1, 2), 0x1F);
}

TEST_F(Generator, BoxModeDrawsLinesAndSwallowsOtherKeys) {
  BLANK();
  // Box mode on (the cursor steps one column left, wrapping to 80), then to
  // (10, 5): four Enters and nine Rights.
  const std::string to105 = COMMAND(7) + "<Esc><Enter><Enter><Enter><Enter>"
                            "<Right><Right><Right><Right><Right><Right><Right><Right><Right>";
  auto r = generate(to105 + "RRR", 0, false);
  EXPECT_EQ(hl::rawText(9, 5, 5), std::string("\x20\xC4\xC4\xC4\x20"));
  EXPECT_EQ(hl::cursorCol(), 13);
  EXPECT_EQ(hl::cursorRow(), 5);

  BLANK();
  r = generate(to105 + "F<Down>f<Down>", 0, false);
  EXPECT_EQ(hl::charAt(10, 5), 0xB3);
  EXPECT_EQ(hl::charAt(10, 6), 0xB3);
  EXPECT_EQ(hl::charAt(11, 5), ' ');
  EXPECT_EQ(hl::cursorCol(), 10);
  EXPECT_EQ(hl::cursorRow(), 7);

  BLANK();
  r = generate(to105 + "xyz1 ", 0, false);
  EXPECT_EQ(hl::text(1, 5, 80), std::string(80, ' '));
  EXPECT_EQ(hl::cursorCol(), 15);

  // Double style (line 8): the four corners and both lines.
  BLANK();
  r = generate(COMMAND(7) + COMMAND(8) + "<Esc><Home>wesdrf", 0, false);
  EXPECT_EQ(hl::rawText(1, 1, 6), std::string("\xC9\xBB\xC8\xBC\xCD\xBA"));
  BLANK();
  r = generate(COMMAND(7) + "<Esc><Home>WESD", 0, false);
  EXPECT_EQ(hl::rawText(1, 1, 4), std::string("\xDA\xBF\xC0\xD9"));

  // Toggling box mode off again types letters once more.
  BLANK();
  r = generateUnsaved(COMMAND(7) + "<Esc>" + COMMAND(7) + "<Esc><Home>R");
  EXPECT_EQ(hl::charAt(1, 1), 'R');
}

TEST_F(Generator, CommandMenuAndColourMenuAsDrawn) {
  BLANK();
  auto r = generate("<F10><Enter>", 0, false);
  EXPECT_EQ(hl::compare(1, 1, {BORDER(true, 27)}), "");
  EXPECT_EQ(hl::compare(1, 12, {BORDER(false, 27)}), "");
  EXPECT_EQ(hl::text(2, 2, 25), " Change foreground color ");
  EXPECT_EQ(hl::text(2, 11, 25), " Quit screen generator   ");
  EXPECT_EQ(hl::attrAt(2, 3), ENTRYATTR(13));
  EXPECT_EQ(hl::compare(40, 1, {BORDER(true, 17)}), "");
  EXPECT_EQ(hl::compare(40, 18, {BORDER(false, 17)}), "");
  EXPECT_EQ(hl::text(41, 2, 14), " Black        ");
  EXPECT_EQ(hl::attrAt(41, 2), ENTRYATTR(12));
  EXPECT_EQ(hl::text(41, 17, 14), " White        ");
  EXPECT_EQ(hl::attrAt(41, 17), ENTRYATTR(13));
  EXPECT_EQ(hl::attrAt(40, 5), ENTRYATTR(14));
}

TEST_F(Generator, ColourChoicesAndTheStatisticsRows) {
  useFile("MY.SCR", FILEOF(3));
  BLANK();
  // Foreground Black (line 1 of the colour menu), background LightRed (line
  // 13), Esc leaving the colour unchanged; then q typed and the statistics.
  // The command menu stays open over the colour choices, on line 1 again.
  const std::string keys = "<F10><Enter><Enter>" "<Down><Enter><Up><Up><Up><Up><Enter>"
                           "<Enter><Esc>" "<Esc>q" + COMMAND(9);
  auto r = generate(keys, 0, false);
  EXPECT_EQ(hl::compare(1, 15, {BORDER(true, 60)}), "");
  EXPECT_EQ(hl::compare(1, 24, {BORDER(false, 60)}), "");
  EXPECT_EQ(hl::text(3, 16, 14), "File C:\\MY.SCR");
  EXPECT_EQ(hl::text(3, 17, 15), "Screen no. 3   ");  // two screens: a new one becomes 3
  EXPECT_EQ(hl::text(3, 18, 16), "Box drawing OFF ");
  EXPECT_EQ(hl::text(3, 19, 22), "Box characters SINGLE ");
  EXPECT_EQ(hl::text(3, 20, 17), "Foreground Black ");
  EXPECT_EQ(hl::text(3, 21, 20), "Background LightRed ");
  EXPECT_EQ(hl::text(3, 22, 9), "X-Axis 2 ");
  EXPECT_EQ(hl::text(3, 23, 9), "Y-Axis 1 ");
  EXPECT_EQ(hl::attrAt(3, 20), ENTRYATTR(13));

  // The panels vanish when the menu closes. LightRed as background shows as
  // Red: the typed q is black on red.
  BLANK();
  r = generate(keys + "<Esc>", 0, false);
  EXPECT_EQ(hl::charAt(1, 1), 'q');
  EXPECT_EQ(hl::attrAt(1, 1), 0x40);
  EXPECT_EQ(hl::text(1, 20, 60), std::string(60, ' '));
}

TEST_F(Generator, StatisticsShowTheFullNameAndBoxState) {
  dir.write("SUB/MY.SCR", FILEOF(2));
  INUSE = "MY.SCR";
  ASSERT_EQ(dos::changeDirectory("C:\\SUB"), 0);
  auto r = generate(COMMAND(7) + COMMAND(8) + "<Esc><Right>" + COMMAND(9), 500, false);
  EXPECT_EQ(INUSE, "C:\\SUB\\MY.SCR");
  EXPECT_EQ(hl::text(3, 16, 18), "File C:\\SUB\\MY.SCR");
  EXPECT_EQ(hl::text(3, 17, 13), "Screen no. 0 ");
  EXPECT_EQ(hl::text(3, 18, 15), "Box drawing ON ");
  EXPECT_EQ(hl::text(3, 19, 22), "Box characters DOUBLE ");
  EXPECT_EQ(hl::text(3, 22, 9), "X-Axis 1 ");  // 1, one left to 80, one right to 1
}

TEST_F(Generator, ColourTable) {
  BLANK();
  auto r = generate(COMMAND(3), 0, false);
  EXPECT_EQ(hl::compare(40, 1, {BORDER(true, 20)}), "");
  EXPECT_EQ(hl::compare(40, 18, {BORDER(false, 20)}), "");
  EXPECT_EQ(hl::text(42, 2, 16), "Black        = 0");
  EXPECT_EQ(hl::text(42, 10, 16), "DarkGray     = 8");
  EXPECT_EQ(hl::text(42, 15, 17), "LightMagenta = 13");
  EXPECT_EQ(hl::text(42, 17, 17), "White        = 15");
  EXPECT_EQ(hl::attrAt(42, 2), ENTRYATTR(13));
}

TEST_F(Generator, GetColorNamesAndOthersEmpty) {
  EXPECT_EQ(GETCOLOR(0), "Black");
  EXPECT_EQ(GETCOLOR(7), "LightGray");
  EXPECT_EQ(GETCOLOR(15), "White");
  EXPECT_EQ(GETCOLOR(16), "");
  EXPECT_EQ(GETCOLOR(-1), "");
}

TEST_F(Generator, AbandonClearsTheDesignWhiteOnBlack) {
  BLANK(0x1E);
  auto r = generateUnsaved(COMMAND(6) + "<Esc>");
  EXPECT_EQ(r.failure, "");
  for (int row : {1, 13, 25}) EXPECT_EQ(hl::rowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(hl::attrAt(1, 1), 0x0F);
  EXPECT_EQ(hl::attrAt(80, 25), 0x0F);
}

TEST_F(Generator, SavingANewScreenTwiceAppendsOneRecord) {
  useFile("MY.SCR", FILEOF(3));
  BLANK();
  auto r = generate("A" + COMMAND(5) + "B" + COMMAND(5));
  EXPECT_EQ(r.failure, "");
  ASSERT_EQ(sizeOf("MY.SCR"), 16000u);
  const std::string rec = record("MY.SCR", 3);
  EXPECT_EQ(rec.substr(0, 4), std::string("A\x0F" "B\x0F"));
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 2), RECORD('C', 0x12)));
}

TEST_F(Generator, SavingTheTemplateTwiceRewritesRecordZero) {
  useFile("MY.SCR", FILEOF(3));
  BLANK();
  auto r = generate("A" + COMMAND(5) + "B" + COMMAND(5), 500);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(sizeOf("MY.SCR"), 12000u);
  EXPECT_EQ(record("MY.SCR", 0).substr(0, 4), std::string("A\x0F" "B\x0F"));
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 1), RECORD('B', 0x11)));
}

TEST_F(Generator, NewScreenIntoAnEmptyFileBecomesTheTemplate) {
  useFile("EMPTY.SCR", "");
  BLANK();
  auto r = generate(COMMAND(9), 0, false);
  EXPECT_EQ(hl::text(3, 17, 13), "Screen no. 0 ");
  r = generate("Z" + COMMAND(5) + COMMAND(9), 0, false);
  EXPECT_EQ(sizeOf("EMPTY.SCR"), 4000u);
  EXPECT_EQ(record("EMPTY.SCR", 0).substr(0, 2), std::string("Z\x0F"));
  EXPECT_EQ(hl::text(3, 17, 13), "Screen no. 0 ");
}

TEST_F(Generator, TemplateLoadedThenSavedIntoScreenThree) {
  useFile("MY.SCR", FILEOF(5));
  BLANK();
  auto r = generate(COMMAND(4) + COMMAND(5), 3);
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 3), RECORD('A', 0x10)));
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 4), RECORD('E', 0x14)));
  EXPECT_EQ(sizeOf("MY.SCR"), 20000u);
}

TEST_F(Generator, SaveWorksInTheFilesDirectoryAndComesBack) {
  dir.write("SUB/MY.SCR", FILEOF(2));
  dir.write("MY.SCR", FILEOF(2));
  INUSE = "C:\\SUB\\MY.SCR";
  BLANK();
  auto r = generate("x" + COMMAND(5));
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(sizeOf("SUB/MY.SCR"), 12000u);
  EXPECT_EQ(sizeOf("MY.SCR"), 8000u);
  EXPECT_EQ(dosDir(), "C:\\");
}

TEST_F(Generator, QuitSavesNothing) {
  useFile("MY.SCR", FILEOF(2));
  auto r = generateUnsaved("typed");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(2)));
}

// Quitting with changes asks; Y saves as "Save this screen" does, N quits
// without saving, Esc goes back to the design. Without changes, or after a
// save, quitting asks nothing.
TEST_F(Generator, QuitWithChangesAsksAboutThem) {
  useFile("MY.SCR", FILEOF(2));
  BLANK();
  hl::keys("typed" + QUIT, 0);
  EXPECT_NE(hl::run([] { EDITSCREEN(0); }).failure, "");
  EXPECT_EQ(hl::text(22, 11, 32), "Screen not saved, save it? (Y/N)");
  BLANK();
  EXPECT_EQ(generateUnsaved("typed" + QUIT + "<Esc>more").failure, "");
  EXPECT_EQ(hl::text(1, 1, 9), "typedmore") << "Esc went back to the design";
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(2)));
  BLANK();
  hl::keys("typed" + QUIT + "y", 0);
  EXPECT_EQ(hl::run([] { EDITSCREEN(0); }).failure, "");
  const std::string saved = dir.read("MY.SCR");
  ASSERT_EQ(saved.size(), 3u * 4000u) << "appended as a new screen";
  EXPECT_EQ(saved.substr(2 * 4000, 10), "t\x0Fy\x0Fp\x0F" "e\x0F" "d\x0F");
  BLANK();
  EXPECT_EQ(generate("again" + COMMAND(5)).failure, "") << "saved: no question";
}

TEST_F(Generator, LoadingAMissingTemplateKeepsTheDesign) {
  useFile("EMPTY.SCR", "");
  BLANK();
  auto r = generateUnsaved("keep" + COMMAND(4));
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(hl::text(1, 1, 4), "keep");
}

TEST_F(Generator, AFailedSaveSaysSoAndKeepsTheDesign) {
  INUSE = "C:\\GONE.SCR";
  BLANK();
  auto r = generate("x" + COMMAND(5), 0, false);
  EXPECT_EQ(hl::text(11, 11, 35), " Cannot locate screen file in use. ");
  EXPECT_FALSE(dir.exists("GONE.SCR"));
  EXPECT_FALSE(hl::tones().empty());
  BLANK();
  r = generate("x" + COMMAND(5) + "<Space>", 0, false);
  EXPECT_EQ(hl::text(1, 10, 40), std::string(40, ' '));
  EXPECT_EQ(hl::charAt(1, 1), 'x');
}

// A full disk (here a file-size limit, in a child process): the box says why
// and the file keeps exactly its old bytes.
TEST_F(Generator, AScreenThatCannotBeWrittenSaysWhyAndLeavesTheFile) {
  useFile("MY.SCR", FILEOF(2));
  BLANK();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 10000;
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
    generate("x" + COMMAND(5), 0, false);
    _exit(hl::rowText(11).find(" Screen not saved: Disk full, hit any key to continue. ") !=
                  std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(2)));
}

// A file the user may not write (as nobody, since root writes any file):
// the box says so in words and the file keeps its bytes.
TEST_F(Generator, AReadOnlyScreenFileSaysItIsReadOnly) {
  useFile("MY.SCR", FILEOF(2));
  ASSERT_EQ(chmod((dir.path() / "MY.SCR").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  BLANK();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    generate("x" + COMMAND(5), 1, false);
    _exit(hl::rowText(11).find(" Screen not saved: File is read-only, hit any key to continue. ") !=
                  std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(2)));
}

TEST_F(Generator, ASecondNewScreenPastTwoHundredFiftyFiveIsRefused) {
  useFile("FULL.SCR", std::string(256 * 4000, ' '));
  BLANK();
  auto r = generate("x" + COMMAND(5), 0, false);
  EXPECT_EQ(hl::text(11, 11, 61), " The file already holds 255 screens, hit any key to continue.");
  EXPECT_EQ(sizeOf("FULL.SCR"), 256u * 4000);
  // An existing screen of a full file is still saved.
  r = generate("x" + COMMAND(5), 255);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(record("FULL.SCR", 255).substr(0, 2), std::string("x\x0F"));
}
