// The screen writer: what goes to the terminal for a frame. Exact bytes for
// the small cases; for the rest, frames replayed through libvterm with the
// strings of real terminfo entries, checking that the terminal ends on
// exactly the new frame.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_screen.h"

using console::Frame;
using console::terminal::ColourDepth;
using console::terminal::ScreenWriter;
using console::terminal::TerminalCaps;

namespace {

TerminalCaps capsOf(const char* term, ColourDepth depth) {
  unsetenv("COLORTERM");
  TerminalCaps caps = console::terminal::loadTerminalCaps(-1, term);
  caps.depth = depth;
  return caps;
}

TerminalCaps xterm() {
  TerminalCaps caps = capsOf("xterm-256color", ColourDepth::Sixteen);
  caps.cursor = {"<hide>", "<show>", "<under>", "<block>"};
  return caps;
}

// A frame of 80x25, or of a larger text mode.
struct Screen {
  int cols, rows;
  std::vector<uint8_t> cells;
  Frame frame{};
  explicit Screen(uint8_t attr = 0x07, int c = SCREENCOLS, int r = SCREENROWS)
      : cols(c), rows(r), cells(size_t(c) * size_t(r) * 2) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = attr;
    }
    frame = Frame{cells.data(), 0, 0, true, false, false, cols, rows};
  }
  // 1-based column and row, as the console counts.
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    cells[size_t((row - 1) * cols + col - 1) * 2] = ch;
    cells[size_t((row - 1) * cols + col - 1) * 2 + 1] = attr;
  }
  void write(int col, int row, const std::string& text, uint8_t attr) {
    for (size_t k = 0; k < text.size(); ++k) put(col + int(k), row, uint8_t(text[k]), attr);
  }
};

std::string render(ScreenWriter& w, const Frame& f) {
  std::string out;
  w.render(f, out);
  return out;
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// ==== libvterm as the terminal ====

struct Vterm {
  VTerm* vt;
  VTermScreen* screen;
  int cols, rows;
  Vterm(int c, int r) : vt(vterm_new(r, c)), cols(c), rows(r) {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Vterm() { vterm_free(vt); }
  void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
};

// The colour a cell shows, as the writer's depth selects it.
struct Want {
  bool indexed;
  int index;
  uint32_t rgb;
};

Want fgWanted(ColourDepth d, int fg) {
  if (d == ColourDepth::Direct) return {false, 0, console::terminal::cgaRgb(fg)};
  const int base = console::terminal::cgaToAnsi(fg & 7);
  if (d == ColourDepth::Sixteen) return {true, fg >= 8 ? base + 8 : base, 0};
  return {true, base, 0};
}

Want bgWanted(ColourDepth d, int bg) {
  if (d == ColourDepth::Direct) return {false, 0, console::terminal::cgaRgb(bg)};
  return {true, console::terminal::cgaToAnsi(bg), 0};
}

bool colourIs(const VTermColor& c, const Want& w) {
  if (w.indexed) return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == w.index;
  return VTERM_COLOR_IS_RGB(&c) && (uint32_t(c.rgb.red) << 16 | uint32_t(c.rgb.green) << 8 | c.rgb.blue) == w.rgb;
}

// Empty when libvterm shows exactly the frame: every glyph, its colours and
// attributes, and the cursor. A blank shows no foreground, so a blank's
// foreground, bold and blink are not compared.
std::string difference(const Vterm& t, const Frame& f, ColourDepth depth) {
  for (int row = 0; row < std::min(t.rows, f.rows); ++row) {
    for (int col = 0; col < std::min(t.cols, f.cols); ++col) {
      const uint8_t ch = f.cells[(row * f.cols + col) * 2];
      const uint8_t attr = f.cells[(row * f.cols + col) * 2 + 1];
      const bool monoBlank = f.monochrome && (attr & 0x77) == 0;
      std::string want(monoBlank ? " " : console::cp437ToUtf8(ch));
      VTermScreenCell c;
      vterm_screen_get_cell(t.screen, VTermPos{row, col}, &c);
      std::string got;
      if (c.chars[0] == 0) got = " ";
      for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k]; ++k) console::appendUtf8(got, c.chars[k]);
      const bool blank = want == " ";
      std::string bad;
      if (got != want) bad = "glyph " + got + " for " + want;
      if (f.monochrome) {
        const bool reverse = !monoBlank && (attr & 0x77) == 0x70;
        const bool underline = !monoBlank && !reverse && (attr & 0x07) == 0x01;
        const bool bold = !monoBlank && !reverse && (attr & 0x08);
        if (!VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) bad += " background";
        if (bool(c.attrs.reverse) != reverse) bad += " reverse";
        if ((c.attrs.underline != 0) != underline) bad += " underline";
        if (!blank && bool(c.attrs.bold) != bold) bad += " bold";
        if (!blank && bool(c.attrs.blink) != (!monoBlank && (attr & 0x80))) bad += " blink";
      } else {
        if (!colourIs(c.bg, bgWanted(depth, (attr >> 4) & 7))) bad += " background";
        if (!blank && !colourIs(c.fg, fgWanted(depth, attr & 15))) bad += " foreground";
        if (!blank && depth == ColourDepth::Eight && bool(c.attrs.bold) != bool(attr & 0x08)) bad += " bold";
        if (!blank && bool(c.attrs.blink) != bool(attr & 0x80)) bad += " blink";
        if (c.attrs.reverse || c.attrs.underline) bad += " reverse or underline";
      }
      if (!bad.empty()) {
        return "cell " + std::to_string(col + 1) + "," + std::to_string(row + 1) + ":" + bad;
      }
    }
  }
  if (f.cursorVisible) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(t.vt), &pos);
    const int wantRow = std::min(f.cursorRow, t.rows - 1), wantCol = std::min(f.cursorCol, t.cols - 1);
    if (pos.row != wantRow || pos.col != wantCol) {
      return "cursor at " + std::to_string(pos.col + 1) + "," + std::to_string(pos.row + 1) + " for " +
             std::to_string(f.cursorCol + 1) + "," + std::to_string(f.cursorRow + 1);
    }
  }
  return {};
}

