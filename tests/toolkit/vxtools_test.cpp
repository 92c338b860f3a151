// String entry, prompts, the pull-down driver, extensions and LOADFILE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"
#include "toolkit/vxtools.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

// The tests queue keys with hl::keys, make the call inside hl::run and then read back the screen,
// the variables and the tones. An empty failure means the call returned by itself. A non-empty one
// means it was still asking for a key when the queue ran out, so the checks after it see the state
// at that wait.
class Tools : public vxtest::Scenario {};

// Characters outside legal are dropped as they are typed: "a1b2<Tab>3" with the ten digits gives
// "123". An empty legal accepts every character the cases type.
struct EditCase {
  const char* start;
  const char* keys;
  const char* legal;
  const char* result;
  bool confirmed;
};

// Items count from 1, as GENMENU's results do. Each text is twelve characters wide with a blank in
// front, so the selecting letter stands in the second column of the item.
CONVOLUTEDARRAY FILEITEMS() {
  CONVOLUTEDARRAY w;
  const char* items[] = {" Load       ", " Pick       ", " New file   ", " Write to   ",
                         " Directory  ", " Change dir ", " Os shell   ", " Quit       "};
  for (int i = 0; i < 8; ++i) w[i + 1] = items[i];
  return w;
}

// The length is given explicitly because screen memory is binary: a zero byte must not end the
// copy.
std::string DISPLAYBYTES() { return std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES); }

}  // namespace

// ==== EDITSTRING and POPUP ====

TEST_F(Tools, EditStringKeys) {
  // The cursor starts on the first character in insert mode, and <Ins> switches to overwriting:
  // "xy" typed on "abc" gives "xyabc" or "xyc". Once the text holds ten characters nothing more is
  // taken, even when overwriting. Up and Down confirm like Enter, while Esc returns false but
  // leaves the edited text in s.
  const EditCase cases[] = {
      {"abc", "<End>d<Enter>", "", "abcd", true},
      {"abc", "x<Enter>", "", "xabc", true},
      {"abc", "<Ins>xy<Enter>", "", "xyc", true},
      {"abc", "<Ins><End>de<Enter>", "", "abcde", true},
      {"abc", "<Right><BS><Enter>", "", "bc", true},
      {"abc", "<BS><Enter>", "", "abc", true},
      {"abc", "<Del><Enter>", "", "bc", true},
      {"abc", "<End><Del><Enter>", "", "abc", true},
      {"abc", "<Right><Right><Left>Z<Enter>", "", "aZbc", true},
      {"abc", "<Home>q<Up>", "", "qabc", true},
      {"abc", "<Down>", "", "abc", true},
      {"abc", "z<Esc>", "", "zabc", false},
      {"", "a1b2<Tab>3<Enter>", "0123456789", "123", true},
      {"", "<Right><Right><Right>x<Enter>", "", "x", true},
      {"0123456789", "x<Enter>", "", "0123456789", true},
      {"0123456789", "<Ins>x<Enter>", "", "0123456789", true},
      {"012345678", "<End>9x<Enter>", "", "0123456789", true},
      // Every CP437 character is typed, not only ASCII: caf\x82 is café.
      {"caf", "<End>\x82\xE1<Enter>", "", "caf\x82\xE1", true},
  };
  for (const EditCase& c : cases) {
    std::string s = c.start;
    // Starts as the opposite of the wanted value, so a call that never returned cannot pass.
    bool confirmed = !c.confirmed;
    hl::keys(c.keys);
    // The arguments after legal are the width, then a column and a row. The text itself starts one
    // column further right, at 6, which is where the tests below read it.
    auto r = hl::run([&] { confirmed = EDITSTRING(s, c.legal, 10, 5, 10); });
    EXPECT_EQ(r.failure, "") << c.keys;
    EXPECT_EQ(s, c.result) << c.start << " + " << c.keys;
    EXPECT_EQ(confirmed, c.confirmed) << c.keys;
    // Zero is the upper left corner of the full screen: EDITSTRING may not leave a smaller window
    // behind.
    EXPECT_EQ(WINDMIN, 0);
  }
}

