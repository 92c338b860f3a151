// What the editor shows: the status line, text rows, scrolling, and the
// messages of long lines and a full buffer.
#include <string>

#include "console/headless.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace hl = console::headless;

using ScreenTest = EditorTest;

// The last line gets no line end, so n gives exactly n lines and no empty one behind them: 2 makes
// "L1\r\nL2".
std::string numberedLines(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += "L" + std::to_string(i) + (i < n ? "\r\n" : "");
  return t;
}

TEST_F(ScreenTest, EmptyTextShowsLineAndColumnOneAndABlankWindow) {
  ASSERT_EQ(load(""), 0);
  edit("<F10>");
  EXPECT_EQ(hl::text(1, 2, 54), "      Line 1    Col 1   Insert Indent     D:X.BAT     ");
  EXPECT_EQ(hl::attrAt(7, 2), 0x07);
  // Row 24 belongs to the window too, so the blank check runs over all 22 text rows.
  for (int r = 3; r <= 24; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(hl::attrAt(1, 3), 0x0E);
}

TEST_F(ScreenTest, TheMonochromeAdapterUsesItsOwnAttributes) {
  hl::start(true);
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT, ".BAT",
                             EXITCOMMANDS, nullptr, initCalled),
            0);
  ASSERT_EQ(load("a\x01"), 0);
  edit("<F10>");
  // Text is 0Fh here where the color console gives 0Eh; the control character and the status line
  // both keep 07h.
  EXPECT_EQ(hl::attrAt(1, 3), 0x0F);
  EXPECT_EQ(hl::attrAt(2, 3), 0x07);
  EXPECT_EQ(hl::attrAt(7, 2), 0x07);
}

TEST_F(ScreenTest, TextRowsShowTabsControlCharactersAndFFh) {
  // The literals are split because b and c are hex digits and would run into the escape before
  // them. The tab after four characters fills up to column 9, 07h shows as G (07h + 40h = 47h),
  // and FFh shows as the cell value 01h.
  ASSERT_EQ(load("abcd\tx\r\na\x07" "b\xFF" "c\r\nend"), 0);
  edit("<F10>");
  EXPECT_EQ(hl::text(1, 3, 10), "abcd    x ");
  EXPECT_EQ(hl::rawText(1, 4, 5), std::string("aGb\x01" "c"));
  EXPECT_EQ(hl::attrAt(2, 4), 0x07);  // the control character in the status attribute
  EXPECT_EQ(hl::attrAt(3, 4), 0x0E);
  EXPECT_EQ(hl::text(1, 5, 4), "end ");
  EXPECT_EQ(row(6), std::string(80, ' '));
}

TEST_F(ScreenTest, EscTypedWithCtrlPShowsAsABracketInTheStatusAttribute) {
  ASSERT_EQ(load(""), 0);
  // Esc is 1Bh, and 1Bh + 40h = 5Bh is the bracket.
  edit("^P<Esc><F10>");
  EXPECT_EQ(hl::text(1, 3, 1), "[");
  EXPECT_EQ(hl::attrAt(1, 3), 0x07);
}

TEST_F(ScreenTest, ALineEndTypedWithCtrlPRedrawsTheRowsBelow) {
  ASSERT_EQ(load("ab\r\ncd\r\nef"), 0);
  // Ctrl-P puts a bare 0Ah into the text, not a CR LF pair, yet the screen treats it as a line
  // end: b gets its own row and the rows below move down by one.
  edit("<Right>^P^J<Down><F10>");
  EXPECT_EQ(text(), "a\nb\r\ncd\r\nef");
  EXPECT_EQ(hl::text(1, 3, 3), "a  ");
  EXPECT_EQ(hl::text(1, 4, 3), "b  ");
  EXPECT_EQ(hl::text(1, 5, 3), "cd ");
  EXPECT_EQ(hl::text(1, 6, 3), "ef ");
}

TEST_F(ScreenTest, ThePartialKeyIsShownAtColumnZero) {
  ASSERT_EQ(load(""), 0);
  hl::keys("<Ctrl-K>");
  // The run stops inside the editor when the keys are used up, which leaves the half-typed command
  // on the screen. The fixture's edit() would count that as a failure, so tests of such passing
  // states call hl::run directly.
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 4), "^K  ");
}

