// The terminal back-end end to end: the console demo in a pseudo-terminal,
// its screen read back through libvterm.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

using testsupport::PtyOptions;
using testsupport::PtyScreen;

namespace {

const char* const kDemo = CONSOLE_DEMO;

// The CGA's colours, and the ANSI number of CGA 0-7 (CGA 1 blue is ANSI 4).
constexpr uint32_t kCgaRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

PtyOptions withTerm(const std::string& term, std::map<std::string, std::string> env = {}) {
  PtyOptions o;
  o.env = std::move(env);
  o.env["TERM"] = term;
  return o;
}

// The demo is ready when its tables and its key line are drawn.
void waitReady(PtyScreen& s) {
  ASSERT_TRUE(s.waitForText("Keys read: 0 ")) << s.screenText();
}

// The count of keys the demo has read, and the PC code of the last one.
std::pair<unsigned, int> shownKey(const PtyScreen& s) {
  const std::string row = s.rowText(19);
  unsigned n = 0;
  unsigned code = 0;
  if (std::sscanf(row.c_str(), "Keys read: %u  last: %x", &n, &code) != 2) return {0, -1};
  return {n, int(code)};
}

// Sends one key's bytes and returns the PC code the demo shows for it; -1
// when the demo read no key, -2 when it read more than one.
int keyCode(PtyScreen& s, unsigned& count, std::string_view bytes) {
  s.send(bytes);
  const unsigned before = count;
  const bool changed = s.waitUntil([&] { return shownKey(s).first != before; }, std::chrono::seconds(3));
  const auto [n, code] = shownKey(s);
  count = n;
  if (!changed) return -1;
  return n == before + 1 ? code : -2;
}

// What a restored terminal looks like: the main screen, a visible cursor,
// cooked mode with signal keys and flow control back.
void expectRestored(const PtyScreen& s) { EXPECT_EQ(testsupport::notGivenBack(s), ""); }

}  // namespace

// ==== Glyphs and colours ====

TEST(TerminalE2E, AllGlyphsShowAsTheirUnicodeCharacters) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  EXPECT_TRUE(s.altScreen());
  for (int c = 0; c < 256; ++c) {
    const std::string want(console::cp437ToUtf8(uint8_t(c)));
    EXPECT_EQ(s.cell(1 + c % 32, 2 + c / 32).text, want) << "glyph " << c;
  }
}

struct ColourCase {
  const char* name;
  const char* term;
  const char* colorterm;
};

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

