// The Screens pull-down: the number prompts with the console's line input,
// add, edit, delete, view all and copy.
#include <gtest/gtest.h>

#include <string>

#include "screens/screensmenu.h"
#include "tests/screens/screens_fixture.h"

using namespace screentest;
using vxtest::ENTRYATTR;

namespace {

// Calls the menu handler with an item's letter and scripted keys, then checks the display, the
// tones, the bytes of the screen file and the current DOS directory. A command that ends by itself
// leaves an empty failure; a script that runs out leaves a failure and the last prompt still on
// the display, which is how prompts are examined halfway. INUSE, the display and the current
// directory carry over from one run to the next, so tests blank or reset them where it matters.
// The copy tests add a source and a destination directory and start each run from the destination.
const std::string QUIT = "<F10><Up><Enter>";
// Added after keys that open the generator, this shows its statistics, where the number of the
// open screen can be read.
const std::string STATISTICS = "<F10><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";
const std::string NOSUCHSCREEN = " That screen does not exist in the file.";

class ScreensMenu : public ScreensScenario {
 protected:
  void SetUp() override {
    ScreensScenario::SetUp();
    // Records 0 to 3 hold 'A' to 'D' in attributes 10h to 13h, so the display alone tells which
    // one was opened. Record 0 is the template, and the screens proper are 1 to 3.
    dir.write("MY.SCR", FILEOF(4));
    INUSE = "C:\\MY.SCR";
    BLANK();
  }
  // Opens the pull-down with `item` (its letter) and types `keys`.
  hl::RunResult menu(char item, const std::string& keys) {
    // A key left unread would be taken as the first key of the next run and shift its whole
    // script.
    EXPECT_EQ(hl::keysLeft(), 0u) << "keys left over from the run before";
    hl::keys(keys);
    return hl::run([&] { SCREENSMENU(uint8_t(item)); });
  }
};

}  // namespace

// ==== Edit and the number prompt ====

TEST_F(ScreensMenu, EditPromptAsDrawnWithTheEntryEchoed) {
  // Backspace on an empty line and extended keys do nothing.
  auto r = menu('e', "<BS><Left><F1>1<BS>2");
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(10, 5, 18), " Number of screen ");
  EXPECT_EQ(hl::attrAt(10, 5), ENTRYATTR(6));
  EXPECT_EQ(hl::attrAt(9, 6), ENTRYATTR(7));
  // BCh is the lower right corner of a double-line box in CP437, so the box ends at column 35, row
  // 7.
  EXPECT_EQ(hl::charAt(35, 7), 0xBC);
  // The entry starts in column 11. The 1 is rubbed out, the 2 takes its place and the cursor waits
  // in column 12.
  EXPECT_EQ(hl::text(11, 6, 3), "2  ");
  EXPECT_EQ(hl::attrAt(11, 6), 0x0F);
  EXPECT_EQ(hl::cursorCol(), 12);
  EXPECT_EQ(hl::cursorRow(), 6);
  EXPECT_TRUE(hl::cursorVisible());

  // Empty and blank lines keep the prompt waiting, without a message.
  BLANK();
  hl::clearTones();
  r = menu('e', "<Enter>   <Enter>");
  EXPECT_NE(r.failure, "");
  EXPECT_TRUE(hl::tones().empty());
  EXPECT_EQ(hl::text(11, 8, 40), std::string(40, ' '));
  EXPECT_EQ(hl::text(10, 5, 18), " Number of screen ");
}