// ==== An editor-like screen that changes the ways screens change ====

struct Document {
  std::mt19937 rng;
  std::vector<std::string> lines;
  std::vector<std::vector<uint8_t>> colours;  // per line, per character
  int top = 0;
  int cursorRow = 2, cursorCol = 0;
  int line = 1;
  bool mono;
  int width, height;  // the screen's: 80x25, or a larger text mode

  Document(unsigned seed, bool monochrome, int w = SCREENCOLS, int h = SCREENROWS)
      : rng(seed), mono(monochrome), width(w), height(h) {
    for (int i = 0; i < 120; ++i) addLine(lines.size());
  }
  int pick(int n) { return int(rng() % unsigned(n)); }
  uint8_t textAttr() const { return mono ? 0x07 : 0x17; }
  uint8_t spanAttr() { return mono ? uint8_t(std::vector<uint8_t>{0x0F, 0x01, 0x70, 0x87}[size_t(pick(4))])
                                   : uint8_t(pick(256)); }
  char glyph() {
    static const char kGlyphs[] = "echo set if goto %1 rem ABCDEFGHIJ 0123456789 .,:;\\/\xB3\xC4\xDA\xDB\xB0\x01\x7F\xFF";
    return kGlyphs[pick(int(sizeof kGlyphs) - 1)];
  }
  void addLine(size_t at) {
    const int length = pick(6) == 0 ? 0 : pick(width - 2);
    std::string s;
    std::vector<uint8_t> a;
    const uint8_t span = spanAttr();
    const int spanFrom = pick(width), spanTo = spanFrom + pick(12);
    for (int c = 0; c < length; ++c) {
      s += glyph();
      a.push_back(c >= spanFrom && c < spanTo ? span : textAttr());
    }
    lines.insert(lines.begin() + long(at), s);
    colours.insert(colours.begin() + long(at), a);
  }