// Attribute a is at column 41 + 2 * (a mod 16), row 2 + a / 16.
TEST_P(TerminalColours, EveryAttributeShowsItsCgaColours) {
  const ColourCase& c = GetParam();
  PtyScreen s(kDemo, withTerm(c.term, {{"COLORTERM", c.colorterm}}));
  waitReady(s);
  const std::string mode = c.name;
  for (int a = 0; a < 256; ++a) {
    const testsupport::Cell cell = s.cell(41 + 2 * (a % 16), 2 + a / 16);
    const int fg = a & 15, bg = (a >> 4) & 7;
    SCOPED_TRACE("attribute " + std::to_string(a));
    EXPECT_EQ(cell.blink, (a & 0x80) != 0);
    if (mode == "direct") {
      EXPECT_FALSE(cell.fg.indexed);
      EXPECT_EQ(cell.fg.rgb, kCgaRgb[fg]);
      EXPECT_EQ(cell.bg.rgb, kCgaRgb[bg]);
    } else if (mode == "sixteen") {
      ASSERT_TRUE(cell.fg.indexed);
      EXPECT_EQ(cell.fg.index, (fg & 8) + kAnsi[fg & 7]);
      EXPECT_EQ(cell.bg.index, kAnsi[bg]);
      EXPECT_FALSE(cell.bold);
    } else {
      ASSERT_TRUE(cell.fg.indexed);
      EXPECT_EQ(cell.fg.index, kAnsi[fg & 7]);
      EXPECT_EQ(cell.bg.index, kAnsi[bg]);
      EXPECT_EQ(cell.bold, fg >= 8);
    }
  }
  // The colours that CGA and ANSI number differently, spelled out.
  if (mode == "direct") {
    EXPECT_EQ(s.cell(41 + 2 * 6, 2).fg.rgb, 0xAA5500u);   // brown
    EXPECT_EQ(s.cell(41 + 2 * 1, 2).fg.rgb, 0x0000AAu);   // blue
    EXPECT_EQ(s.cell(41 + 2 * 12, 2).fg.rgb, 0xFF5555u);  // light red
  } else {
    EXPECT_EQ(s.cell(41 + 2 * 1, 2).fg.index, 4);         // CGA blue is ANSI 4
    EXPECT_EQ(s.cell(41 + 2 * 4, 2).fg.index, 1);         // CGA red is ANSI 1
    EXPECT_EQ(s.cell(41, 2 + 1).bg.index, 4);             // background blue
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, TerminalColours,
                         ::testing::Values(ColourCase{"direct", "xterm-256color", "truecolor"},
                                           ColourCase{"sixteen", "tmux-256color", ""},
                                           ColourCase{"eight", "linux", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalE2E, MonochromeAdapterShowsMdaRendition) {
  PtyScreen s(kDemo, withTerm("xterm-256color", {{"DOS_DISPLAY", "mono"}}));
  waitReady(s);
  auto at = [&](int a) { return s.cell(41 + 2 * (a % 16), 2 + a / 16); };
  struct Case { int attr; bool bold, underline, reverse, blink; const char* text; };
  const Case cases[] = {
      {0x07, false, false, false, false, "0"}, {0x0F, true, false, false, false, "0"},
      {0x70, false, false, true, false, "7"},  {0x01, false, true, false, false, "0"},
      {0x09, true, true, false, false, "0"},   {0x00, false, false, false, false, " "},
      {0x87, false, false, false, true, "8"},  {0xF0, false, false, true, true, "F"},
  };
  for (const Case& c : cases) {
    const testsupport::Cell cell = at(c.attr);
    SCOPED_TRACE("attribute " + std::to_string(c.attr));
    EXPECT_EQ(cell.text, c.text);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.underline, c.underline);
    EXPECT_EQ(cell.reverse, c.reverse);
    EXPECT_EQ(cell.blink, c.blink);
    EXPECT_TRUE(cell.fg.isDefault);
    EXPECT_TRUE(cell.bg.isDefault);
  }
}

TEST(TerminalE2E, NoColorSelectsTheMonochromeAdapter) {
  PtyScreen s(kDemo, withTerm("xterm-256color", {{"NO_COLOR", "1"}}));
  waitReady(s);
  EXPECT_TRUE(s.cell(41 + 2 * 4, 2 + 1).bg.isDefault);
  EXPECT_TRUE(s.cell(41, 2 + 7).reverse);
}

TEST(TerminalE2E, CursorFollowsTheProgramAndItsShape) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  // The cursor is placed after the frame's cells, which may still be arriving.
  EXPECT_TRUE(s.waitUntil([&] { return s.cursorCol() == 1 && s.cursorRow() == 22; }))
      << s.cursorCol() << "," << s.cursorRow();
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorShape(), 2);  // underline
  s.send("\x1b" "c");             // Alt-C: block
  ASSERT_TRUE(s.waitForText("cursor: block"));
  EXPECT_TRUE(s.waitUntil([&] { return s.cursorShape() == 1; })) << s.cursorShape();
  EXPECT_TRUE(s.cursorVisible());
  s.send("\x1b" "c");             // Alt-C: hidden
  ASSERT_TRUE(s.waitForText("cursor: hidden"));
  EXPECT_TRUE(s.waitUntil([&] { return !s.cursorVisible(); }));
}

// ==== Keys ====

struct KeyCase {
  const char* bytes;
  int word;
};

// What every terminal sends alike: text, control keys, Alt-letters, UTF-8.
const std::vector<KeyCase> kCommonKeys = {
    {"a", 0x1E61}, {"A", 0x1E41}, {"1", 0x0231}, {" ", 0x3920}, {"\r", 0x1C0D},
    {"\t", 0x0F09}, {"\x7f", 0x0E08}, {"\x08", 0x0E08}, {"\x13", 0x1F13}, {"\x11", 0x1011},
    {"\x03", 0x2E03}, {"\x1a", 0x2C1A}, {"\x19", 0x1519}, {"\x16", 0x2F16}, {"\x0f", 0x180F},
    {"\x0b", 0x250B}, {"\x1bq", 0x1000}, {"\x1b" "e", 0x1200}, {"\x1bx", 0x2D00}, {"\x1bQ", 0x1000},
    {"\x1b" "1", 0x7800}, {"\x1b" "0", 0x8100}, {"\xc3\xa9", 0x0082}, {"\xc3\x9f", 0x00E1},
    {"\xe2\x98\xba", 0x0001}, {"\xe2\x96\x91", 0x00B0}, {"\x1b[Z", 0x0F00},
};