TEST_F(ScreenTest, TypingPastTheRightEdgeShiftsTheView) {
  ASSERT_EQ(load(""), 0);
  std::string typed;
  for (int i = 0; i < 85; ++i) typed += char('a' + i % 26);
  hl::keys(typed);
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  // After 85 characters the cursor is on column 86 of the line but on column 79 of the screen. The
  // view therefore starts at column 86 - 79 + 1 = 8, which is index 7 of the typed string.
  EXPECT_EQ(hl::cursorCol(), 79);
  EXPECT_EQ(hl::text(1, 3, 3), typed.substr(7, 3));
  EXPECT_EQ(hl::text(17, 2, 7), "Col 86 ");
  ASSERT_EQ(load(""), 0);
  hl::keys(typed + "<Home>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 3, 3), "abc");
  EXPECT_EQ(hl::cursorCol(), 1);
}

TEST_F(ScreenTest, TheCursorNeverUsesTheLastRowAndPagesMoveRMinusOneLines) {
  ASSERT_EQ(load(numberedLines(100)), 0);
  std::string downs;
  for (int i = 0; i < 21; ++i) downs += "<Down>";
  edit(downs + "<F10>");
  EXPECT_EQ(hl::text(1, 3, 3), "L2 ");
  EXPECT_EQ(hl::text(1, 23, 4), "L22 ");
  EXPECT_EQ(hl::text(1, 24, 4), "L23 ");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 22   ");

  ed.CURSORPOS = 0;
  RESETBINARYEDITOR(ed);
  edit("<PgDn><F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 22   ");
  EXPECT_EQ(hl::text(1, 3, 4), "L22 ");
  edit("<PgDn><PgUp><PgUp><F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 1    ");
  EXPECT_EQ(hl::text(1, 3, 4), "L1  ");
}

TEST_F(ScreenTest, ScrollUpAndDownMoveTheViewByOneLine) {
  ASSERT_EQ(load(numberedLines(40)), 0);
  ed.CURSORPOS = 0;
  edit("^Z^Z<F10>");
  EXPECT_EQ(hl::text(1, 3, 3), "L3 ");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 3    ");  // the cursor went down with the view
  edit("^W<F10>");
  EXPECT_EQ(hl::text(1, 3, 3), "L2 ");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 3    ");
  edit("^W^W^W<F10>");
  EXPECT_EQ(hl::text(1, 3, 3), "L1 ");
  // FFh is the first unbound entry of the extended table: Scroll up.
  edit("^Z<word:0x00FF><F10>");
  EXPECT_EQ(hl::text(1, 3, 3), "L1 ");
}

TEST_F(ScreenTest, BottomOfWindowIsTheLowestRowTheCursorUses) {
  ASSERT_EQ(load(numberedLines(40)), 0);
  ed.CURSORPOS = 0;
  edit("^QX<F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 21   ");
  edit("^QE<F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 1    ");
  edit("<Ctrl-End><F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 21   ");
  edit("<Ctrl-Home><F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 1    ");
}

TEST_F(ScreenTest, TypedAheadKeysAreAllHandledAndTheScreenCatchesUp) {
  ASSERT_EQ(load(numberedLines(2000)), 0);
  ed.CURSORPOS = 0;
  hl::keys("<PgDn><PgDn>x<Ctrl-Q>C<Ctrl-Q>Ry", 0);
  edit("<F10>");
  EXPECT_EQ(hl::text(7, 2, 10), "Line 1    ");
  EXPECT_EQ(hl::text(1, 3, 4), "yL1 ");
  EXPECT_EQ(text().substr(0, 3), "yL1");
  EXPECT_NE(text().find("xL43"), std::string::npos);
}

TEST_F(ScreenTest, NarrowAndFramedWindowsShowWhatFits) {
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 2, 3, 79, 23, true, EDOPTINSERT + EDOPTINDENT,
                             ".BAT", EXITCOMMANDS, nullptr, initCalled),
            0);
  ASSERT_EQ(load("x"), 0);
  edit("<F10>");
  EXPECT_EQ(hl::text(2, 3, 52), "      Line 1    Col 1   Insert Indent     D:X.BAT   ");
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 30, 10, true, EDOPTINSERT + EDOPTINDENT,
                             ".BAT", EXITCOMMANDS, nullptr, initCalled),
            0);
  ASSERT_EQ(load("x"), 0);
  edit("<F10>");
  // The window ends at column 30, right after Insert, so Indent and the file name are cut off and
  // column 31 is blank.
  EXPECT_EQ(hl::text(1, 2, 31), "      Line 1    Col 1   Insert ");
}