TEST_F(ScreensMenu, EditAcceptsZeroToCountAndNamesTheRecord) {
  struct Case {
    const char* keys;
    const char* shown;  // the statistics' screen number
    char record;        // the record the generator opened with
  };
  // Blanks before the number are skipped and words after a blank are ignored, so "  2 and more" is
  // 2, and a plus sign is allowed. In "4<Enter>x3<Enter>" the 4 is refused, x dismisses the
  // message and 3 is then accepted.
  const Case cases[] = {
      {"0<Enter>", "Screen no. 0 ", 'A'},
      {"3<Enter>", "Screen no. 3 ", 'D'},
      {"<Enter>   <Enter>  2 and more<Enter>", "Screen no. 2 ", 'C'},
      {"+1<Enter>", "Screen no. 1 ", 'B'},
      {"4<Enter>x3<Enter>", "Screen no. 3 ", 'D'},     // after the message, the prompt again
      {"abc<Enter>x1<Enter>", "Screen no. 1 ", 'B'},   // not a number: outside the file
  };
  for (const Case& c : cases) {
    BLANK();
    auto r = menu('e', c.keys);
    EXPECT_NE(r.failure, "") << c.keys;
    // The attribute follows from the letter: 'D' is three past 'A', so 10h + 3 = 13h.
    EXPECT_TRUE(SAMEBYTES(DISPLAYBYTES(), RECORD(c.record, uint8_t(0x10 + c.record - 'A')))) << c.keys;
    BLANK();
    // The same keys open the same record a second time, now to compare the number that the
    // generator itself keeps for it.
    r = menu('e', std::string(c.keys) + STATISTICS);
    EXPECT_EQ(hl::text(3, 17, 13), c.shown) << c.keys;
  }
}

TEST_F(ScreensMenu, EditRefusesNumbersOutsideTheFile) {
  // Four records are numbered 0 to 3, so 4 is the first number outside. In "3x" the letter touches
  // the digit, and the whole entry is refused, unlike a word set apart by a blank.
  for (const char* keys : {"4<Enter>", "-1<Enter>", "abc<Enter>", "99999<Enter>", "3x<Enter>"}) {
    BLANK();
    hl::clearTones();
    auto r = menu('e', keys);
    EXPECT_NE(r.failure, "") << keys;
    EXPECT_EQ(hl::text(11, 8, 40), NOSUCHSCREEN) << keys;
    // C9h is the upper left corner of the message box, one row above its text.
    EXPECT_EQ(hl::charAt(10, 7), 0xC9) << keys;
    EXPECT_FALSE(hl::tones().empty()) << keys;
  }
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(4)));
}

TEST_F(ScreensMenu, HundredOrEscLeavesThePromptSilently) {
  // 100 lies far outside a file of four records, yet it leaves the prompt as Esc does, with no
  // message and no tone. Esc also drops digits already typed.
  for (const char* keys : {"100<Enter>", "<Esc>", "12<Esc>"}) {
    SCOPED_TRACE(keys);
    hl::clearTones();
    auto r = menu('e', keys);
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(hl::tones().empty());
    EXPECT_EQ(hl::text(11, 8, 40), std::string(40, ' '));
    r = menu('d', keys);
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(4)));
  }
}

TEST_F(ScreensMenu, EditWithoutAFileAsksForOneFirst) {
  // NONAME.SCR in INUSE stands for no file chosen, so the file prompt comes before the number.
  INUSE = "NONAME.SCR";
  auto r = menu('e', "");
  EXPECT_EQ(hl::text(10, 5, 14), " File to load ");
  r = menu('e', "<Esc>");
  EXPECT_EQ(r.failure, "");
  // Esc at the file prompt leaves INUSE empty. The next run starts from that value and asks again,
  // so an empty name also counts as no file.
  EXPECT_EQ(INUSE, "");
  r = menu('e', "my.scr<Enter>2<Enter>");
  // The typed name is completed with drive and directory and keeps its lower case, while the file
  // is still found as MY.SCR.
  EXPECT_EQ(INUSE, "C:\\my.scr");
  EXPECT_TRUE(SAMEBYTES(DISPLAYBYTES(), RECORD('C', 0x12)));
}

