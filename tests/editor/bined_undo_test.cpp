// Undo (^U) and redo (Alt-U): each kind of change taken back and brought
// again as one step, the cursor at the change, and the modified flag clear
// again when the text is back as it was read or saved.
#include <iterator>
#include <random>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace {

using UndoTest = EditorTest;

// The keys of ^Q A with its answers (^A empties each prompt's default).
std::string replaceAll(const std::string& what, const std::string& with) {
  return "^QA^A" + what + "<Enter>^A" + with + "<Enter>^AGN<Enter>";
}

TEST_F(UndoTest, EachKindOfChangeIsOneStep) {
  const std::string t = "one\r\ntwo\r\nthree";
  dir.write("PART.BAT", "read in\r\n");
  struct Case {
    const char* name;
    uint16_t start;
    std::string change;  // the keys of the change
    std::string changed;  // the text after it
    uint16_t at;          // the cursor after the undo
  };
  const Case cases[] = {
      {"a run of typed characters", 5, "abc", "one\r\nabctwo\r\nthree", 5},
      {"a character typed in front of the same", 5, "t", "one\r\nttwo\r\nthree", 5},
      {"a deleted line", 5, "^Y", "one\r\nthree", 5},
      {"a line split", 1, "<Enter>", "o\r\nne\r\ntwo\r\nthree", 1},
      {"a block deleted", 0, "<Right>^KB<Down>^KK^KY", "owo\r\nthree", 1},
      {"a block copied", 0, "^KB<Right><Right>^KK<Down><Down>^KC", "one\r\ntwo\r\nthonree", 12},
      {"a block moved", 0, "^KB<Right><Right>^KK<Down><Down>^KV", "e\r\ntwo\r\nthonree", 0},
      {"a replace-all", 0, replaceAll("o", "0"), "0ne\r\ntw0\r\nthree", 0},
      {"a block file read", 5, "^KR^APART.BAT<Enter>", "one\r\nread in\r\ntwo\r\nthree", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(t), 0);
    ed.CURSORPOS = c.start;
    EXPECT_EQ(edit(c.change + "<F10>"), 2);
    EXPECT_EQ(text(), c.changed);
    EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
    EXPECT_EQ(edit("^U<F10>"), 2);
    EXPECT_EQ(text(), t);
    EXPECT_EQ(ed.CURSORPOS, c.at);
    EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed)) << "back as read";
    EXPECT_EQ(edit("<Alt-U><F10>"), 2);
    EXPECT_EQ(text(), c.changed);
    EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  }
}

TEST_F(UndoTest, StepsGoBackAndComeAgainInOrder) {
  ASSERT_EQ(load("a\r\nb\r\nc"), 0);
  EXPECT_EQ(edit("1<Down>2<Down>3^U<F10>"), 2);
  EXPECT_EQ(text(), "1a\r\nb2\r\nc");
  EXPECT_EQ(edit("^U^U^U<F10>"), 2);  // the third has nothing to undo: a bell
  EXPECT_EQ(text(), "a\r\nb\r\nc");
  EXPECT_EQ(edit("<Alt-U><Alt-U><F10>"), 2);
  EXPECT_EQ(text(), "1a\r\nb2\r\nc");
  // A new change after an undo: what could be redone is gone.
  EXPECT_EQ(edit("^Ux<Alt-U><F10>"), 2);
  EXPECT_EQ(text(), "1a\r\nbx\r\nc");
}

// Changes far apart in one run: the text's gap travels between them, a
// backward search meets a match that spans the place of the last change, and every
// step goes back and comes again without leaving the editor.
TEST_F(UndoTest, ChangesFarApartInOneRunAllGoBackAndComeAgain) {
  const std::string t = "one\r\ntwo\r\nthree";
  const std::string changed = "aXbonE\r\ntwo\r\nthrEEZaX";
  ASSERT_EQ(load(t), 0);
  const std::string change = "^QCZ^QRab^QF^Abo<Enter>^AB<Enter>X" + replaceAll("e", "E") +
                             "^QR^KB<Right><Right>^KK^QC^KC";
  EXPECT_EQ(edit(change + "<F10>"), 2);
  EXPECT_EQ(text(), changed);
  // Four steps: Z, ab, X with the replace-all that stored it, the copy.
  ASSERT_EQ(load(t), 0);
  EXPECT_EQ(edit(change + "^U^U^U^U^U<F10>"), 2);
  EXPECT_EQ(text(), t);
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
  EXPECT_EQ(edit("<Alt-U><Alt-U><Alt-U><Alt-U><Alt-U><F10>"), 2);
  EXPECT_EQ(text(), changed);
  EXPECT_EQ(edit("^U^U<F10>"), 2);
  EXPECT_EQ(text(), "abone\r\ntwo\r\nthreeZ") << "the copy, the replace-all and X gone";
  EXPECT_EQ(edit("^U<F10>"), 2);
  EXPECT_EQ(text(), "one\r\ntwo\r\nthreeZ");
}

