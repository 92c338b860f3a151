// The screen kit: the field editor's rules, the date converters, the title
// bar and the dialog box.
#include "console/crt.h"
#include "qnt/dates.h"
#include "qnt/fieldeditor.h"
#include "qnt/screen.h"
#include "tests/qnt/fixture.h"

namespace {

// Drives the field editor, the date converters and the title and dialog drawing with scripted
// keys, then checks the globals they leave and the cells of the headless screen. Edit sets up
// display, colours and field in that order before the editor runs. A script that runs out while
// the field still waits gives a non-empty failure, which some tests want, because the screen can
// then be examined in the middle of an edit. The monochrome variant reuses all this on another
// display.
class QntKit : public QntTest {
 protected:
  // Edits `start` in a field of `width` at row 5, column 10 with the keys.
  hl::RunResult Edit(const std::string& start, int width, std::string_view keys) {
    return Run(keys, [=] {
      DetectDisplay();
      SetColors(15, 1);
      SetField(5, 10, width, start, "Type here");
      FieldEditor();
    });
  }
};

TEST_F(QntKit, FieldEditorEndings) {
  struct Case {
    std::string start;
    int width;
    std::string keys, text, terminating;
    int code;
  };
  // Up and Down leave H and P as terminating text, just like the typed letters, so KeyCode has to
  // tell them apart: 1 for Up, 2 for Down, the character's own code for a typed H. Backspace
  // depends on the position: from the third character of "abc" it only steps back, so X then
  // replaces b; from behind the c it deletes the c.
  const Case cases[] = {
      {"", 1, "a", "a", "a", 'a'},                       // width 1 ends at once
      {"abc", 10, "<Enter>", "abc", "\r", 13},
      {"abc", 10, "x<Esc>", "xbc", "\x1b", 27},           // typing overwrites from p = 1
      {"abc", 10, "<Up>", "abc", "H", 1},
      {"abc", 10, "<Down>", "abc", "P", 2},
      {"abc", 10, "<Right><Right><BS>X<Enter>", "aXc", "\r", 13},  // Backspace inside moves left
      {"abc", 10, "<Right><Right><Right><BS><Enter>", "ab", "\r", 13},
      {"abc", 10, "<End><Right><Right><Right>de<Enter>", "abcde", "\r", 13},
      {"abc", 3, "XYZ", "XYZ", "Z", 'Z'},                // full field ends like Enter
      {"abc", 3, "<Right>X<Enter>", "aXc", "\r", 13},    // inside a full field typing overwrites
      {"ab", 3, "<Right><Right>H", "abH", "H", 'H'},     // typed H is no up arrow
  };
  for (const Case& c : cases) {
    const hl::RunResult r = Edit(c.start, c.width, c.keys);
    EXPECT_EQ(r.failure, "") << c.keys;
    EXPECT_EQ(FieldText, c.text) << c.keys;
    EXPECT_EQ(TerminatingKey, c.terminating) << c.keys;
    EXPECT_EQ(KeyCode, c.code) << c.keys;
    EXPECT_EQ(EndedUp(), c.keys == "<Up>") << c.keys;
  }
}

TEST_F(QntKit, RefusedMovesBeep) {
  const std::string refused[] = {"<Right>", "<Left>", "<BS>", "<F1>"};
  for (const std::string& key : refused) {
    hl::clearTones();
    Edit("", 5, key + "<Enter>");
    EXPECT_EQ(Beeps(), 1) << key;
    EXPECT_EQ(FieldText, "");
  }
  hl::clearTones();
  // Two moves lead from a to the place behind b; the third is refused, although the field is five
  // wide.
  Edit("ab", 5, "<Right><Right><Right><Enter>");  // past the end of the text
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(QntKit, FieldShowsReversedAndPromptInTheBox) {
  // SetField takes the row first, the hl screen readers the column first, so the field at row 5,
  // column 10 is read at (10, 5). Colour 15 on 1 is 0x1F; reversed it becomes 0x71, as a
  // background has only three colour bits and 15 is cut to 7.
  const hl::RunResult r = Edit("abc", 6, "<Right>");
  EXPECT_NE(r.failure, "");  // waits inside the field
  EXPECT_EQ(hl::text(10, 5, 6), "abc   ");
  EXPECT_EQ(hl::attrAt(10, 5), 0x1F);  // passed over: current colours
  EXPECT_EQ(hl::attrAt(11, 5), 0x71);  // the rest reversed
  EXPECT_EQ(hl::text(7, 22, 9), "Type here");
  EXPECT_EQ(hl::cursorCol(), 11);
  EXPECT_TRUE(hl::cursorVisible());

  Edit("abc", 6, "<Enter>");
  EXPECT_EQ(hl::attrAt(12, 5), 0x1F);  // afterwards in the current colours
  EXPECT_EQ(hl::text(7, 22, 9), "         ");
  EXPECT_FALSE(hl::cursorVisible());
}

TEST_F(QntKit, OverflowNoticeOnlyAfterTheLastPosition) {
  const hl::RunResult waiting = Edit("abc", 3, "<Right><Right><Right>d");
  EXPECT_NE(waiting.failure, "");
  EXPECT_EQ(hl::text(5, 25, 39), "Field overflow, press ENTER to continue");
  EXPECT_EQ(hl::attrAt(5, 25), 0x80 | 0x07);  // 23 on 0: blinking white

  hl::clearTones();
  // The d raises the notice, x does not dismiss it, the first Enter does, and the second Enter
  // ends the field. Neither letter reaches the text.
  Edit("abc", 3, "<Right><Right><Right>dx<Enter><Enter>");
  EXPECT_EQ(FieldText, "abc");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(hl::rawText(5, 25, 65), std::string(65, char(176)));
}

TEST_F(QntKit, Dates) {
  EXPECT_EQ(PackDate("12-31-1989"), "123189");
  EXPECT_EQ(PackDate("12-31-89"), "123189");
  EXPECT_EQ(ExpandDate("123189"), "12-31-89");
  EXPECT_EQ(ExpandDate("      "), "  -  -  ");
  EXPECT_EQ(ExpandTime("0905"), "09:05");
  struct Order {
    const char *a, *b;
    bool before;
  };
  // Years have two digits, so their order wraps: 99 comes before 00, yet 79 does not come before
  // 80, which fits a century window starting at 80. Equal dates are not before each other.
  const Order orders[] = {
      {"123189", "010190", true}, {"010190", "010190", false}, {"123199", "010100", true},
      {"010100", "123199", false}, {"061579", "010180", false}, {"010290", "020190", true},
      {"020190", "010290", false},
  };
  for (const Order& o : orders) EXPECT_EQ(DateBefore(o.a, o.b), o.before) << o.a << " " << o.b;
}

TEST_F(QntKit, ClockReadings) {
  Run("", [] {});
  EXPECT_EQ(TodayText(), "03-15-1990");
  EXPECT_EQ(NowPacked(), "1030");
}

TEST_F(QntKit, TitleBarAndDialogBox) {
  Run("", [] {
    DetectDisplay();
    // This is a global that an earlier test in the same process may have left set; clearing it has
    // the background drawn here.
    BackgroundDrawn = false;
    TitleBar();
    DialogBox();
    WRITE("");
  });
  // (80 - 30) / 2 + 1 = 26, counting columns from 1.
  EXPECT_EQ(CenterColumn(30), 26);
  EXPECT_EQ(CenterColumn(16), 33);
  EXPECT_EQ(hl::text(26, 1, 30), "Parlomet (QNT)        Ver. 1.0");
  EXPECT_EQ(hl::attrAt(1, 1), 0x5A);
  EXPECT_EQ(hl::rawText(1, 2, 1), std::string(1, char(176)));
  EXPECT_EQ(hl::attrAt(1, 2), 0x31);
  EXPECT_EQ(hl::text(7, 20, 14), " Dialog Box : ");
  EXPECT_EQ(hl::attrAt(7, 20), 0x1E);
  EXPECT_EQ(hl::attrAt(6, 21), 0x40);
  EXPECT_EQ(hl::attrAt(75, 24), 0x40);
  EXPECT_EQ(hl::attrAt(76, 24), 0x31);
  EXPECT_EQ(TEXTATTR, 0x4E);
  // 10 on 5 is the title bar's 0x5A: the dialog box leaves these two alone although TEXTATTR
  // already holds its own 0x4E.
  EXPECT_EQ(CurrentForeground, 10);
  EXPECT_EQ(CurrentBackground, 5);
  EXPECT_EQ(hl::rawText(1, 25, 80), std::string(80, char(176)));  // nothing scrolled
}

class QntMonoKit : public QntKit {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which starts the display with this flag.
    mono = true;
    QntKit::SetUp();
  }
};

TEST_F(QntMonoKit, MonochromeSchemes) {
  Run("", [] {
    DetectDisplay();
    TitleBar();
    DialogBox();
  });
  EXPECT_TRUE(Monochrome);
  EXPECT_EQ(hl::attrAt(1, 1), 0x07);
  EXPECT_EQ(hl::attrAt(1, 3), 0x70);
  EXPECT_EQ(hl::attrAt(6, 22), 0x00);
}

}  // namespace