// The xterm forms, which xterm, tmux and most others send.
const std::vector<KeyCase> kXtermKeys = {
    {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
    {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[21~", 0x4400}, {"\x1b[23~", 0x8500},
    {"\x1b[24~", 0x8600}, {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800},
    {"\x1b[15;2~", 0x5800}, {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100}, {"\x1b[24;5~", 0x8A00},
    {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[C", 0x4D00}, {"\x1b[D", 0x4B00},
    {"\x1bOA", 0x4800}, {"\x1bOD", 0x4B00}, {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00},
    {"\x1bOH", 0x4700}, {"\x1bOF", 0x4F00}, {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00},
    {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300}, {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100},
    {"\x1b[1;5D", 0x7300}, {"\x1b[1;5C", 0x7400}, {"\x1b[1;5H", 0x7700}, {"\x1b[1;5F", 0x7500},
    {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600}, {"\x1b[1;5A", 0x8D00}, {"\x1b[1;5B", 0x9100},
    {"\x1b[3;5~", 0x9300}, {"\x1b[2;5~", 0x9200}, {"\x1b[1;3D", 0x9B00}, {"\x1b[1;3A", 0x9800},
    {"\x1b[1;2D", 0x4B00}, {"\x1b[1;6D", 0x7300}, {"\x1b[1;7D", 0x9B00}, {"\x1b[5;3~", 0x9900},
};

// The Linux console's own forms.
const std::vector<KeyCase> kLinuxKeys = {
    {"\x1b[[A", 0x3B00}, {"\x1b[[B", 0x3C00}, {"\x1b[[E", 0x3F00}, {"\x1b[17~", 0x4000},
    {"\x1b[21~", 0x4400}, {"\x1b[23~", 0x8500}, {"\x1b[25~", 0x5600}, {"\x1b[34~", 0x5D00},
    {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00}, {"\x1b[A", 0x4800}, {"\x1b[D", 0x4B00},
    {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100}, {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300},
    {"\x1b[G", -2},  // keypad 5: no PC key
};

// rxvt's: F-keys as CSI n ~, modifiers as the final $ ^ @, SS3 lower case.
const std::vector<KeyCase> kRxvtKeys = {
    {"\x1b[11~", 0x3B00}, {"\x1b[12~", 0x3C00}, {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00},
    {"\x1b[11^", 0x5E00}, {"\x1b[5^", 0x8400}, {"\x1b[6^", 0x7600}, {"\x1b[7^", 0x7700},
    {"\x1bOd", 0x7300}, {"\x1bOc", 0x7400}, {"\x1b[d", 0x4B00}, {"\x1b[23$", 0x8700},
    {"\x1b[2$", 0x5200}, {"\x1b[13@", 0x6000},
};

// Sequences no PC key stands for: each is dropped whole, so the key after it
// is the only one counted.
const std::vector<const char*> kUnknown = {
    "\x1b[99~", "\x1b[1;5X", "\x1b[?1;2c", "\x1bOz", "\x1b[<0;1;1M", "\xe2\x82\xac",
    "\x1b[1;2;3;4A", "\x1b\x01",
};

class TerminalKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalKeys, EachSequenceGivesItsPcKey) {
  const std::string term = GetParam();
  PtyScreen s(kDemo, withTerm(term));
  waitReady(s);
  std::vector<KeyCase> table = kCommonKeys;
  const auto& own = term == "linux" ? kLinuxKeys : kXtermKeys;
  table.insert(table.end(), own.begin(), own.end());
  table.insert(table.end(), kRxvtKeys.begin(), kRxvtKeys.end());
  unsigned count = 0;
  for (const KeyCase& k : table) {
    SCOPED_TRACE(testing::PrintToString(std::string(k.bytes)));
    if (k.word == -2) {
      s.send(k.bytes);
      EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
      continue;
    }
    EXPECT_EQ(keyCode(s, count, k.bytes), k.word);
  }
  for (const char* u : kUnknown) {
    SCOPED_TRACE(testing::PrintToString(std::string(u)));
    s.send(u);
    EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKeys, ::testing::Values("xterm-256color", "tmux-256color", "linux"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n) if (c == '-') c = '_';
                           return n;
                         });

TEST(TerminalE2E, LoneEscIsEscAndEscTwiceEndsTheDemo) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "\x1b"), 0x011B);
  // Esc and a bracket with nothing after it is Alt-[ once the delay is over.
  EXPECT_EQ(keyCode(s, count, "\x1b["), 0x1A00);
  EXPECT_EQ(keyCode(s, count, "\x1b"), 0x011B);
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
}

TEST(TerminalE2E, SequencesSplitAcrossWritesStillDecode) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  s.send("\x1b[1;");
  s.drain();
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "5D"), 0x7300);
  s.send("\xe2\x98");
  s.drain();
  EXPECT_EQ(keyCode(s, count, "\xba"), 0x0001);
}