  void draw(Screen& sc) {
    const uint8_t title = mono ? 0x70 : 0x70, status = mono ? 0x0F : 0x1E, keys = mono ? 0x07 : 0x30;
    for (int c = 1; c <= sc.cols; ++c) {
      sc.put(c, 1, ' ', title);
      sc.put(c, 2, ' ', status);
      sc.put(c, sc.rows, ' ', keys);
    }
    sc.write(2, 1, "File  Edit  Options", title);
    sc.write(2, 2, "Line " + std::to_string(line) + "  Col " + std::to_string(cursorCol + 1), status);
    sc.write(1, sc.rows, "F10 leaves  ^K S saves", keys);
    for (int r = 0; r < sc.rows - 3; ++r) {
      const size_t n = size_t(top + r);
      for (int c = 0; c < sc.cols; ++c) {
        const bool has = n < lines.size() && size_t(c) < lines[n].size();
        sc.put(c + 1, r + 3, has ? uint8_t(lines[n][size_t(c)]) : ' ', has ? colours[n][size_t(c)] : textAttr());
      }
    }
    sc.frame.cursorCol = cursorCol;
    sc.frame.cursorRow = cursorRow;
    sc.frame.monochrome = mono;
  }

  size_t lineAtRow(int row) { return size_t(top + row - 2); }

  // One change of the kinds the writer must recognise; its name for messages.
  std::string change(int kind) {
    // Scrolling on leaves no row without a line to edit.
    while (lines.size() < size_t(top) + size_t(height - 1)) addLine(lines.size());
    cursorRow = 2 + pick(height - 3);
    cursorCol = pick(width - 1);
    line = top + cursorRow - 1;
    switch (kind) {
      case 0: top += 1; return "scroll up 1";
      case 1: top = std::max(0, top - 1); return "scroll down 1";
      case 2: top += 2 + pick(20); return "scroll up n";
      case 3: top = std::max(0, top - 2 - pick(20)); return "scroll down n";
      case 4: addLine(lineAtRow(cursorRow)); return "insert line";
      case 5: lines.erase(lines.begin() + long(lineAtRow(cursorRow)));
              colours.erase(colours.begin() + long(lineAtRow(cursorRow)));
              return "delete line";
      case 6: case 7: {
        std::string& s = lines[lineAtRow(cursorRow)];
        std::vector<uint8_t>& a = colours[lineAtRow(cursorRow)];
        const size_t at = std::min(s.size(), size_t(cursorCol));
        const int k = 1 + pick(4);
        if (kind == 6) {
          // Half the time a doubled letter: the typed character is the one
          // already there, so only a correct record of the shift shows it.
          const bool doubled = at < s.size() && pick(2) == 0;
          for (int i = 0; i < k; ++i) {
            s.insert(s.begin() + long(at), doubled ? s[at] : glyph());
            a.insert(a.begin() + long(at), textAttr());
          }
        } else {
          s.erase(at, size_t(k));
          a.erase(a.begin() + long(at), a.begin() + long(std::min(a.size(), at + size_t(k))));
        }
        return kind == 6 ? "insert characters" : "delete characters";
      }
      default: {
        std::vector<uint8_t>& a = colours[lineAtRow(cursorRow)];
        for (uint8_t& x : a) x = spanAttr();
        return "colours only";
      }
    }
  }
};

struct Terminal {
  const char* name;
  ColourDepth depth;
  bool mono;
  int cols = SCREENCOLS, rows = SCREENROWS;
  int imageCols = SCREENCOLS, imageRows = SCREENROWS;  // a larger text mode's frames
};