TEST_F(Tools, EditStringRightStopsAtTheLastColumnOfTheField) {
  std::string s = "ab";
  // Right is not bound by the text, only by the field. From column 6, nine moves reach 15, which
  // is 5 plus the width of 10, and the remaining ones change nothing.
  hl::keys("<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>");
  auto r = hl::run([&] { EDITSTRING(s, "", 10, 5, 10); });
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::cursorCol(), 15);
  EXPECT_EQ(hl::cursorRow(), 10);
  EXPECT_EQ(hl::text(6, 10, 2), "ab");
}

TEST_F(Tools, EditStringJumpsBackToTheStartAfterTheTenthCharacter) {
  std::string s = "012345678";
  // End puts the cursor behind nine characters, at column 15. The 9 fills the tenth and last
  // place, and the cursor returns to column 6.
  hl::keys("<End>9");
  auto r = hl::run([&] { EDITSTRING(s, "", 10, 5, 10); });
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(s, "0123456789");
  EXPECT_EQ(hl::cursorCol(), 6);
}

TEST_F(Tools, ATextLongerThanTheFieldWrapsAndShrinksCleanly) {
  // A caller's text can be longer than the field; it wraps to the next row.
  std::string s = "ABCDEFGHIJKL";
  // Before the Del, row 11 holds "KL". Afterwards L has moved to the first column there, and the
  // blanks read behind it show that the old L was erased.
  hl::keys("<Del><Enter>");
  auto r = hl::run([&] { EDITSTRING(s, "", 10, 5, 10); });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(s, "BCDEFGHIJKL");
  EXPECT_EQ(hl::text(6, 10, 10), "BCDEFGHIJK");
  EXPECT_EQ(hl::text(6, 11, 3), "L  ");
}

// A field for a text longer than itself scrolls sideways and keeps the
// cursor in view; the whole text is kept.
TEST_F(Tools, ALongTextScrollsInItsField) {
  std::string s;
  const std::string typed = "C:\\a\\long\\path\\file.scr";
  hl::keys(typed);
  // The last argument limits the text to 200 characters apart from the width of 10. In the calls
  // without it, the width is the limit too.
  auto r = hl::run([&] { EDITSTRING(s, "", 10, 5, 10, 200); });
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(s, typed);
  // The cursor needs a free cell behind the text, so of the 23 characters only the last nine,
  // "\file.scr", are in view, followed by a blank.
  EXPECT_EQ(hl::text(6, 10, 10), typed.substr(typed.size() - 9) + " ");
  EXPECT_EQ(hl::cursorCol(), 15);
  EXPECT_EQ(hl::text(6, 11, 10), std::string(10, ' '));
  hl::keys("<Home>X<Enter>");
  r = hl::run([&] { EXPECT_TRUE(EDITSTRING(s, "", 10, 5, 10, 200)); });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(s, "X" + typed);
  EXPECT_EQ(hl::text(6, 10, 10), ("X" + typed).substr(0, 10));
}

TEST_F(Tools, AFieldOfNoWidthStillReadsKeys) {
  std::string s;
  hl::keys("ab<Enter>");
  // No character fits, so a and b are dropped, but the loop must still read on to Enter instead of
  // hanging or returning early.
  auto r = hl::run([&] { EXPECT_TRUE(EDITSTRING(s, "", 0, 5, 10)); });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(s, "");
}

TEST_F(Tools, PopupDrawsTheBoxAndUpConfirms) {
  std::string answer = "X.SCR";
  // -1 is neither 1 (confirmed) nor 0 (Esc), so the check shows that POPUP set the code.
  int16_t code = -1;
  hl::keys("Y<Up>");
  auto r = hl::run([&] { POPUP(" File to load ", 3, 4, 60, 6, code, answer); });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(answer, "YX.SCR");
  EXPECT_EQ(hl::text(3, 4, 16), "╔ File to load ═");
  EXPECT_EQ(hl::text(3, 5, 10), "║ YX.SCR  ");
  EXPECT_EQ(hl::text(60, 5, 1), "║");
  EXPECT_EQ(hl::attrAt(3, 4), ENTRYATTR(7));
  EXPECT_EQ(hl::attrAt(4, 4), ENTRYATTR(6));
  // Clearing 0x08 takes the intensity bit from the foreground: the typed text has the box's
  // colours, but dimmed.
  EXPECT_EQ(hl::attrAt(5, 5), ENTRYATTR(6) & ~0x08);
}