// ==== Size, exit and the terminal put back ====

TEST(TerminalE2E, TooSmallShowsANoticeUntilResizedThenRepaints) {
  PtyOptions o = withTerm("xterm-256color");
  o.cols = 60;
  o.rows = 20;
  PtyScreen s(kDemo, o);
  ASSERT_TRUE(s.waitForText("at least 80x24")) << s.screenText();
  EXPECT_NE(s.rowText(1).find("60x20"), std::string::npos);
  EXPECT_EQ(s.rowText(2).rfind("or Ctrl-C ends the program)", 0), 0u) << s.screenText();
  s.resize(80, 25);
  waitReady(s);
  EXPECT_EQ(s.cell(1 + 0xDB % 32, 2 + 0xDB / 32).text, "\u2588");
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "a"), 0x1E61);
  // Shrinking again brings the notice back; a larger size repaints it all.
  s.resize(79, 30);
  ASSERT_TRUE(s.waitForText("79x30"));
  s.resize(100, 30);
  ASSERT_TRUE(s.waitForText("Keys read: 1 "));
  EXPECT_EQ(s.cell(1 + 0x01, 2).text, "\u263A");
  EXPECT_EQ(s.text(81, 1, 20), std::string(20, ' '));
}

// Keys typed while the notice shows are dropped, and the notice wraps to a
// narrow terminal instead of being cut.
TEST(TerminalE2E, TheTooSmallNoticeWrapsAndDropsKeys) {
  PtyOptions o = withTerm("xterm-256color");
  o.cols = 40;
  o.rows = 20;
  PtyScreen s(kDemo, o);
  ASSERT_TRUE(s.waitForText("40x20")) << s.screenText();
  ASSERT_TRUE(s.waitForText("program)")) << s.screenText();
  EXPECT_EQ(s.rowText(1), "The terminal is 40x20: please make it at");
  EXPECT_EQ(s.rowText(2).substr(0, 37), "least 80x24 (Alt-Q or Ctrl-C ends the");
  s.send("abc");
  // The keys have been read (and dropped) once the notice has been drawn
  // again by the next resize, which the program handles after them.
  s.resize(41, 20);
  ASSERT_TRUE(s.waitForText("41x20")) << s.screenText();
  s.resize(80, 25);
  waitReady(s);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
  EXPECT_EQ(count, 1u) << "keys typed under the notice were acted on";
}

// At the notice Alt-Q and Ctrl-C end the program, as Alt-Q does (the demo
// ends with 0), and the terminal is given back.
TEST(TerminalE2E, AltQOrCtrlCAtTheTooSmallNoticeEndsTheProgram) {
  for (const char* key : {"\x1bq", "\x03"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(key)));
    PtyOptions o = withTerm("xterm-256color");
    o.cols = 70;
    PtyScreen s(kDemo, o);
    ASSERT_TRUE(s.waitForText("at least 80x24")) << s.screenText();
    s.send("ab");
    s.send(key);
    ASSERT_TRUE(s.waitForExit());
    EXPECT_EQ(s.exitCode(), 0);
    expectRestored(s);
  }
}