// A step whose undoing leaves blanks at the end of the line the cursor goes
// to (a block moved to a cursor beyond a line's end pads it): the next ^U
// goes on back through the history instead of taking the blanks away as a
// change of its own and undoing only that.
TEST_F(UndoTest, AnUndoOntoALineEndingInBlanksGoesOnBack) {
  ASSERT_EQ(load("line\r\nend"), 0);
  ed.CURSORPOS = 6;
  EXPECT_EQ(edit("k^KK<Up><Right><Right><Right><Right><Right>^KB^KVn<F10>"), 2);
  EXPECT_EQ(text(), "line  n\r\nkend");
  EXPECT_EQ(edit("^U^U^U<F10>"), 2);
  EXPECT_EQ(text(), "line\r\nend");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

// The text with the blanks at its lines' ends taken away, as storing a line
// the cursor stood on takes them.
std::string withoutTrailingBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r' || c == '\n')
      while (!out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Random runs of typing, line breaks, joins, moves, deleted characters, words
// and lines, and block copies, moves and deletions, all in one run each
// (fixed seeds): undoing every step gives the text as it was read, redoing
// them all the text as it was changed (but for blanks at a line's end, which
// a block change can leave and storing the line where redoing puts the
// cursor takes away). Few letters and two block
// copies at most keep every line well under the width at which loading a
// line would split it (which is a change of its own).
TEST_F(UndoTest, RandomRunsOfChangesAllGoBackAndComeAgain) {
  std::string t;
  for (int i = 0; i < 30; ++i) t += "line " + std::to_string(i) + " some words\r\n";
  t += "end";
  const char* const moves[] = {"<Up>", "<Down>", "<Left>", "<Home>", "<PgDn>", "<PgUp>", "^QR", "^QC"};
  const char* const edits[] = {"<Enter>", "^Y", "^KB", "^KK", "^KY", "^G", "<BS>", "^T",
                               "^QY", "^N", "<Tab>", "<Right>", "<End>", "^KH", "<Ctrl-Right>"};
  const char* const copies[] = {"^KC", "^KV"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::string keys;
    int letters = 0, copied = 0;
    for (int k = 0; k < 150; ++k) {
      const int kind = pick(10);
      if (kind < 3 && letters < 40) {
        keys += char('a' + pick(26));
        ++letters;
      } else if (kind < 6) {
        keys += moves[pick(int(std::size(moves)))];
      } else if (kind < 9) {
        keys += edits[pick(int(std::size(edits)))];
      } else if (copied < 2) {
        keys += copies[pick(int(std::size(copies)))];
        ++copied;
      }
    }
    ASSERT_EQ(load(t), 0);
    ASSERT_EQ(edit(keys + "<F10>", 0), 2) << keys;
    const std::string changed = text();
    std::string undo, redo;
    for (int k = 0; k < 160; ++k) {
      undo += "^U";
      redo += "<Alt-U>";
    }
    ASSERT_EQ(edit(undo + "<F10>", 0), 2);
    EXPECT_EQ(text(), t) << keys;
    EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
    ASSERT_EQ(edit(redo + "<F10>", 0), 2);
    EXPECT_EQ(withoutTrailingBlanks(text()), withoutTrailingBlanks(changed)) << keys;
  }
}

TEST_F(UndoTest, TheSavedStateClearsTheModifiedFlag) {
  ASSERT_EQ(load("text"), 0);
  EXPECT_EQ(edit("x<Down><F10>"), 2);
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT"), "xtext\x1A");
  EXPECT_EQ(edit("y<F10>"), 2);
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  EXPECT_EQ(edit("^U<F10>"), 2);
  EXPECT_EQ(text(), "xtext");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed)) << "as saved";
  EXPECT_EQ(edit("^U<F10>"), 2);
  EXPECT_EQ(text(), "text");
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed)) << "as read, but no longer as on the disk";
  // A text read anew has a history of its own.
  ASSERT_EQ(load("other"), 0);
  EXPECT_EQ(edit("^U<F10>"), 2);
  EXPECT_EQ(text(), "other");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(UndoTest, TenThousandStepsAllGoBack) {
  constexpr int STEPS = 10000;
  ASSERT_EQ(load("end"), 0);
  std::string keys;
  for (int i = 0; i < STEPS; ++i) keys += "a<Enter>";
  EXPECT_EQ(edit(keys + "<F10>", 0), 2);
  EXPECT_EQ(text().size(), size_t(STEPS) * 3 + 3);
  std::string undo;
  for (int i = 0; i < STEPS; ++i) undo += "^U";
  EXPECT_EQ(edit(undo + "<F10>", 0), 2);
  EXPECT_EQ(text(), "end");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

}  // namespace