TEST_F(ScreenTest, LongLinesAreSplitAfterColumn242) {
  struct Case {
    int length;
    bool split;
  };
  // 248 is the longest line left whole. One more character splits it, and the cut is then at 242,
  // not 248: 249 becomes 242 + 7 and 300 becomes 242 + 58.
  for (const Case c : {Case{300, true}, Case{248, false}, Case{249, true}}) {
    SCOPED_TRACE(c.length);
    ASSERT_EQ(load(std::string(size_t(c.length), 'a')), 0);
    ed.CURSORPOS = 0;
    if (c.split) {
      hl::keys("x");  // ignored: only ESC ends the notice
      hl::run([&] { USEBINARYEDITOR(ed, ""); });
      EXPECT_EQ(hl::text(1, 2, 40), "Line too long - CR inserted. Press <ESC>");
      EXPECT_EQ(hl::attrAt(1, 2), 0x1E);
      RESETBINARYEDITOR(ed);
      // The run above stopped inside the notice, so the text is loaded afresh before the split is
      // followed to its end.
      ASSERT_EQ(load(std::string(size_t(c.length), 'a')), 0);
      edit("<Esc><F10>");
      EXPECT_EQ(text(), std::string(242, 'a') + "\r\n" + std::string(size_t(c.length - 242), 'a'));
    } else {
      edit("<F10>");
      EXPECT_EQ(text(), std::string(size_t(c.length), 'a'));
    }
    // The inserted line end does not count as a change by the user.
    EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
  }
}

TEST_F(ScreenTest, ASplitReachedDuringARunShowsTheRestOnTheRowBelow) {
  ASSERT_EQ(load("top\r\n" + std::string(300, 'a') + "\r\nlast"), 0);
  ed.CURSORPOS = 0;
  edit("<Down><Esc><F10>");
  // Only 80 of the first part's 242 characters fit in the row; the remaining 58 start the next row
  // and push "last" down to row 6.
  EXPECT_EQ(row(4), std::string(80, 'a'));
  EXPECT_EQ(row(5), std::string(58, 'a') + std::string(22, ' '));
  EXPECT_EQ(row(6), "last" + std::string(76, ' '));
}

TEST_F(ScreenTest, ALongLineWithoutRoomToSplitIsEditedInPartAndKeptWhole) {
  std::string t = std::string(300, 'b') + "\r\n";
  while (t.size() + 72 < 57758 - 1) t += std::string(70, 'c') + "\r\n";
  // The text is filled to 57757 bytes, which leaves one byte free where the CR LF of a split needs
  // two.
  t += std::string(57758 - 1 - t.size(), 'd');
  ASSERT_EQ(load(t), 0);
  ed.CURSORPOS = 0;
  // The split does not fit: the first 248 columns are edited, the rest kept.
  edit("<Esc><Esc><Del><Down><F10>");
  // EXPECT_TRUE keeps a failure from printing two texts of over 57000 bytes.
  EXPECT_TRUE(text() == t.substr(1));
  EXPECT_EQ(ed.EOTEXT, 57756);
}

// A text that leaves `free` bytes of the buffer.
std::string fillingText(size_t free) {
  std::string t(57758 - free, 'a');
  // Each CR LF overwrites two letters, so the length stays as computed. Lines are 70 letters and
  // start every 72 bytes: 0, 72, 144. The bound keeps at least one letter behind the last line
  // end.
  for (size_t i = 70; i + 2 < t.size(); i += 72) t.replace(i, 2, "\r\n");
  return t;
}