// One row short (80x24, a terminal's usual size) the display shows rows
// 1-24; with the cursor on row 25 rows 2-25. Nothing scrolls: the first row
// stays the first row of the image.
TEST(TerminalE2E, OneRowShortShowsTwentyFourRowsFollowingTheCursor) {
  PtyOptions o = withTerm("xterm-256color");
  o.rows = 24;
  PtyScreen s(kDemo, o);
  waitReady(s);
  EXPECT_EQ(s.text(1, 1, 12), "Glyphs 00-FF");
  EXPECT_EQ(s.rowText(23).rfind("Esc twice ends.", 0), 0u) << s.rowText(23);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "a"), 0x1E61);
  EXPECT_EQ(s.text(1, 1, 12), "Glyphs 00-FF");
  s.send("\x1b\x1b");
  ASSERT_TRUE(s.waitForExit());
  expectRestored(s);
}

// A job-control stop from outside (kill -TSTP) gives the terminal back as it
// was and stops; SIGCONT takes it again and repaints the whole screen.
TEST(TerminalE2E, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitForStop()) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.ttyModes().canonical);
  EXPECT_TRUE(s.ttyModes().echo);
  EXPECT_TRUE(s.cursorVisible());
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.rowText(19).rfind("Keys read: 0 ", 0) == 0; }))
      << s.screenText();
  EXPECT_FALSE(s.ttyModes().canonical);
  EXPECT_EQ(s.cell(1 + 0xDB % 32, 2 + 0xDB / 32).text, "\u2588");
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "a"), 0x1E61);
  // A second stop works as the first.
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitForStop()) << s.screenText();
  EXPECT_FALSE(s.altScreen());
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return s.altScreen() && s.rowText(19).rfind("Keys read: 1 ", 0) == 0; }))
      << s.screenText();
}

TEST(TerminalE2E, ExitCodeComesThroughAndTheTerminalIsRestored) {
  PtyOptions o = withTerm("xterm-256color");
  o.args = {"--exit=7"};
  PtyScreen s(kDemo, o);
  waitReady(s);
  EXPECT_FALSE(s.ttyModes().canonical);
  EXPECT_FALSE(s.ttyModes().signalKeys);
  EXPECT_FALSE(s.ttyModes().flowControl);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "\x1b"), 0x011B);
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 7);
  expectRestored(s);
  EXPECT_NE(s.output().rfind("\x1b[?1049l"), std::string::npos);
}

class TerminalSignals : public ::testing::TestWithParam<int> {};

TEST_P(TerminalSignals, ASignalFromOutsideRestoresTheTerminal) {
  PtyScreen s(kDemo, withTerm("tmux-256color"));
  waitReady(s);
  s.send("\x1b" "c\x1b" "c");  // hide the cursor, so that showing it again counts
  ASSERT_TRUE(s.waitForText("cursor: hidden"));
  s.signal(GetParam());
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.termSignal(), GetParam());
  expectRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