TEST_F(ScreensMenu, EditWorksInTheFilesDirectory) {
  dir.write("SUB/MY.SCR", FILEOF(2));
  INUSE = "C:\\SUB\\MY.SCR";
  // The file in SUB has two records and the MY.SCR of the current directory has four. That 3 is
  // refused here shows that the records counted are those of the file in use.
  auto r = menu('e', "3<Enter>x1<Enter>" + QUIT);
  EXPECT_EQ(r.failure, "");
  // The command works in the file's own directory and must come back to the one it started from.
  EXPECT_EQ(dosDir(), "C:\\");
}

TEST_F(ScreensMenu, AFileWhoseDirectoryHasGoneIsNotLookedForElsewhere) {
  INUSE = "C:\\GONE\\MY.SCR";  // a MY.SCR of the current directory must stay untouched
  for (char item : {'e', 'd'}) {
    BLANK();
    auto r = menu(item, "");
    // The boxes of Delete stand one row lower than those of Edit, hence row 9 for 'd' and row 8
    // for 'e'.
    EXPECT_NE(hl::rowText(item == 'e' ? 8 : 9).find(" Cannot locate screen file in use. "), std::string::npos)
        << item;
    r = menu(item, "x");
    EXPECT_EQ(r.failure, "") << item;
    EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(4))) << item;
    EXPECT_EQ(dosDir(), "C:\\");
  }
}

// ==== Delete ====

TEST_F(ScreensMenu, DeleteBlanksTheRecordAndKeepsTheFileLength) {
  auto r = menu('d', "2<Enter>");
  EXPECT_EQ(hl::text(31, 12, 21), " Correct screen? Y/N ");
  // The x answers neither yes nor no; the lower-case y that follows confirms.
  r = menu('d', "2<Enter>xy");
  EXPECT_EQ(r.failure, "");
  // Four records of 4000 bytes remain. The screen is overwritten in place and not taken out, so
  // screen 3 keeps its number.
  ASSERT_EQ(sizeOf("MY.SCR"), 16000u);
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 2), RECORD(' ', ENTRYATTR(10))));
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 1), RECORD('B', 0x11)));
  EXPECT_TRUE(SAMEBYTES(record("MY.SCR", 3), RECORD('D', 0x13)));
  EXPECT_EQ(dosDir(), "C:\\");
}

TEST_F(ScreensMenu, DeleteAnsweredNoWritesNothing) {
  auto r = menu('d', "3<Enter>N");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(SAMEBYTES(dir.read("MY.SCR"), FILEOF(4)));
}

TEST_F(ScreensMenu, DeletePromptPositions) {
  auto r = menu('d', "7");
  EXPECT_EQ(hl::text(10, 6, 18), " Number of screen ");
  // Here the entry stands in row 7 with attribute 07h; Edit has it in row 6 with 0Fh.
  EXPECT_EQ(hl::charAt(11, 7), '7');
  EXPECT_EQ(hl::attrAt(11, 7), 0x07);
  r = menu('d', "7<Enter>");
  EXPECT_EQ(hl::text(11, 9, 40), NOSUCHSCREEN);
}

// ==== View all ====

TEST_F(ScreensMenu, ViewAllShowsEachRecordWithItsLabel) {
  auto r = menu('v', "");
  std::string want = RECORD('A', 0x10);
  EXPECT_EQ(hl::text(1, 25, 10), " Template ");
  EXPECT_EQ(hl::attrAt(1, 25), 0x78);
  // The label " Template " covers columns 1 to 10 in attribute 78h, and from column 11 on the
  // record shows again.
  EXPECT_EQ(hl::attrAt(10, 25), 0x78);
  EXPECT_EQ(hl::charAt(11, 25), 'A');
  EXPECT_EQ(hl::attrAt(11, 25), 0x10);
  // The label overwrites part of row 25, so just the first 24 rows are compared: 24 x 80 cells x 2
  // bytes = 3840.
  EXPECT_TRUE(SAMEBYTES(DISPLAYBYTES().substr(0, 3840), want.substr(0, 3840)));

  // Each key goes one record further, so two keys lead from the template past screen 1 to screen
  // 2. Its label is 13 characters long, and the record goes on in column 14.
  r = menu('v', "xx");
  EXPECT_EQ(hl::text(1, 25, 13), " Screen no 2 ");
  EXPECT_EQ(hl::attrAt(13, 25), 0x78);
  EXPECT_EQ(hl::charAt(14, 25), 'C');

  // The fourth key leaves the last of the four records and ends the showing.
  r = menu('v', "xxxx");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dosDir(), "C:\\");

  // Esc ends the showing at once: the key after it stays unread.
  r = menu('v', "<Esc>x");
  EXPECT_EQ(r.failure, "");
  // The unread key would fail the check at the start of menu(), so no further run may follow in
  // this test.
  EXPECT_EQ(hl::keysLeft(), 1u);
}