// Random walks of changes from a random start, each frame replayed through
// libvterm and compared with the frame.
void replay(const Terminal& t) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(std::string(t.name) + " seed " + std::to_string(seed));
    ScreenWriter w(capsOf(t.name, t.depth));
    w.setTerminalSize(t.cols, t.rows);
    Vterm vt(t.cols, t.rows);
    Document doc(seed, t.mono, t.imageCols, t.imageRows);
    doc.top = doc.pick(60);
    Screen sc(0x07, t.imageCols, t.imageRows);
    doc.draw(sc);
    // A terminal of fewer rows is given the part it shows.
    auto shown = [&] { return console::terminal::shownPart(sc.frame, t.rows); };
    vt.feed(render(w, shown()));
    ASSERT_EQ(difference(vt, shown(), t.depth), "") << "the first frame";
    for (int step = 0; step < 40; ++step) {
      std::string what = doc.change(doc.pick(9));
      sc.frame.cursorVisible = doc.pick(8) != 0;
      doc.draw(sc);
      // Now and then the cursor goes to the last row, a prompt's place there.
      if (doc.pick(4) == 0) {
        sc.frame.cursorRow = sc.rows - 1;
        what += ", cursor on the last row";
      }
      vt.feed(render(w, shown()));
      ASSERT_EQ(difference(vt, shown(), t.depth), "") << "step " << step << ": " << what;
    }
  }
}

}  // namespace

// Which rows a terminal shows: all of them from 25 rows on; on 24 rows 1-24,
// and 2-25 while the cursor shows on row 25.
TEST(ScreenWriter, AShortTerminalShowsTheRowsItCanFollowingTheCursorToTheLastRow) {
  struct Case {
    int terminalRows, cursorRow;
    bool visible;
    int first;
  } cases[] = {
      {25, 24, true, 0}, {50, 24, true, 0}, {24, 0, true, 0},  {24, 23, true, 0},
      {24, 24, true, 1}, {24, 24, false, 0},
  };
  Screen sc;
  for (const Case& c : cases) {
    sc.frame.cursorRow = c.cursorRow;
    sc.frame.cursorVisible = c.visible;
    EXPECT_EQ(console::terminal::firstShownRow(sc.frame, c.terminalRows), c.first)
        << c.terminalRows << " rows, cursor on " << c.cursorRow << (c.visible ? "" : " hidden");
    const Frame part = console::terminal::shownPart(sc.frame, c.terminalRows);
    EXPECT_EQ(part.cells, sc.frame.cells + c.first * SCREENCOLS * 2);
    EXPECT_EQ(part.cursorRow, c.cursorRow - c.first);
  }
}

TEST(ScreenWriter, FirstFrameClearsAndDrawsAllThenAnUnchangedFrameCostsNothing) {
  ScreenWriter w(xterm());
  Screen s;
  const std::string first = render(w, s.frame);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_TRUE(contains(first, "<show><under>"));
  EXPECT_EQ(render(w, s.frame), "");
  w.invalidate();
  EXPECT_EQ(render(w, s.frame), first);
}

TEST(ScreenWriter, ChangedCellsTakeTheShortestMoveAndOnlyTheColoursThatChange) {
  ScreenWriter w(xterm());
  Screen s;
  // The first frame saves the cursor at its place on the way; later frames
  // come back to it with a restore, which also brings back the rendition.
  EXPECT_TRUE(contains(render(w, s.frame), "\x1b" "7"));
  s.put(11, 3, 0xDB, 0x07);
  EXPECT_EQ(render(w, s.frame), "\x1b[3;11H\u2588\x1b" "8");
  // Only the foreground changes: one SGR parameter, no reset.
  s.put(11, 3, 0xDB, 0x0E);
  EXPECT_EQ(render(w, s.frame), "\x1b[3;11H\x1b[93m\u2588\x1b" "8");
  // Down by line feeds, the one unchanged cell between two changes moved
  // over (rewriting it would take two colour changes), the cursor to its
  // place by a relative move.
  s.frame.cursorCol = 8;
  s.frame.cursorRow = 4;
  s.put(1, 5, 'a', 0x0E);
  s.put(3, 5, 'c', 0x0E);
  EXPECT_EQ(render(w, s.frame), "\n\n\n\n\x1b[93ma\x1b[Cc\x1b[5C");
  // In one colour the cell between is rewritten instead.
  s.put(1, 6, 'a', 0x0E);
  s.put(3, 6, 'c', 0x0E);
  s.put(2, 6, 'b', 0x0E);
  EXPECT_TRUE(contains(render(w, s.frame), "abc"));
  s.put(1, 6, 'x', 0x0E);
  s.put(3, 6, 'z', 0x0E);
  EXPECT_EQ(render(w, s.frame), "\r\nxbz\x1b" "8");
}