class TerminalCrash : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalCrash, ACrashRestoresTheTerminal) {
  PtyOptions o = withTerm("xterm-256color");
  o.args = {std::string("--crash=") + GetParam()};
  PtyScreen s(kDemo, o);
  waitReady(s);
  const size_t before = s.bytesWritten();
  s.send("x");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.termSignal(), std::string(GetParam()) == "abort" ? SIGABRT : SIGSEGV);
  expectRestored(s);
  const std::string after = s.output().substr(before);
  EXPECT_NE(after.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(after.find("\x1b[?25h"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalCrash, ::testing::Values("segv", "abort"));

// A hundred runs, the ends taken in turn: SIGTERM, SIGHUP, SIGINT, a stop and
// a continue (then SIGTERM), a crash. Every other run ends while the demo
// is still drawing what a key changed, so an end in the middle of a frame
// meets the restore too. Each run must give the terminal back.
TEST(TerminalE2E, TheTerminalIsGivenBackInEveryRunOfAHundred) {
  constexpr int kRuns = 100;
  const int kinds[] = {SIGTERM, SIGHUP, SIGINT, SIGTSTP, SIGSEGV};
  int givenBack = 0;
  for (int run = 0; run < kRuns; ++run) {
    const int kind = kinds[run % 5];
    // The Linux console's entry has no alternate screen.
    const bool linux = run % 3 == 0;
    PtyOptions o = withTerm(linux ? "linux" : "xterm-256color");
    if (kind == SIGSEGV) o.args = {"--crash=segv"};
    PtyScreen s(kDemo, o);
    ASSERT_TRUE(s.waitForText("Keys read: 0 ")) << "run " << run << "\n" << s.screenText();
    const bool midFrame = run % 2 == 1;
    if (kind == SIGSEGV) {
      s.send("x");
    } else {
      if (midFrame) s.send("\x1b" "c");  // the cursor line changes; not waited for
      if (kind == SIGTSTP) {
        s.signal(SIGTSTP);
        ASSERT_TRUE(s.waitForStop()) << "run " << run << ": not stopped";
        const std::string stopped = testsupport::notGivenBack(s);
        EXPECT_EQ(stopped, "") << "run " << run << ", stopped";
        s.signal(SIGCONT);
        ASSERT_TRUE(s.waitUntil([&] { return (linux || s.altScreen()) && !s.ttyModes().canonical; }))
            << "run " << run << ": not taken back\n" << s.screenText();
        s.signal(SIGTERM);
      } else {
        s.signal(kind);
      }
    }
    ASSERT_TRUE(s.waitForExit()) << "run " << run;
    const std::string wrong = testsupport::notGivenBack(s);
    EXPECT_EQ(wrong, "") << "run " << run << ", ended by " << (s.termSignal() ? s.termSignal() : -s.exitCode());
    givenBack += wrong.empty();
  }
  EXPECT_EQ(givenBack, kRuns);
}

TEST(TerminalE2E, WithoutATerminalItSaysSoAndEndsWithOne) {
  testsupport::TempDir dir;
  const std::string cmd = std::string(kDemo) + " </dev/null >/dev/null 2>" + (dir.path() / "err").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.read("err"), "This program needs a terminal\n");
}

TEST(TerminalE2E, AChildProgramGetsTheTerminalAndTheDisplayComesBack) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  const size_t before = s.bytesWritten();
  s.send("\x1bs");  // Alt-S
  ASSERT_TRUE(s.waitForText("shell command: 0"));
  const std::string out = s.output().substr(before);
  const size_t left = out.find("\x1b[?1049l");
  const size_t child = out.find("child ran");
  const size_t back = out.find("\x1b[?1049h");
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(child, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  EXPECT_LT(left, child);
  EXPECT_LT(child, back);
  EXPECT_TRUE(s.altScreen());
  EXPECT_FALSE(s.ttyModes().canonical);
  EXPECT_EQ(s.cell(1 + 0x03, 2).text, "\u2665");
  EXPECT_EQ(s.text(1, 1, 12), "Glyphs 00-FF");
  // A key typed while the child runs, and not read by it, is the program's.
  s.send("\x1bs");
  s.send("z");
  ASSERT_TRUE(s.waitForText("Keys read: 3  last: 2C7A")) << s.rowText(19);
}

// ==== The locale ====

// Under a locale that is not UTF-8 the terminal is 8-bit, and bytes 80h-9Fh
// are controls to it (9Bh is CSI): no byte above 7Fh goes out. Line drawing
// comes through the alternate character set (libvterm shows it as the box
// characters), the rest as ASCII stand-ins; a byte the 8-bit terminal sends
// for a character is that character. DOS_CHARSET=utf8 gives UTF-8 anyway.
TEST(TerminalLocale, AnEightBitLocaleGetsNoByteAboveSevenFAndKeysStillWork) {
  PtyScreen s(kDemo, withTerm("xterm-256color", {{"LANG", "C"}}));
  waitReady(s);
  EXPECT_EQ(std::count_if(s.output().begin(), s.output().end(), [](char c) { return uint8_t(c) > 0x7F; }), 0);
  auto glyph = [&](int code) { return s.cell(1 + code % 32, 2 + code / 32).text; };
  EXPECT_EQ(glyph(0xC4), "\u2500");  // ─
  EXPECT_EQ(glyph(0xDA), "\u250C");  // ┌
  EXPECT_EQ(glyph(0xC9), "\u250C");  // ╔ as the single corner the set has
  EXPECT_EQ(glyph(0x82), "e");        // é
  EXPECT_EQ(glyph('A'), "A");
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "\xe9"), 0x0082);  // é from a Latin-1 keyboard
  EXPECT_EQ(keyCode(s, count, "q"), 0x1071);

  PtyScreen u(kDemo, withTerm("xterm-256color", {{"LANG", "C"}, {"DOS_CHARSET", "utf8"}}));
  waitReady(u);
  EXPECT_EQ(u.cell(1 + 0x82 % 32, 2 + 0x82 / 32).text, "\u00E9");
}