TEST_F(ScreensMenu, ViewAllOfATemplateOnlyFileSaysThereAreNoScreens) {
  // One record is the template alone and none is an empty file; in both there is no screen to
  // show.
  for (int records : {1, 0}) {
    dir.write("MY.SCR", FILEOF(records));
    BLANK();
    hl::clearTones();
    auto r = menu('v', "");
    EXPECT_EQ(hl::text(4, 8, 66), " There are no screens in the file in use, hit any key to continue.");
    EXPECT_FALSE(hl::tones().empty());
    EXPECT_FALSE(hl::cursorVisible());
    r = menu('v', "x");
    EXPECT_EQ(r.failure, "");
  }
}

TEST_F(ScreensMenu, ViewAllWithoutAFileAsksForOne) {
  INUSE = "NONAME.SCR";
  auto r = menu('v', "");
  EXPECT_EQ(hl::text(10, 7, 14), " File to load ");
}

// ==== Add ====

TEST_F(ScreensMenu, AddClearsTheDisplayAndSavesANewScreen) {
  // Z is typed on the cleared display, the menu entry four down saves it, and QUIT leaves the
  // generator.
  auto r = menu('a', "Z<F10><Down><Down><Down><Down><Enter>" + QUIT);
  EXPECT_EQ(r.failure, "");
  // The new screen is appended as record 4, which makes 5 x 4000 = 20000 bytes.
  ASSERT_EQ(sizeOf("MY.SCR"), 20000u);
  const std::string rec = record("MY.SCR", 4);
  EXPECT_EQ(rec.substr(0, 2), std::string("Z\x0F"));
  EXPECT_EQ(rec.substr(2, 2), std::string(" ") + char(ENTRYATTR(10)));
  // Bytes 3998 and 3999 are the last of the 2000 cells. Untouched cells have the same blank and
  // attribute that Delete writes.
  EXPECT_EQ(rec.substr(3998, 2), std::string(" ") + char(ENTRYATTR(10)));
}

TEST_F(ScreensMenu, AddAsksForAFileWhenNoneIsInUse) {
  INUSE = "NONAME.SCR";
  auto r = menu('a', "");
  EXPECT_EQ(hl::text(10, 4, 14), " File to load ");
  r = menu('a', "my.scr<Enter>" + QUIT);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(INUSE, "C:\\my.scr");
}