TEST_F(Tools, PopupAbandonedKeepsTheTypedText) {
  std::string answer;
  int16_t code = -1;
  hl::keys("AB<Esc>");
  hl::run([&] { POPUP(" Dos Command ", 3, 10, 60, 12, code, answer); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answer, "AB");
}

TEST_F(Tools, PopupFieldIsAsWideAsTheBoxInterior) {
  std::string answer;
  int16_t code = 0;
  hl::keys(std::string(60, 'w') + "<Enter>");
  hl::run([&] { POPUP(" T ", 3, 6, 53, 8, code, answer); });
  // The box spans columns 3 to 53, so its interior is 49 wide. A blank at column 4 leaves 48 for
  // the text, and twelve of the 60 typed characters are dropped.
  EXPECT_EQ(answer.size(), 48u);
  // A text that fills the field leaves the box's bottom border whole.
  std::string bottom = "╚";
  for (int i = 0; i < 49; ++i) bottom += "═";
  EXPECT_EQ(hl::text(3, 8, 51), bottom + "╝");
  EXPECT_EQ(hl::text(5, 7, 48), std::string(48, 'w'));
}

// ==== GETEXTENSION ====

TEST_F(Tools, GetExtensionAddsBatUnlessADotIsNearTheEnd) {
  // A name is left alone when one to four characters follow its dot. With none ("NAME.") or five
  // ("A.BCDEF") the extension is still added.
  const std::pair<const char*, const char*> cases[] = {
      {"BATCH", "BATCH.bat"}, {"X.B", "X.B"},       {"NAME.", "NAME..bat"}, {"A.BAT", "A.BAT"},
      {"AB.CDE", "AB.CDE"},   {"A.BCDE", "A.BCDE"}, {"A.BCDEF", "A.BCDEF.bat"}, {"", ".bat"},     {".", "..bat"},
      {"X.BA", "X.BA"},
  };
  for (const auto& [in, out] : cases) {
    std::string f = in;
    GETEXTENSION(f);
    EXPECT_EQ(f, out) << in;
  }
}

// ==== GENMENU ====

class PullDown : public Tools {
 protected:
  void SetUp() override {
    Tools::SetUp();
    SEEWHERE(" File ");
  }
  // chr is the key that opens the pull-down and is acted on before the queue is read. The result
  // stays -1 if GENMENU is still waiting when the keys run out, and failure then tells so.
  int16_t open(uint8_t chr) {
    int16_t result = -1;
    failure = hl::run([&] { result = GENMENU(2, 3, FILEITEMS(), chr, 1, 8); }).failure;
    return result;
  }
  std::string failure;
};

TEST_F(PullDown, ALetterSelectsItsItemWithoutWaiting) {
  EXPECT_EQ(open('l'), 1);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(hl::keysRead(), 0u);
  EXPECT_EQ(open('Q'), 8);
  EXPECT_EQ(LINE[1], 8);
  // Line n is drawn on row n + 2, so Quit is on row 10. Entry 3 marks the highlighted line, and
  // entry 15 the letter of a line that is not highlighted.
  EXPECT_EQ(hl::attrAt(3, 10), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(3, 3), ENTRYATTR(15));
}

TEST_F(PullDown, UpOnTheFirstLineHighlightsTheLastAndWaits) {
  open(UP);
  EXPECT_NE(failure, "");
  EXPECT_EQ(LINE[1], 8);
  EXPECT_EQ(hl::text(2, 10, 12), " Quit       ");
  EXPECT_EQ(hl::attrAt(3, 10), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(3, 3), ENTRYATTR(15));
  EXPECT_EQ(hl::attrAt(4, 3), ENTRYATTR(4));
}

TEST_F(PullDown, KeysMoveTheHighlightAndEnterChoosesIt) {
  const std::pair<const char*, int> cases[] = {
      {"<Down><Down><Enter>", 3}, {"<End><Enter>", 8}, {"<End><Down><Enter>", 1},
      {"<Home><Enter>", 1},       {"x<Down><Enter>", 2},
  };
  for (const auto& [keys, want] : cases) {
    LINE[1] = 1;
    SEEWHERE(" File ");
    hl::keys(keys);
    // No item starts with x, so it opens the pull-down without choosing and leaves the choice to
    // the queued keys.
    EXPECT_EQ(open('x'), want) << keys;
  }
}

TEST_F(PullDown, ALetterOfNoItemOpensAndWaits) {
  open('Z');
  EXPECT_NE(failure, "");
  EXPECT_EQ(LINE[1], 1);
}

TEST_F(PullDown, LeftAndRightMoveAlongTheBar) {
  // 60 tells the caller to go on to the title now in PLACE. Right from A gives B, and Left from A
  // wraps round to E.
  EXPECT_EQ(open(RIGHT), 60);
  EXPECT_EQ(PLACE, BARPLACE::B);
  PLACE = BARPLACE::A;
  EXPECT_EQ(open(LEFT), 60);
  EXPECT_EQ(PLACE, BARPLACE::E);
}

TEST_F(PullDown, AltQQuitsThroughTheNextTitle) {
  // The result and the new PLACE are the same as for Right. FINCODE is what tells quitting from
  // moving along the bar.
  EXPECT_EQ(open(ALTQ), 60);
  EXPECT_TRUE(FINCODE);
  EXPECT_EQ(LINE[1], 8);
  EXPECT_EQ(PLACE, BARPLACE::B);
}

TEST_F(PullDown, EscGoesToTheEditorAndRedrawsThePullDown) {
  // The editor runs inside the GENMENU call and reads the same queue, so the key that ends it must
  // be there before the menu opens.
  hl::keys("<F10>");  // leaves the editor
  EXPECT_EQ(open(ESC), 10);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(CALLEDONCE);
  EXPECT_FALSE(FIRSTS[1]);
  EXPECT_TRUE(FIRSTS[2]);
  EXPECT_EQ(hl::text(5, 1, 6), " File ");
}

TEST_F(PullDown, StatisticsInsideArePutBackFromTheSlot) {
  const std::string image = DISPLAYBYTES();
  hl::keys("<F10>x");
  open(DOWN);
  EXPECT_NE(failure, "");
  EXPECT_EQ(LINE[1], 2);
  // The statistics are gone; the pull-down is back with line 2 highlighted.
  EXPECT_EQ(hl::attrAt(3, 4), ENTRYATTR(3));
  EXPECT_EQ(hl::attrAt(3, 3), ENTRYATTR(15));
  EXPECT_EQ(hl::rowText(7).find("Statistics"), std::string::npos);
  // A row takes 160 bytes, two for each of 80 columns. The comparison skips the eleven rows around
  // the pull-down and requires the rest to be as before it opened.
  EXPECT_EQ(DISPLAYBYTES().substr(11 * 160), image.substr(11 * 160));
}

// ==== LOADFILE ====

class LoadFile : public Tools {
 protected:
  void SetUp() override {
    Tools::SetUp();
    // RECNUM is the number, from 0, of the last whole 4000-byte screen. 12100 bytes hold three and
    // a remainder, giving 2, and the 8000 of T.SCR give 1.
    dir.write("S.SCR", std::string(12100, 's'));
    dir.write("SUB/T.SCR", std::string(8000, 't'));
    // Slot 1 is the one load() names in LOADFILE's last argument, and after an Esc the display
    // must equal it again.
    SAVESCREEN(1);
    start = dosDir();
  }
  std::string load(const std::string& keys) {
    hl::keys(keys);
    return hl::run([] { LOADFILE(3, 4, 60, 6, 1); }).failure;
  }
  std::string start;
};

TEST_F(LoadFile, ANameInTheCurrentDirectoryBecomesTheFileInUse) {
  EXPECT_EQ(load("s.scr<Enter>"), "");
  // The file on disk is S.SCR: case does not matter for finding it, but INUSE keeps the name as
  // typed.
  EXPECT_EQ(INUSE, start + "\\s.scr");
  EXPECT_EQ(RECNUM, 2);
  EXPECT_EQ(PICK, 1);
  EXPECT_EQ(RECENT[1], INUSE);
  EXPECT_EQ(dosDir(), start);
}

TEST_F(LoadFile, AFullPathIsKeptAndTheDirectoryChangedBack) {
  EXPECT_EQ(load(start + "\\SUB\\T.SCR<Enter>"), "");
  EXPECT_EQ(INUSE, start + "\\SUB\\T.SCR");
  EXPECT_EQ(RECNUM, 1);
  EXPECT_EQ(dosDir(), start);
}

TEST_F(LoadFile, AMissingFileIsReportedAndEscGivesUp) {
  hl::clearTones();
  hl::keys("NOPE.SCR<Enter>");
  auto r = hl::run([] { LOADFILE(3, 4, 60, 6, 1); });
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(5, 7, 47), " Cannot locate file.  Hit any key to continue. ");
  EXPECT_EQ(hl::text(4, 6, 1), "╔");
  EXPECT_EQ(hl::text(52, 8, 1), "╝");
  // One WARNING makes ten tones. They were cleared above, so exactly one was sounded.
  EXPECT_EQ(hl::tones().size(), 10u);
  EXPECT_FALSE(hl::cursorVisible());
  EXPECT_EQ(load("<Esc>"), "");
  EXPECT_EQ(INUSE, "");
  EXPECT_EQ(PICK, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES),
            std::string(reinterpret_cast<const char*>(SCREEN[1].data()), SCREENBYTES));
}