// ==== The terminal's answers ====

// How often the program asked the device attributes, which end every question.
size_t questionsAsked(const PtyScreen& s) {
  size_t n = 0;
  for (size_t at = s.output().find("\x1b[c"); at != std::string::npos; at = s.output().find("\x1b[c", at + 1)) ++n;
  return n;
}

// A slow link: the answers come 0.3 s after the question, at the start and
// after a child program. The program waits for them, and none of them is
// read as a key (a cursor report "ESC [ 1 ; 1 R" would be F3).
TEST(TerminalAnswers, AnswersThatComeLateAreWaitedForAndNeverTyped) {
  PtyOptions o = withTerm("xterm-256color");
  o.answerDelay = std::chrono::milliseconds(300);
  PtyScreen s(kDemo, o);
  waitReady(s);
  unsigned count = 0;
  s.send("\x1bs");  // Alt-S: a child, then the terminal taken again
  ASSERT_TRUE(s.waitForText("shell command: 0"));
  count = 1;
  EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(questionsAsked(s), 2u);
  EXPECT_GE(s.answersSent(), 2);
}

// Answers later than the wait (DOS_TERMINAL_TIMEOUT) are taken out of the
// input when they come; the terminal, having let a wait pass, is not asked
// again, so each program start costs at most one wait.
TEST(TerminalAnswers, AnswersAfterTheWaitAreDroppedAndTheTerminalIsNotAskedAgain) {
  PtyOptions o = withTerm("xterm-256color", {{"DOS_TERMINAL_TIMEOUT", "50"}});
  o.answerDelay = std::chrono::milliseconds(300);
  PtyScreen s(kDemo, o);
  waitReady(s);
  ASSERT_TRUE(s.waitUntil([&] { return s.answersSent() >= 2; }));  // the cursor report and the attributes
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
  EXPECT_EQ(count, 1u) << "a late answer was read as a key";
  s.send("\x1bs");
  ASSERT_TRUE(s.waitForText("shell command: 0"));
  EXPECT_EQ(questionsAsked(s), 1u);
}

TEST(TerminalAnswers, ATerminalThatNeverAnswersCostsOneWait) {
  PtyOptions o = withTerm("xterm-256color", {{"DOS_TERMINAL_TIMEOUT", "100"}});
  o.answers = false;
  PtyScreen s(kDemo, o);
  waitReady(s);
  s.send("\x1bs");
  ASSERT_TRUE(s.waitForText("shell command: 0"));
  unsigned count = 1;
  EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
  EXPECT_EQ(questionsAsked(s), 1u);
  s.send("\x1b\x1b");
  ASSERT_TRUE(s.waitForExit());
  expectRestored(s);
}

// A SIGWINCH without a change of size (a terminal or multiplexer that sends
// them freely) redraws nothing; a real change redraws all of it.
TEST(TerminalE2E, ASignalOfResizeWithoutAChangeOfSizeRedrawsNothing) {
  PtyScreen s(kDemo, withTerm("xterm-256color"));
  waitReady(s);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "a"), 0x1E61);
  const size_t oneKey = s.bytesWritten();
  EXPECT_EQ(keyCode(s, count, "b"), 0x3062);
  const size_t perKey = s.bytesWritten() - oneKey;
  const size_t before = s.bytesWritten();
  for (int i = 0; i < 50; ++i) s.signal(SIGWINCH);
  EXPECT_EQ(keyCode(s, count, "c"), 0x2E63);
  EXPECT_LE(s.bytesWritten() - before, perKey + 8) << "the signals repainted the screen";
  s.resize(81, 25);
  ASSERT_TRUE(s.waitUntil([&] { return s.bytesWritten() - before > 2000; }));
  EXPECT_EQ(s.cell(1 + 0xDB % 32, 2 + 0xDB / 32).text, "\u2588");
}