TEST_F(ScreenTest, FewBytesLeftShowsAWarningUntilTheNextKey) {
  ASSERT_EQ(load(fillingText(100)), 0);
  ed.CURSORPOS = 0;
  hl::keys("x<Down>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 27), "WARNING: 99 byte(s) left   ");
  EXPECT_EQ(hl::attrAt(1, 2), 0x1E);
  ASSERT_EQ(load(fillingText(100)), 0);
  ed.CURSORPOS = 0;
  hl::keys("x<Down><Down>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 16), "      Line 3    ");
}

TEST_F(ScreenTest, TheKeyAfterAWarningKeepsItsPlaceAmongTheStartCommands) {
  ASSERT_EQ(load(fillingText(100)), 0);
  ed.CURSORPOS = 0;
  hl::keys("<F10>");
  // 18h is Ctrl-X, line down; leaving the changed line brings up the warning, and a is the key
  // that ends it. The cursor is then on column 2 of the second line, so "ab" lands after its first
  // letter. Were a put back behind b, the line would start with "aba".
  hl::run([&] { USEBINARYEDITOR(ed, "x\x18" "ab"); });
  EXPECT_EQ(text().substr(0, 76), "x" + std::string(70, 'a') + "\r\naab");
}

TEST_F(ScreenTest, AnInsertionThatDoesNotFitChangesNothing) {
  const std::string t = fillingText(1);
  ASSERT_EQ(load(t), 0);
  ed.CURSORPOS = 0;
  hl::keys("xy<Down>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  // The line cannot be stored: the notice names the way out.
  EXPECT_EQ(hl::text(1, 2, 60), "ERROR: Out of space - ^Q L gives the line up. Press <ESC>   ");
  // The edit stays in the line and the cursor on it; Restore line lets it go.
  ASSERT_EQ(load(t), 0);
  ed.CURSORPOS = 0;
  // One byte is free, so neither the two letters nor the CR LF of Enter can be stored. After ^Q L
  // the cursor keeps column 3, and Down takes it to the second line, which starts at offset 72: 72
  // + 2 = 74.
  edit("xy<Down><Esc>^QL<Down><Enter><Esc><F10>");
  EXPECT_EQ(text(), t);
  EXPECT_EQ(ed.CURSORPOS, 74);
}

const char* errorText(uint16_t number) { return number == 7 ? "Bad label" : "Other"; }

TEST_F(ScreenTest, ErrorListJumpsAndNoErrorsNotice) {
  ASSERT_EQ(load("aaa\r\nbbb\r\nccc"), 0);
  ed.CURSORPOS = 0;
  hl::keys("<Alt-X>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 33), "*** No Errors Found. Press <ESC> ");

  // No count is passed with the list; an entry of zeros closes it. Offset 5 is the first b and 11
  // the second c.
  ERRORENTRY list[] = {{1, 5, 7, 0}, {1, 11, 9, 0}, {0, 0, 0, 0}};
  ed.RESERVED1 = list;
  ed.RESERVED2 = errorText;
  ASSERT_EQ(load("aaa\r\nbbb\r\nccc"), 0);
  ed.CURSORPOS = 0;
  hl::keys("<Alt-X>");
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 21), "Error 7: Bad label   ");
  ASSERT_EQ(load("aaa\r\nbbb\r\nccc"), 0);
  ed.CURSORPOS = 0;
  // Two steps forward and one back end on the first entry, so y goes in at offset 5. That entry
  // stays at 5, and the one behind it moves from 11 to 12.
  edit("<Alt-X><Alt-X><Alt-E>y<F10>");
  EXPECT_EQ(text(), "aaa\r\nybbb\r\nccc");
  // A change before an entry moves it with the text.
  EXPECT_EQ(list[0].OFFSET, 5);
  EXPECT_EQ(list[1].OFFSET, 12);
  // The list is local to this test while the control block lives on into TearDown, so the pointer
  // must not outlast it.
  ed.RESERVED1 = nullptr;
}

}  // namespace
