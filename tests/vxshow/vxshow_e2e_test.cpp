// VXSHOW end to end: a stored screen shown in a pseudo-terminal, read back
// through libvterm, appears cell for cell with its colours, and the cursor
// is where it was before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console/cp437.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

// The ANSI number of CGA colours 0-7 (CGA 1 blue is ANSI 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Cell i of the shown screen: every character 1-255 and every attribute,
// in an order that puts different pairs side by side.
uint8_t charOf(int i) { return uint8_t(1 + (i * 7) % 255); }
uint8_t attrOf(int i) { return uint8_t(i * 13 + i / 80); }

std::string screenFile() {
  std::string file(4 * 4000, '\0');
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 2000; ++i) {
      file[size_t(r * 4000 + i * 2)] = char(r == 3 ? charOf(i) : 'a' + r);
      file[size_t(r * 4000 + i * 2 + 1)] = char(r == 3 ? attrOf(i) : 0x07);
    }
  }
  return file;
}

// Starts VXSHOW through a shell that first puts the cursor at column 34,
// row 12; with `display` empty the terminal `term` decides the rendition.
std::unique_ptr<PtyScreen> showFromRow12Col34(const testsupport::TempDir& dir, const char* display,
                                              const char* term = "xterm-256color") {
  PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", display}, {"NO_COLOR", ""}, {"TERM", term}};
  o.args = {"-c", "printf '\\033[12;34H'; exec \"$0\" 3 MYSCRNS.SCR",
            (testsupport::buildDir() / "vxshow").string()};
  return std::make_unique<PtyScreen>("/bin/sh", o);
}

}  // namespace

TEST(VxshowEndToEnd, StoredScreenAppearsCellForCellWithItsColours) {
  testsupport::TempDir dir;
  dir.write("MYSCRNS.SCR", screenFile());
  auto s = showFromRow12Col34(dir, "color");
  ASSERT_TRUE(s->waitForExit());
  ASSERT_EQ(s->exitCode(), 0);
  int wrong = 0;
  for (int i = 0; i < 2000 && wrong < 5; ++i) {
    const int col = 1 + i % 80, row = 1 + i / 80;
    const testsupport::Cell cell = s->cell(col, row);
    const uint8_t a = attrOf(i);
    SCOPED_TRACE("column " + std::to_string(col) + ", row " + std::to_string(row));
    const bool same = cell.text == console::cp437ToUtf8(charOf(i)) && cell.fg.indexed &&
                      cell.fg.index == (a & 8) + kAnsi[a & 7] && cell.bg.indexed &&
                      cell.bg.index == kAnsi[(a >> 4) & 7] && cell.blink == ((a & 0x80) != 0);
    EXPECT_TRUE(same) << "char " << int(charOf(i)) << " shown as \"" << cell.text << "\", attribute "
                      << int(a) << " shown as fg " << cell.fg.index << " bg " << cell.bg.index;
    if (!same) ++wrong;
  }
  EXPECT_EQ(s->cursorCol(), 34);
  EXPECT_EQ(s->cursorRow(), 12);
  // Nothing else changed: the normal screen, the cursor shown, cooked mode.
  EXPECT_FALSE(s->altScreen());
  EXPECT_TRUE(s->cursorVisible());
  EXPECT_TRUE(s->ttyModes().canonical);
  EXPECT_TRUE(s->ttyModes().echo);
}

