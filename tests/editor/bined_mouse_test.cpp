// The mouse in the editor: clicks move the cursor, a drag marks a block, a
// double click the word, the wheel scrolls, and a click answers a question.
#include <string>

#include "console/headless.h"
#include "console/mouse.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace hl = console::headless;

// The window's text rows start on screen row 3, column 1 is the line's first.
constexpr int TOPROW = 3;

class MouseTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    int buttons = 0;
    ASSERT_TRUE(MOUSERESET(buttons));
  }
  void start(const std::string& file, uint16_t cursor = 0) {
    ASSERT_EQ(load(file), 0);
    ed.CURSORPOS = cursor;
    ed.OPTIONS = EDOPTINSERT + EDOPTINDENT;
  }
};

std::string at(int col, int row, const char* action = "Click") {
  return "<" + std::string(action) + ":" + std::to_string(col) + "," + std::to_string(row) + ">";
}

// Forty lines "line01" ... "line40", eight bytes each with the line end.
std::string forty() {
  std::string t;
  for (int i = 1; i <= 40; ++i) t += std::string("line") + (i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return t;
}

}  // namespace

TEST_F(MouseTest, AClickPutsTheCursorOnTheCharacterClicked) {
  const std::string t = "ECHO one\r\n\tX\r\nlast";
  struct Case {
    const char* name;
    int col, row;
    uint16_t cursor;
  };
  const Case cases[] = {
      {"a character", 3, TOPROW, 2},
      {"the next line", 1, TOPROW + 1, 10},
      {"behind the tab's X", 10, TOPROW + 1, 12},  // past the end: the line end
      {"inside the tab", 4, TOPROW + 1, 11},       // the cursor leaves the tab's cells
      {"below the last line", 2, TOPROW + 10, 15},
      {"the status line", 5, TOPROW - 1, 0},       // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(t);
    EXPECT_EQ(edit(at(c.col, c.row) + "<F10>"), 2);
    EXPECT_EQ(ed.CURSORPOS, c.cursor);
    EXPECT_EQ(text(), t);
  }
}

TEST_F(MouseTest, ADragOverThreeLinesMarksTheBlockThatCtrlKCCopies) {
  start(forty());
  // From "line02" column 3 to "line04" column 5, then copied to line 10.
  const std::string keys = at(3, TOPROW + 1, "Press") + at(4, TOPROW + 2, "Drag") +
                           at(5, TOPROW + 3, "Drag") + at(5, TOPROW + 3, "Release") +
                           at(1, TOPROW + 9) + "^KC<F10>";
  EXPECT_EQ(edit(keys), 2);
  EXPECT_EQ(ed.BLOCKSTART, 72u + 0u);  // the copy at line 10's start
  const std::string copied = "ne02\r\nline03\r\nline";
  EXPECT_EQ(text().substr(72, copied.size()), copied);
  EXPECT_EQ(text().size(), forty().size() + copied.size());
  EXPECT_TRUE(ed.OPTIONS & EDOPTBLOCK);
}

TEST_F(MouseTest, APlainClickLeavesTheBlockAndADoubleClickMarksTheWord) {
  const std::string t = "ECHO hello world\r\n";
  start(t);
  ed.BLOCKSTART = 0;
  ed.BLOCKEND = 4;
  ed.OPTIONS |= EDOPTBLOCK;
  EXPECT_EQ(edit(at(8, TOPROW) + "<F10>"), 2);
  EXPECT_EQ(ed.BLOCKSTART, 0u);
  EXPECT_EQ(ed.BLOCKEND, 4u);
  start(t);
  EXPECT_EQ(edit(at(14, TOPROW, "DoubleClick") + "<F10>"), 2);
  EXPECT_EQ(ed.BLOCKSTART, 11u);
  EXPECT_EQ(ed.BLOCKEND, 16u);
}

TEST_F(MouseTest, TheWheelScrollsThreeLinesAStep) {
  start(forty());
  EXPECT_EQ(edit(at(10, 10, "WheelDown") + at(10, 10, "WheelDown") + "<F10>"), 2);
  EXPECT_EQ(row(TOPROW).substr(0, 6), "line07");
  start(forty());
  EXPECT_EQ(edit(at(10, 10, "WheelDown") + at(10, 10, "WheelDown") + at(10, 10, "WheelUp") + "<F10>"), 2);
  EXPECT_EQ(row(TOPROW).substr(0, 6), "line04");
}

TEST_F(MouseTest, AClickAnswersTheReplaceQuestion) {
  // "Replace (Y/N): " on the status line, row 2: Y at column 10, N at 12.
  const std::string t = "aXbXc\r\n";
  start(t);
  EXPECT_EQ(edit("^QAX<Enter>-<Enter><Enter>" + at(10, 2) + at(12, 2) + "<F10>"), 2);
  EXPECT_EQ(text(), "a-bXc\r\n");
}