TEST(ScreenWriter, RenditionsForEachDepthAndTheMonochromeAdapter) {
  struct Case { ColourDepth depth; bool mono; uint8_t attr; const char* sgr; };
  const Case cases[] = {
      {ColourDepth::Direct, false, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {ColourDepth::Direct, false, 0x9C, "\x1b[0;38;2;255;85;85;48;2;0;0;170;5m"},
      {ColourDepth::Sixteen, false, 0x14, "\x1b[0;31;44m"},
      {ColourDepth::Sixteen, false, 0x4E, "\x1b[0;93;41m"},
      {ColourDepth::Eight, false, 0x09, "\x1b[0;1;34;40m"},
      {ColourDepth::Eight, false, 0xE3, "\x1b[0;36;43;5m"},
      {ColourDepth::Direct, true, 0x07, "\x1b[0m"},
      {ColourDepth::Sixteen, true, 0x0F, "\x1b[0;1m"},
      {ColourDepth::Sixteen, true, 0x70, "\x1b[0;7m"},
      {ColourDepth::Sixteen, true, 0x01, "\x1b[0;4m"},
      {ColourDepth::Sixteen, true, 0x89, "\x1b[0;1;4;5m"},
      {ColourDepth::Sixteen, true, 0x00, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xterm();
    caps.depth = c.depth;
    ScreenWriter w(caps);
    EXPECT_EQ(w.sgrFor(c.attr, c.mono), c.sgr) << int(c.attr);
  }
}

TEST(ScreenWriter, MonochromeBlankAttributesShowNothing) {
  ScreenWriter w(xterm());
  Screen s;
  s.frame.monochrome = true;
  render(w, s.frame);
  s.put(1, 1, 'X', 0x00);
  s.put(2, 1, 'Y', 0x88);
  EXPECT_EQ(render(w, s.frame), "");  // they look like the blanks already there
  s.put(1, 1, 'Z', 0x07);
  s.put(2, 1, 'Z', 0x07);
  render(w, s.frame);
  s.put(1, 1, 'X', 0x00);
  s.put(2, 1, 'Y', 0x88);
  EXPECT_EQ(render(w, s.frame), "  \r");  // 00h and 88h need no SGR after 07h
}

TEST(ScreenWriter, CursorVisibilityAndShapeChangeOnlyWhenAsked) {
  ScreenWriter w(xterm());
  Screen s;
  render(w, s.frame);
  s.frame.cursorBlock = true;
  EXPECT_EQ(render(w, s.frame), "<block>");
  s.frame.cursorVisible = false;
  EXPECT_EQ(render(w, s.frame), "<hide>");
  s.frame.cursorCol = 40;  // a hidden cursor is not moved
  EXPECT_EQ(render(w, s.frame), "");
  s.frame.cursorVisible = true;
  s.frame.cursorBlock = false;
  EXPECT_EQ(render(w, s.frame), "\x1b[40C<show><under>");
}

// A typed character and the column in the status line: the character where
// the cursor already is, the status line between a save and a restore.
TEST(ScreenWriter, AStatusLineUpdateGoesBetweenSaveAndRestore) {
  ScreenWriter w(xterm());
  Screen s(0x17);
  s.write(1, 2, "Line 1  Col 12", 0x1E);
  s.write(1, 3, "echo hello wor", 0x17);
  s.frame.cursorCol = 14;
  s.frame.cursorRow = 2;
  render(w, s.frame);
  s.write(1, 2, "Line 1  Col 13", 0x1E);
  s.write(15, 3, "l", 0x17);
  s.frame.cursorCol = 15;
  EXPECT_EQ(render(w, s.frame), "l\x1b" "7\b\b\x1b[A\x1b[93m3\x1b" "8");
}

// A row's blank tail is erased in the rendition in force when that has the
// blanks' background, whatever its foreground; another background first
// takes the blanks' own.
TEST(ScreenWriter, ATailIsErasedWithoutAColourChangeWhenTheBackgroundMatches) {
  for (const uint8_t status : {uint8_t(0x17), uint8_t(0x30)}) {
    ScreenWriter w(xterm());
    Screen s(0x17);
    s.write(1, 2, "Line 1", status);
    s.write(1, 3, std::string("echo hello world and more") + std::string(55, ' '), 0x1E);
    s.frame.cursorCol = 5;
    s.frame.cursorRow = 1;
    render(w, s.frame);
    s.write(1, 2, "Line 2", status);
    s.write(6, 3, std::string(75, ' '), 0x1E);
    const std::string out = render(w, s.frame);
    const size_t erase = out.find("\x1b[K");
    ASSERT_NE(erase, std::string::npos) << int(status) << ": " << out;
    EXPECT_EQ(out[erase - 1] == 'm', status == 0x30) << int(status) << ": " << out;
  }
}

// Rows that moved go by a scroll region or line operations, whichever the
// terminal has; a shifted row tail by inserting or deleting characters.
TEST(ScreenWriter, MovedRowsAndShiftedTailsUseTheTerminalsOperations) {
  // Rows of 70 varied characters, so that rewriting one costs 70 bytes.
  auto textRow = [](int n) {
    std::string s;
    for (int c = 0; c < 70; ++c) s += char('!' + (n * 31 + c * 7 + c * c) % 90);
    return s;
  };
  auto textScreen = [&](int first) {
    Screen s(0x17);
    for (int r = 3; r <= 24; ++r) s.write(1, r, textRow(first + r), 0x17);
    s.write(1, 25, "F10 leaves", 0x30);
    return s;
  };
  struct Case { const char* term; std::vector<std::string> anyOf; };
  const Case scrolls[] = {
      {"xterm-256color", {"\x1b[3;24r", "\x1b[M", "\x1b[5M"}},
      {"vt100", {"\x1b[3;24r"}},
      {"ansi", {"\x1b[M", "\x1b[5M"}},
  };
  for (const Case& c : scrolls) {
    for (int by : {1, -1, 5, -5}) {
      ScreenWriter w(capsOf(c.term, ColourDepth::Eight));
      Screen a = textScreen(0), b = textScreen(by);
      render(w, a.frame);
      const std::string out = render(w, b.frame);
      bool used = false;
      for (const std::string& op : c.anyOf) used = used || contains(out, op);
      if (by < 0) used = used || contains(out, "\x1bM") || contains(out, "\x1b[L") || contains(out, "\x1b[5L");
      EXPECT_TRUE(used) << c.term << " by " << by;
      // The new rows and a few moves: far less than 22 rows rewritten.
      EXPECT_LT(out.size(), size_t(std::abs(by)) * 81 + 80) << c.term << " by " << by;
    }
  }
  struct Shift { const char* term; const char* wanted; const char* unwanted; };
  const Shift inserts[] = {{"xterm-256color", "\x1b[1@", "a line"}, {"linux", "\x1b[@", "a line"}, {"vt100", "a line", "@"}};
  for (const Shift& c : inserts) {
    ScreenWriter w(capsOf(c.term, ColourDepth::Eight));
    Screen a(0x07), b(0x07);
    a.write(1, 5, "echo a line of some thirty characters", 0x07);
    b.write(1, 5, "echo Xa line of some thirty characters", 0x07);
    render(w, a.frame);
    const std::string out = render(w, b.frame);
    EXPECT_TRUE(contains(out, c.wanted)) << c.term << ": " << out;
    EXPECT_FALSE(contains(out, c.unwanted)) << c.term << ": " << out;
    render(w, a.frame);
  }
}

// A line operation takes the cursor's row whatever its column, so the
// cursor goes to it by a move up or down: the editor's deleted line is a
// delete where the cursor stands and a move down to the insert that keeps the
// legend row in place, then the new bottom line from the row's start.
TEST(ScreenWriter, ALineOperationGoesToItsRowByAMoveUpOrDown) {
  auto textRow = [](int n) {
    std::string s;
    for (int c = 0; c < 60; ++c) s += char('!' + (n * 31 + c * 7 + c * c) % 90);
    return s;
  };
  auto textScreen = [&](int deleted) {
    Screen s(0x17);
    for (int r = 3, n = 0; r <= 24; ++r, ++n) s.write(1, r, textRow(n >= deleted ? n + 1 : n), 0x17);
    s.write(1, 25, "F10 leaves", 0x30);
    s.frame.cursorCol = 4;
    s.frame.cursorRow = 12;
    return s;
  };
  ScreenWriter w(capsOf("xterm-256color", ColourDepth::Sixteen));
  Vterm vt(SCREENCOLS, SCREENROWS);
  Screen a = textScreen(99), b = textScreen(10);
  vt.feed(render(w, a.frame));
  const std::string out = render(w, b.frame);
  vt.feed(out);
  EXPECT_EQ(out, "\x1b" "7\x1b[M\x1b[11B\x1b[L\r" + textRow(22) + "\x1b" "8");
  EXPECT_EQ(difference(vt, b.frame, ColourDepth::Sixteen), "") << out;
}

TEST(ScreenWriterReplay, Xterm256Colour) { replay({"xterm-256color", ColourDepth::Sixteen, false}); }
TEST(ScreenWriterReplay, XtermDirectColour) { replay({"xterm-256color", ColourDepth::Direct, false}); }
TEST(ScreenWriterReplay, XtermMonochrome) { replay({"xterm-256color", ColourDepth::Sixteen, true}); }
TEST(ScreenWriterReplay, XtermLargerThanTheImage) { replay({"xterm-256color", ColourDepth::Sixteen, false, 100, 30}); }
TEST(ScreenWriterReplay, XtermOneRowShort) { replay({"xterm-256color", ColourDepth::Sixteen, false, 80, 24}); }
// A larger text mode as big as the terminal (the editor's), and one the
// terminal has just grown past or shrunk under (the frame before the
// program takes the new size).
TEST(ScreenWriterReplay, XtermTextModeOfItsSize) {
  replay({"xterm-256color", ColourDepth::Sixteen, false, 120, 40, 120, 40});
}
TEST(ScreenWriterReplay, LinuxConsoleTextModeOfItsSize) { replay({"linux", ColourDepth::Eight, false, 132, 50, 132, 50}); }
TEST(ScreenWriterReplay, XtermTextModeSmallerThanItself) {
  replay({"xterm-256color", ColourDepth::Sixteen, false, 140, 45, 120, 40});
}
TEST(ScreenWriterReplay, XtermTextModeLargerThanItself) {
  replay({"xterm-256color", ColourDepth::Sixteen, false, 100, 30, 120, 40});
}
TEST(ScreenWriterReplay, LinuxConsoleOneRowShort) { replay({"linux", ColourDepth::Eight, false, 80, 24}); }
TEST(ScreenWriterReplay, Screen256Colour) { replay({"screen-256color", ColourDepth::Sixteen, false}); }
TEST(ScreenWriterReplay, Tmux256Colour) { replay({"tmux-256color", ColourDepth::Sixteen, false}); }
TEST(ScreenWriterReplay, LinuxConsole) { replay({"linux", ColourDepth::Eight, false}); }
TEST(ScreenWriterReplay, Vt100) { replay({"vt100", ColourDepth::Eight, true}); }
TEST(ScreenWriterReplay, AnsiWithoutScrollRegions) { replay({"ansi", ColourDepth::Eight, false}); }