TEST_F(LoadFile, AnotherKeyAfterAMissingFileAsksAgainWithTheLastAnswer) {
  // The first x only dismisses the message. The box comes back with "S.SCX", where End and
  // Backspace remove the X and R completes the name.
  EXPECT_EQ(load("S.SCX<Enter>x<End><BS>R<Enter>"), "");
  EXPECT_EQ(INUSE, start + "\\S.SCR");
}

TEST_F(LoadFile, AMissingPathIsReportedAndAskedAgain) {
  hl::keys("C:\\NO\\SUCH\\X.SCR<Enter>");
  auto r = hl::run([] { LOADFILE(3, 4, 60, 6, 1); });
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(5, 7, 52), " That path does not exist, hit any key to continue. ");
  EXPECT_EQ(load("x<Esc>"), "");
  EXPECT_EQ(INUSE, "");
  EXPECT_EQ(dosDir(), start);
}

TEST_F(LoadFile, ABareDriveMeansItsRoot) {
  dir.write("a/X.SCR", std::string(4000, 'x'));
  setenv("DOS_DRIVE_A", (dir.path() / "a").c_str(), 1);
  // Comes after setenv so that the DOS state starts over with drive A mapped. start is then read
  // again, since SetUp took it before this reset.
  dos::resetDosState();
  start = dosDir();
  EXPECT_EQ(load("a:x.scr<Enter>"), "");
  unsetenv("DOS_DRIVE_A");
  EXPECT_EQ(INUSE, "a:\\x.scr");
  EXPECT_EQ(RECNUM, 0);
  EXPECT_EQ(dosDir(), start);
}

TEST_F(LoadFile, TenLoadsThenTheCountRuleLeavesOneEntry) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(load("S.SCR<Enter>"), "");
    PICKCOUNTRULE();
  }
  // Ten loads of one name shrink to a single entry, so the next file takes index 2.
  EXPECT_EQ(PICK, 1);
  EXPECT_EQ(load("SUB\\T.SCR<Enter>"), "");
  EXPECT_EQ(PICK, 2);
  EXPECT_EQ(RECENT[2], start + "\\SUB\\T.SCR");
}