TEST_F(ScreensMenu, AddIsRefusedWhenTheFileHolds255Screens) {
  // 256 records are the template and 255 screens, the most a file may hold; their contents do not
  // matter here.
  dir.write("MY.SCR", std::string(256 * 4000, 'x'));
  auto r = menu('a', "");
  EXPECT_EQ(hl::text(11, 11, 61), " The file already holds 255 screens, hit any key to continue.");
  r = menu('a', "<Space>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(sizeOf("MY.SCR"), 256u * 4000);
}

// ==== Copy ====

class CopyScreens : public ScreensMenu {
 protected:
  void SetUp() override {
    ScreensMenu::SetUp();
    dir.write("SRC/A.SCR", FILEOF(3));
    dir.write("DST/EMPTY.SCR", "");
    // B.SCR starts with a template and one screen, so whatever is copied into it becomes record 2.
    dir.write("DST/B.SCR", RECORD('t', 0x70) + RECORD('u', 0x71));
    ASSERT_EQ(dos::changeDirectory("C:\\DST"), 0);
  }
  // Copy from C:\DST; a script that ends mid-copy leaves the directory where
  // the copy was, so each run starts from C:\DST again.
  hl::RunResult copy(const std::string& keys) {
    EXPECT_EQ(dos::changeDirectory("C:\\DST"), 0);
    return menu('c', keys);
  }
};

TEST_F(CopyScreens, TemplateIntoAnEmptyDestinationBecomesItsTemplate) {
  auto r = copy("C:\\SRC\\A.SCR<Enter>C:\\DST\\EMPTY.SCR<Enter>0<Enter>");
  EXPECT_EQ(r.failure, "");
  // A copy goes to the end of the destination, and in an empty file the end is record 0, the place
  // of the template.
  EXPECT_TRUE(SAMEBYTES(dir.read("DST/EMPTY.SCR"), RECORD('A', 0x10)));
  EXPECT_EQ(dosDir(), "C:\\DST");
}

TEST_F(CopyScreens, ScreenAppendedToTheDestination) {
  // B.SCR is given without a path and is found in C:\DST, where Copy started, although the source
  // lies in C:\SRC.
  auto r = copy("C:\\SRC\\A.SCR<Enter>B.SCR<Enter>2<Enter>");
  EXPECT_EQ(r.failure, "");
  ASSERT_EQ(sizeOf("DST/B.SCR"), 12000u);
  EXPECT_TRUE(SAMEBYTES(record("DST/B.SCR", 2), RECORD('C', 0x12)));
  EXPECT_TRUE(SAMEBYTES(dir.read("SRC/A.SCR"), FILEOF(3)));
  EXPECT_EQ(dosDir(), "C:\\DST");
}

// Long and odd names are whole: a 200-character source, a destination with a
// blank and a CP437 letter (é, 82h), and a file named as the first twelve
// characters of the destination, which is left alone.
TEST_F(CopyScreens, LongAndOddNamesAreWhole) {
  // 196 letters and the four characters of ".scr" make the 200. The keys give é as the CP437 byte
  // 82h, while the host's file name has it in UTF-8.
  const std::string source = std::string(196, 's') + ".scr";
  dir.write("SRC/" + source, FILEOF(3));
  dir.write("DST/my caf\xc3\xa9 screens.scr", RECORD('t', 0x70));
  dir.write("DST/my caf\xc3\xa9 scr", "notes");
  auto r = copy("C:\\SRC\\" + source + "<Enter>my caf\x82 screens.scr<Enter>1<Enter>");
  EXPECT_EQ(r.failure, "");
  ASSERT_EQ(sizeOf("DST/my caf\xc3\xa9 screens.scr"), 8000u);
  EXPECT_TRUE(SAMEBYTES(record("DST/my caf\xc3\xa9 screens.scr", 1), RECORD('B', 0x11)));
  EXPECT_EQ(dir.read("DST/my caf\xc3\xa9 scr"), "notes");
}

TEST_F(CopyScreens, PromptsAsDrawn) {
  auto r = copy("");
  EXPECT_EQ(hl::text(10, 8, 13), " Source file ");
  EXPECT_EQ(hl::charAt(60, 10), 0xBC);
  // The source is not looked up when it is entered: x names no file, and the destination is still
  // asked for.
  r = copy("x<Enter>");
  EXPECT_EQ(hl::text(11, 10, 18), " Destination file ");
  EXPECT_EQ(hl::charAt(61, 12), 0xBC);
  r = copy("C:\\SRC\\A.SCR<Enter>B.SCR<Enter>");
  EXPECT_EQ(hl::text(10, 9, 18), " Number of Screen ");
}

TEST_F(CopyScreens, FailuresEndOrAskAgain) {
  struct Case {
    const char* keys;
    int col, row;      // where the message text starts
    const char* text;  // the message
  };
  // A missing source is reported after both names are entered, a missing destination only after
  // the number. The source has records 0 to 2, so 3 is the first one refused. Column -1 marks the
  // case that succeeds.
  const Case cases[] = {
      {"C:\\SRC\\NONE.SCR<Enter>B.SCR<Enter>", 14, 13, " Cannot locate file, hit any key to continue."},
      {"C:\\SRC\\A.SCR<Enter>C:\\DST\\NONE.SCR<Enter>1<Enter>", 10, 11,
       " Cannot locate file, hit any key to continue."},
      {"C:\\SRC\\A.SCR<Enter>B.SCR<Enter>3<Enter>", 13, 15, " That screen does not exist in the file."},
      {"C:\\SRC\\A.SCR<Enter>B.SCR<Enter>x<Enter>", -1, -1, ""},  // not a number: 0, the template
      {"C:\\NOPE\\A.SCR<Enter>B.SCR<Enter>", 11, 11, " That path does not exist, hit any key to continue. "},
  };
  for (const Case& c : cases) {
    // The case that succeeds appends to B.SCR, so the file is made anew each time and 8000 bytes
    // again mean that nothing was written.
    dir.write("DST/B.SCR", RECORD('t', 0x70) + RECORD('u', 0x71));
    BLANK();
    auto r = copy(c.keys);
    if (c.col < 0) {
      EXPECT_EQ(r.failure, "") << c.keys;
      EXPECT_TRUE(SAMEBYTES(record("DST/B.SCR", 2), RECORD('A', 0x10))) << c.keys;
      continue;
    }
    EXPECT_NE(r.failure, "") << c.keys;
    EXPECT_EQ(hl::text(c.col, c.row, int(std::string(c.text).size())), c.text) << c.keys;
    // Esc at the message ends Copy, with the destination unchanged and the starting directory
    // restored.
    r = copy(std::string(c.keys) + "<Esc>");
    EXPECT_EQ(sizeOf("DST/B.SCR"), 8000u) << c.keys;
    EXPECT_EQ(dosDir(), "C:\\DST") << c.keys;
  }
}

TEST_F(CopyScreens, AnotherKeyAfterAMessageAsksFromTheSourceAgain) {
  auto r = copy("C:\\SRC\\A.SCR<Enter>B.SCR<Enter>7<Enter>x");
  EXPECT_EQ(hl::text(10, 8, 13), " Source file ");
  EXPECT_EQ(dosDir(), "C:\\DST");  // asked again from where Copy started
  // The second round offers the earlier entries: two Enters accept both names, Del removes the 7
  // and 1 is typed in its place.
  r = copy("C:\\SRC\\A.SCR<Enter>B.SCR<Enter>7<Enter>x<Enter><Enter><Del>1<Enter>");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(SAMEBYTES(record("DST/B.SCR", 2), RECORD('B', 0x11)));
  EXPECT_EQ(dosDir(), "C:\\DST");
}

TEST_F(CopyScreens, AFullDestinationIsRefused) {
  dir.write("DST/FULL.SCR", std::string(256 * 4000, 'f'));
  auto r = copy("C:\\SRC\\A.SCR<Enter>FULL.SCR<Enter>1<Enter>");
  EXPECT_EQ(hl::text(11, 11, 61), " The file already holds 255 screens, hit any key to continue.");
  // Here any key ends Copy; it does not ask for the source again as it does after a wrong number.
  r = copy("C:\\SRC\\A.SCR<Enter>FULL.SCR<Enter>1<Enter>x");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(sizeOf("DST/FULL.SCR"), 256u * 4000);
  EXPECT_EQ(dosDir(), "C:\\DST");
}

TEST_F(CopyScreens, HundredEndsSilently) {
  // As in Edit and Delete, 100 ends the command without a message, even after both names have been
  // entered.
  auto r = copy("C:\\SRC\\A.SCR<Enter>B.SCR<Enter>100<Enter>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(sizeOf("DST/B.SCR"), 8000u);
  EXPECT_EQ(dosDir(), "C:\\DST");
}