TEST(TerminalE2E, ABurstOfTonesRingsTheBellOnceUnlessSoundIsOff) {
  {
    PtyScreen s(kDemo, withTerm("xterm-256color"));
    waitReady(s);
    unsigned count = 0;
    EXPECT_EQ(keyCode(s, count, "\x1b" "b"), 0x3000);
    ASSERT_TRUE(s.waitUntil([&] { return s.bells() == 1; }));
    EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
    EXPECT_EQ(s.bells(), 1);
  }
  {
    PtyScreen s(kDemo, withTerm("xterm-256color", {{"DOS_SOUND", "off"}}));
    waitReady(s);
    unsigned count = 0;
    EXPECT_EQ(keyCode(s, count, "\x1b" "b"), 0x3000);
    EXPECT_EQ(keyCode(s, count, "z"), 0x2C7A);
    EXPECT_EQ(s.bells(), 0);
  }
}

// ==== The harness itself ====

TEST(PtyHarness, ProgramGetsItsEnvironmentDirectoryAndSizeAndItsExitCodeComesBack) {
  testsupport::TempDir dir;
  PtyOptions o;
  o.cols = 90;
  o.rows = 30;
  o.cwd = dir.path();
  o.env = {{"GREETING", "hello there"}, {"TERM", "linux"}};
  o.args = {"-c", "pwd; echo \"$GREETING/$TERM\"; stty size; exit 3"};
  PtyScreen s("/bin/sh", o);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 3);
  EXPECT_EQ(s.termSignal(), 0);
  const std::string screen = s.screenText();
  EXPECT_NE(screen.find(dir.path().string()), std::string::npos) << screen;
  EXPECT_NE(screen.find("hello there/linux"), std::string::npos) << screen;
  EXPECT_NE(screen.find("30 90"), std::string::npos) << screen;
  EXPECT_EQ(s.bytesWritten(), s.output().size());
  EXPECT_GT(s.bytesWritten(), dir.path().string().size());
}

TEST(PtyHarness, WaitingForTextThatNeverComesEndsWhenTheProgramDoes) {
  PtyOptions o;
  o.args = {"-c", "echo other"};
  PtyScreen s("/bin/sh", o);
  EXPECT_FALSE(s.waitForText("never shown"));
  EXPECT_FALSE(s.running());
  EXPECT_EQ(s.exitCode(), 0);
}

TEST(TerminalE2E, WithoutAnAlternateScreenLeavingClearsTheImage) {
  PtyScreen s(kDemo, withTerm("linux"));
  waitReady(s);
  unsigned count = 0;
  EXPECT_EQ(keyCode(s, count, "\x1b"), 0x011B);
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(s.screenText().find_first_not_of(" \n"), std::string::npos) << s.screenText();
  expectRestored(s);
}

// The same keys through a real tmux, which re-encodes them for the program
// by its own terminal entry (tmux-256color).
TEST(TerminalE2E, KeysAndGlyphsThroughARealTmux) {
  if (!std::filesystem::exists("/usr/bin/tmux")) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir dir;
  dir.write("tmux.conf", "set -g default-terminal tmux-256color\nset -g status off\nset -sg escape-time 10\n");
  PtyOptions o = withTerm("xterm-256color");
  o.args = {"-S", (dir.path() / "socket").string(), "-f", (dir.path() / "tmux.conf").string(),
            "new-session", kDemo};
  // Whatever the outcome, no tmux server stays behind.
  struct KillServer {
    std::string socket;
    ~KillServer() { (void)std::system(("/usr/bin/tmux -S " + socket + " kill-server 2>/dev/null").c_str()); }
  } killServer{(dir.path() / "socket").string()};
  PtyScreen s("/usr/bin/tmux", o);
  waitReady(s);
  const std::vector<KeyCase> keys = {
      {"\x1b[1;5D", 0x7300}, {"\x1b[5;5~", 0x8400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800},
      {"\x1bOP", 0x3B00},    {"\x1b[24~", 0x8600},  {"\x1bq", 0x1000},     {"\x13", 0x1F13},
      {"\x11", 0x1011},      {"\xc3\xa9", 0x0082},  {"\x1b[1;2P", 0x5400}, {"\x1b[3~", 0x5300},
  };
  unsigned count = 0;
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(testing::PrintToString(std::string(k.bytes)));
    EXPECT_EQ(keyCode(s, count, k.bytes), k.word);
  }
  EXPECT_EQ(s.cell(2, 2).text, "\u263A");
  EXPECT_EQ(s.cell(41 + 2 * 6, 2).fg.index, 3);  // brown as ANSI yellow
  EXPECT_EQ(keyCode(s, count, "\x1b"), 0x011B);
  s.send("\x1b");
  ASSERT_TRUE(s.waitForExit());
}