// On a terminal smaller than the screen the rows and columns that fit show
// at their places: nothing wraps or scrolls, so row 1 is the screen's row 1.
// In the CP437 form the control bytes of cells reach the terminal as blanks
// (a BEL would ring, a BS or FF move the cursor, SO switch the glyphs).
TEST(VxshowEndToEnd, OnASmallerTerminalWhatFitsShowsAtItsPlace) {
  // Row r: its letter, then columns numbered by their last digit, and
  // control bytes at columns 10-14.
  std::string record;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      char ch = c == 0 ? char('A' + r) : char('0' + c % 10);
      if (c >= 9 && c <= 13) ch = "\x07\x08\x0e\x0f\x0c"[c - 9];
      record += ch;
      record += '\x07';
    }
  }
  testsupport::TempDir dir;
  dir.write("S.SCR", record);
  struct Case {
    int cols, rows;
    const char* ansi;
  } cases[] = {{80, 24, ""}, {60, 20, ""}, {80, 24, "cp437"}, {60, 20, "cp437"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " " + c.ansi);
    PtyOptions o;
    o.cwd = dir.path();
    o.cols = c.cols;
    o.rows = c.rows;
    o.env = {{"DOS_DISPLAY", "color"}, {"DOS_ANSI", c.ansi}};
    o.args = {"0", "S.SCR"};
    PtyScreen s(testsupport::buildDir() / "vxshow", o);
    ASSERT_TRUE(s.waitForExit());
    EXPECT_EQ(s.exitCode(), 0);
    for (int row = 1; row <= c.rows; ++row) {
      EXPECT_EQ(s.text(1, row, 1), std::string(1, char('A' + row - 1))) << "row " << row;
      EXPECT_EQ(s.text(c.cols, row, 1), std::to_string((c.cols - 1) % 10)) << "row " << row;
    }
    if (std::string_view(c.ansi) == "cp437") {
      EXPECT_EQ(s.text(10, 1, 5), "     ");
      EXPECT_EQ(s.bells(), 0);
    }
  }
}

// Under a locale that is not UTF-8 the terminal gets no byte above 7Fh
// (9Bh would be CSI to it): ASCII stand-ins; to a file the stream stays UTF-8.
TEST(VxshowEndToEnd, AnEightBitLocaleGetsAsciiStandIns) {
  testsupport::TempDir dir;
  std::string record;
  for (int i = 0; i < 2000; ++i) record += std::string(i < 4 ? "\xc9\xcd\x82\xdb" + i : "A", 1) + '\x07';
  dir.write("S.SCR", record);
  PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"LANG", "C"}};
  o.args = {"0", "S.SCR"};
  PtyScreen s(testsupport::buildDir() / "vxshow", o);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(std::count_if(s.output().begin(), s.output().end(), [](char c) { return uint8_t(c) > 0x7F; }), 0);
  EXPECT_EQ(s.text(1, 1, 5), "+=e#A");
}

TEST(VxshowEndToEnd, MonochromeAdapterShowsTheMdaRenditions) {
  testsupport::TempDir dir;
  std::string file = screenFile();
  // Record 3, row 1: normal, bright, reverse, underline, blank, blinking.
  const uint8_t attrs[] = {0x07, 0x0F, 0x70, 0x01, 0x00, 0x87};
  for (int i = 0; i < 6; ++i) {
    file[size_t(3 * 4000 + i * 2)] = 'M';
    file[size_t(3 * 4000 + i * 2 + 1)] = char(attrs[i]);
  }
  dir.write("MYSCRNS.SCR", file);
  auto s = showFromRow12Col34(dir, "mono");
  ASSERT_TRUE(s->waitForExit());
  ASSERT_EQ(s->exitCode(), 0);
  EXPECT_EQ(s->text(1, 1, 6), "MMMM M");
  EXPECT_FALSE(s->cell(1, 1).bold);
  EXPECT_TRUE(s->cell(2, 1).bold);
  EXPECT_TRUE(s->cell(3, 1).reverse);
  EXPECT_TRUE(s->cell(4, 1).underline);
  EXPECT_TRUE(s->cell(6, 1).blink);
  for (int col = 1; col <= 6; ++col) EXPECT_TRUE(s->cell(col, 1).fg.isDefault) << col;
  EXPECT_EQ(s->cursorCol(), 34);
  EXPECT_EQ(s->cursorRow(), 12);
}

TEST(VxshowEndToEnd, WithNoDisplaySetTheTerminalsEntrySaysWhetherItShowsColours) {
  testsupport::TempDir dir;
  dir.write("MYSCRNS.SCR", screenFile());
  struct Case {
    const char* term;
    bool colour;
  };
  for (const Case c : {Case{"xterm-256color", true}, Case{"vt100", false}}) {
    SCOPED_TRACE(c.term);
    auto s = showFromRow12Col34(dir, "", c.term);
    ASSERT_TRUE(s->waitForExit());
    ASSERT_EQ(s->exitCode(), 0);
    // Cell 1 has attribute 13: bright magenta on black in colour.
    const testsupport::Cell cell = s->cell(2, 1);
    EXPECT_EQ(cell.fg.indexed, c.colour);
    if (c.colour) {
      EXPECT_EQ(cell.fg.index, 8 + kAnsi[13 & 7]);
    } else {
      EXPECT_TRUE(cell.fg.isDefault);
    }
  }
}
