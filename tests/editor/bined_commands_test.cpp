// The editor's commands, each as keys typed into a small text: the text and
// the cursor offset after the run tell what the command did.
#include <string>

#include "console/headless.h"
#include "editor/binedwork.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace hl = console::headless;

using Case = KEYCASE;
using CommandTest = EditorTest;

// A cursor is a byte offset into the text, with CR and LF counting as one byte each. A case
// expects both the text and the offset, so a movement that changes the text by accident fails too.
TEST_F(CommandTest, CursorMovement) {
  // The lines start at offsets 0, 9 and 16, and the text ends at 20. Two Downs from offset 3 keep
  // column 4 and so pass 12 and reach 19.
  const std::string three = "one two\r\nthree\r\nfour";
  // The cursor may stand beyond a line's end. Typing there fills the gap with blanks, so x after
  // three Rights in "ab" gives "ab x". Blanks at the end of a visited line are dropped, which is
  // why End in "  ab  " lands on 4. A TAB is one byte but covers several columns: the fifth Right
  // jumps from offset 4 to 5 and Left jumps back to 4.
  const Case cases[] = {
      {"right and left", "abc", 0, "<Right><Right><Left>", "abc", 1},
      {"left stops in column 1", "abc\r\nx", 5, "<Left><Left>", "abc\r\nx", 5},
      {"right goes past the end", "ab", 0, "<Right><Right><Right>x", "ab x", 4},
      {"control keys", "abcd", 0, "<Ctrl-D><Ctrl-D><Ctrl-S>", "abcd", 1},
      {"up and down keep the column", three, 3, "<Down><Down>", three, 19},
      {"up on the first line", three, 2, "<Up><Ctrl-E>", three, 2},
      {"down on the last line", three, 17, "<Down>", three, 17},
      {"home and end", "  ab  \r\n", 3, "<End>", "  ab\r\n", 4},
      {"end of an empty line", "\r\nx", 0, "<End>", "\r\nx", 0},
      {"home", "abc", 2, "<Home>", "abc", 0},
      {"top and bottom of file", three, 10, "<Ctrl-PgDn>", three, 20},
      {"top of file", three, 10, "^QR", three, 0},
      {"^Q with an unbound key is ignored", "ab", 0, "^QZ", "ab", 0},
      {"tab fillers are jumped both ways", "abcd\tx", 0,
       "<Right><Right><Right><Right><Right><Left>", "abcd\tx", 4},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(CommandTest, WordLeftAndRight) {
  // A run of blanks and delimiters is crossed in one step: in "a=b, c" two jumps go from 0 to 2 to
  // 5. Moving right stops at the end of a line after its last word, but from there it passes empty
  // lines and indentation, here to the x at offset 8. Trailing blanks go here as well, so the end
  // of "ab  " is offset 2.
  const Case cases[] = {
      {"right to the next word", "echo off now", 0, "<Ctrl-Right>", "echo off now", 5},
      {"right over delimiters", "a=b, c", 0, "<Ctrl-Right><Ctrl-Right>", "a=b, c", 5},
      {"right stops after the last word", "ab cd  \r\nnext", 3, "<Ctrl-Right>",
       "ab cd\r\nnext", 5},
      {"right from beyond the text goes to the next word below", "ab\r\n\r\n  x", 2,
       "<Ctrl-Right>", "ab\r\n\r\n  x", 8},
      {"right at the end of the text", "ab", 2, "<Ctrl-Right>", "ab", 2},
      {"left to the word start", "echo off", 7, "<Ctrl-Left>", "echo off", 5},
      {"left over a delimiter run", "a := b", 5, "^A", "a := b", 0},
      {"left from column 1 to the previous line's end", "ab  \r\ncd", 6, "<Ctrl-Left>",
       "ab\r\ncd", 2},
      {"left with only blanks before it", "ab\r\n   cd", 7, "<Ctrl-Left>", "ab\r\n   cd", 2},
      {"left at the start of the text", "ab", 0, "<Ctrl-Left>", "ab", 0},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(CommandTest, Editing) {
  // Line ends and padding count in the expected offsets. Enter after "    echo" gives 8 bytes, CR
  // LF, four blanks of indent and the x, so 15. After ^N in "echo  off" the cursor returns to 4,
  // because the blanks it stood behind are gone. The literals "a\x1B" "b" and "a\x82" "b" are
  // split because the b would otherwise be read as another hex digit.
  const Case cases[] = {
      {"typing inserts", "ac", 1, "b", "abc", 2},
      {"overwrite", "abc", 0, "<Ins>xy", "xyc", 2},
      {"overwrite replaces a TAB", "\tb", 0, "<Ins>x", "xb", 1},
      {"enter breaks at the cursor", "abcd", 2, "<Enter>", "ab\r\ncd", 4},
      {"enter at column 40 of a 10-character line breaks after it", "abcdefghij", 0,
       [] { std::string k; for (int i = 0; i < 39; ++i) k += "<Right>"; return k; }() + "<Enter>x",
       "abcdefghij\r\nx", 13},
      {"enter drops the blanks left at the end of the line above", "echo  off", 6, "<Enter>",
       "echo\r\noff", 6},
      {"insert line drops them too", "echo  off", 6, "^N", "echo\r\noff", 4},
      {"enter in overwrite mode only moves", "ab\r\ncd", 1, "<Ins><Enter>", "ab\r\ncd", 4},
      {"enter in overwrite on the last line", "ab", 1, "<Ins><Enter>", "ab", 0},
      {"auto-indent follows leading blanks", "    echo", 8, "<Enter>x", "    echo\r\n    x", 15},
      {"auto-indent does not follow a TAB", "\techo", 5, "<Enter>x", "\techo\r\nx", 8},
      {"insert line keeps the cursor", "abcd", 2, "^N", "ab\r\ncd", 2},
      {"delete line keeps the column", "one\r\ntwo\r\nthree", 6, "^Y", "one\r\nthree", 6},
      {"delete the last line's contents", "one\r\ntwo", 6, "^Y", "one\r\n", 5},
      {"delete to end of line", "abcdef", 2, "^QY", "ab", 2},
      {"delete word", "echo off", 0, "^T", " off", 0},
      {"delete word on blanks", "a   b", 1, "^T", "ab", 1},
      {"delete word on a delimiter", "a==b", 1, "^T", "a=b", 1},
      {"delete word at the end joins", "ab\r\ncd", 2, "^T", "abcd", 2},
      {"delete word beyond the end pads", "ab\r\ncd", 2, "<Right><Right>^T", "ab  cd", 4},
      {"delete word on the last line", "ab", 2, "^T", "ab", 2},
      {"delete character", "abc", 1, "<Del>", "ac", 1},
      {"delete a TAB as one", "a\tb", 1, "^G", "ab", 1},
      {"delete beyond the end never joins", "ab\r\ncd", 2, "<Right><Del>", "ab\r\ncd", 2},
      {"backspace", "abc", 2, "<BS>", "ac", 1},
      {"backspace over a TAB", "a\tb", 2, "<BS>", "ab", 1},
      {"backspace in column 1 joins", "ab\r\ncd", 4, "<BS>", "abcd", 2},
      {"backspace on the first line's start", "ab", 0, "<BS>", "ab", 0},
      {"tab aligns with the word above", "abc def\r\n", 9, "<Tab>x", "abc def\r\n    x", 14},
      {"tab beyond the text above", "ab\r\n     cd", 10, "<Tab>", "ab\r\n     cd", 9},
      {"tab on the first line", "ab", 0, "<Tab>", "ab", 0},
      {"fixed tab types a TAB", "ab", 1, "^OT<Tab>", "a\tb", 2},
      {"restore line", "abc", 3, "xyz^QL", "abc", 3},
      {"^P then Esc types 1Bh", "ab", 1, "^P<Esc>", "a\x1B" "b", 2},
      {"^P then space types nothing", "ab", 1, "^P ", "ab", 1},
      {"a byte from 80h up is typed", "ab", 1, "<word:0x0082>", "a\x82" "b", 2},
      {"^K then an extended key types its scan code", "", 0, "^K<Up>", "H", 1},
      {"Esc does nothing", "ab", 1, "<Esc>", "ab", 1},
      {"auto-indent off", "  ab", 4, "^QI<Enter>x", "  ab\r\nx", 7},
      {"top of an empty block is the start", "ab\r\ncd", 5, "^QB", "ab\r\ncd", 0},
      {"block and find keys are commands, not typed text", "ab", 1, "^KB^KK<F7><F8>^KY^QF^L", "ab", 1},
  };
  for (const Case& c : cases) check(c);
}

TEST(KeyTables, NumberEveryCommandInBothTables) {
  for (const uint8_t* table : {bined::INSTALLEDKEYS.EXTENDEDKEYS, bined::INSTALLEDKEYS.CONTROLKEYS}) {
    int entries = 0;
    // An entry is a length byte followed by that many key bytes, hence the step of e[0] + 1. A
    // zero length ends the table, so an empty entry in the middle would hide the ones behind it.
    for (const uint8_t* e = table; e[0] != 0; e += e[0] + 1) {
      EXPECT_LE(e[0], 3);
      ++entries;
    }
    // A command added to or removed from one table must be matched in the other, and this count
    // changed with them.
    EXPECT_EQ(entries, 65);
  }
  int exits = 0;
  // The exit table has the same layout. Its four entries agree with the exit codes 0 to 3 expected
  // in ExitKeys.
  for (const uint8_t* e = EXITCOMMANDS; e[0] != 0; e += e[0] + 1) ++exits;
  EXPECT_EQ(exits, 4);
}

TEST_F(CommandTest, DeleteKeyByteDeletesLeft) {
  ASSERT_EQ(load("abc"), 0);
  ed.CURSORPOS = 2;
  // The key word holds scan code 0Eh and character 7Fh. The character must act as a delete to the
  // left and not be typed; the 2 is the exit code of F10.
  EXPECT_EQ(edit("<word:0x0E7F><F10>"), 2);
  EXPECT_EQ(text(), "ac");
}

TEST_F(CommandTest, MarkersAndHistory) {
  const std::string t = "line one\r\nline two\r\nline three";
  // The lines start at 0, 10 and 20, and the text ends at 30. A marker set beyond a line's end
  // comes back to that end, here 18. A marker at 20 moves to 22 when Enter puts two bytes in front
  // of it. After "^K)" no marker is set, so ^Q1 leaves the cursor at 0, where ^QR put it.
  const Case cases[] = {
      {"set and jump to a marker", t, 5, "^K0<Ctrl-PgDn>^Q0", t, 5},
      {"markers in either case", t, 12, "^k1^QR^q1", t, 12},
      {"^K ) is no marker", t, 12, "^K)^QR^Q1", t, 0},
      {"marker beyond the line end", t, 10, "<End><Right><Right>^K2^QR^Q2", t, 18},
      {"previous position after bottom of file", t, 3, "^QC^QP", t, 3},
      {"twice goes back to the end", t, 3, "^QC^QP^QP", t, 30},
      {"marker behind an inserted line moves", t, 20, "^K3^QR<Enter>^Q3", "\r\n" + t, 22},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(CommandTest, TypingAtColumn249OnlyBeeps) {
  ASSERT_EQ(load(""), 0);
  std::string keys;
  // More steps than the line has columns, so the cursor is held at the last one.
  for (int i = 0; i < 260; ++i) keys += "<Right>";
  edit(keys + "<F10>");
  EXPECT_EQ(ed.CURSORPOS, 0);  // the line is empty: the cursor comes back to its end
  // Cleared here so that the count below covers the second run alone.
  hl::clearTones();
  ASSERT_EQ(load(""), 0);
  edit(keys + "x<F10>");
  EXPECT_EQ(text(), "");
  // The refused key still sets the modified flag, although the text stays empty.
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  // One tone for the x and none for the 260 Rights, so running into the last column is silent.
  EXPECT_EQ(hl::tones().size(), 1u);
}

TEST_F(CommandTest, ExitKeys) {
  struct Exit {
    const char* keys;
    uint16_t code;
  };
  // The second key of a ^K pair counts the same in capitals, in small letters or with Ctrl held.
  // F10 is not added here, since the keys themselves must end the run.
  const Exit exits[] = {{"^KS", 0}, {"^ks", 0}, {"<F1>", 1}, {"<F10>", 2}, {"<Alt-Q>", 3},
                        {"^KD", EDEXITOWN}, {"^K^D", EDEXITOWN}};
  for (const Exit& e : exits) {
    ASSERT_EQ(load("text"), 0);
    EXPECT_EQ(edit(e.keys), e.code) << e.keys;
  }
}

TEST_F(CommandTest, CursorOffsetIsKeptFromOneRunToTheNext) {
  ASSERT_EQ(load("abc\r\ndef"), 0);
  ed.CURSORPOS = 0;
  edit("<Down><Right><F10>");
  EXPECT_EQ(ed.CURSORPOS, 6);
  // The reset between two runs must leave CURSORPOS alone: Down and Right gave 5 + 1 = 6, and the
  // x of the second run goes in at that offset, behind the d.
  RESETBINARYEDITOR(ed);
  edit("x<F10>");
  EXPECT_EQ(text(), "abc\r\ndxef");
}

TEST_F(CommandTest, EnterInOverwriteModeLeavesTheTextUnmodified) {
  ASSERT_EQ(load("ab\r\ncd"), 0);
  // Ins switches from insert to overwrite, where Enter goes to the next line without breaking this
  // one. Leaving a line unchanged must not set the modified flag either.
  edit("<Ins><Enter><Down><Up><F10>");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

}  // namespace
