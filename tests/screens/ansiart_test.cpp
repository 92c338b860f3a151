// ANSI art read into screen records and written out again: a hand-made file
// for each rule of the readers, compared byte for byte with the record it
// must give, and every (character, attribute) pair through each exporter and
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ansiart.h"

namespace {

// A stretch of cells in the expected record: text from (row, col), one
// attribute for all of it.
struct Span {
  // Screen, row and column count from 0. Only the start is given: text longer than the rest of its
  // row would run on into the next row, since the test lays the cells one after another.
  int screen, row, col;
  std::string text;
  uint8_t attr;
};

// Each cell is two bytes, the character at the even offset and its attribute after it. Cells that
// no span names must come back as a space in 0x07, so a stray glyph or colour anywhere on the
// screen fails the case.
SCREENREC blankRecord() {
  SCREENREC r;
  for (size_t i = 0; i < r.size(); i += 2) r[i] = ' ', r[i + 1] = 0x07;
  return r;
}

// Gives the end-of-file byte and the SAUCE record behind it, to be put after `size` bytes of art.
std::string sauce(uint8_t dataType, uint8_t fileType, uint16_t tinfo1, uint8_t flags, uint8_t comments, size_t size) {
  SAUCEINFO s;
  s.DATATYPE = dataType;
  s.FILETYPE = fileType;
  s.TINFO1 = tinfo1;
  s.FLAGS = flags;
  std::string r = SAUCERECORD(s, size);
  // SAUCEINFO is not used for the comment count, so the count is patched into the finished record:
  // offset 104 of the record, plus 1 for the 1Ah that SAUCERECORD puts in front.
  r[1 + 104] = char(comments);
  return r;
}

// A record whose cells are `text` in attribute `attr`, every other cell blank.
std::string cellsOf(const std::string& text, uint8_t attr) {
  std::string out;
  for (char ch : text) out += ch, out += char(attr);
  return out;
}

// One file and what IMPORTART must make of it. The spans list just the cells that differ from a
// blank screen. The extension .XYZ names none of the formats, so in those cases the format has to
// be found from the bytes or the SAUCE.
struct Case {
  const char* name;
  std::string file;
  const char* extension;
  size_t screens;
  std::vector<Span> spans;
  bool ice = false;
  const char* format = "ANS";
};

const std::string A80(80, 'A');
// Kept apart from the text after it, because a hex escape takes in every hex digit that follows:
// "\x1b" written together with "b" would be one escape.
const std::string ESC = "\x1b";

std::vector<Case> cases() {
  std::string tallArt;
  std::vector<Span> tallSpans;
  for (int r = 0; r < 30; ++r) {
    tallArt += "row" + std::to_string(r) + "\r\n";
    // Row 27, for example, is expected on screen 1 at row 2.
    tallSpans.push_back({r / 25, r % 25, 0, "row" + std::to_string(r), 7});
  }
  // 3 + 1997 cells make 2000, which is the 4000 bytes given to the SAUCE. The 1Ah in the second
  // cell is a glyph here and must not end the data.
  std::string bin = cellsOf("x\x1ay", 0x1E) + cellsOf(std::string(1997, ' '), 0x07);
  // One row of 160 cells: the R half lies beyond column 80 and must not wrap into the next row.
  std::string bin160 = cellsOf(std::string(80, 'L') + std::string(80, 'R'), 0x07);
  // One comment line of 64 bytes, matching the count of 1 in its SAUCE. The case cuts the 1Ah off
  // that SAUCE, so the block itself is all that marks the end of the art.
  std::string comment = "hi" + std::string("COMNT") + std::string(64, 'C');
  // The length is passed because the header holds NUL bytes, at which a plain literal would end.
  std::string xbin("XBIN\x1a\x50\x00\x01\x00\x10\x04", 11);
  // A run byte has its kind in the top two bits and its length less one below them. The four runs
  // give 2 + 3 + 2 + 4 = 11 cells; the rest of the row is expected blank.
  xbin += char(0x00 << 6 | 1) + std::string("a\x01" "b\x02");  // two plain cells
  xbin += char(0x01 << 6 | 2) + std::string("c\x03\x04\x05");   // one character, three attributes
  xbin += char(0x02 << 6 | 1) + std::string("\x06" "de");       // one attribute, two characters
  xbin += char(0x03 << 6 | 3) + std::string("f\x8f");           // four times the same cell
  std::string tundra("\x18TUNDRA24", 9);
  tundra += std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03", 9);  // row 2, column 3 from 0
  tundra += std::string("\x06T\x00\xFF\xFF\x55\x00\x00\x00\xAA", 10);  // yellow on blue
  // A byte without a command draws in the colours set last, so u gets 0x1E like T.
  tundra += "u";
  // Only the background changes: yellow (Eh) stays in front of bright red (Ch), giving 0xCE. A
  // background above 7 needs bit 7 as a colour and not as blink, hence the expected iCE.
  tundra += std::string("\x04v\x00\xFF\x55\x55", 6);  // a bright red background: bit 7
  // Some of the results traced: TAB adds 8 to the column, so b after "a" lands in column 9 from 0,
  // not on a tab stop at 8. Bold 33 on 44 is 0x1E; SGR 7 exchanges just the three-bit colours 6
  // and 1, giving 0x69, and 27 with blink gives 0x9E. Colour 196 is pure red, nearer to the dark
  // red 4 than to the bright red 12, whose green and blue are not zero.
  return {
      {"a glyph after column 80 starts the next row", A80 + "B", ".ANS", 1, {{0, 0, 0, A80, 7}, {0, 1, 0, "B", 7}}},
      {"CR LF right after a full row moves one row further", A80 + "\r\nB", ".ANS", 1,
       {{0, 0, 0, A80, 7}, {0, 2, 0, "B", 7}}},
      {"LF goes to column 1 of the next row, CR is ignored", "ab\ncd\r\ref", ".ANS", 1,
       {{0, 0, 0, "ab", 7}, {0, 1, 0, "cdef", 7}}},
      {"TAB moves 8 columns on", "a\tb", ".ANS", 1, {{0, 0, 0, "a", 7}, {0, 0, 9, "b", 7}}},
      {"other C0 bytes and 7Fh are glyphs", "\x01\x02\x07\x08\x0c\x7f", ".ANS", 1,
       {{0, 0, 0, "\x01\x02\x07\x08\x0c\x7f", 7}}},
      {"a lone ESC is dropped", "a" + ESC + "b" + ESC, ".ANS", 1, {{0, 0, 0, "ab", 7}}},
      {"cursor moves, clamped at the edges", ESC + "[5;10Hx" + ESC + "[2Ay" + ESC + "[3Cz" + ESC + "[99Dw" + ESC +
                                                 "[99Au" + ESC + "[2Bt" + ESC + "[200Cv" + ESC + "[;3Hs" + ESC + "[fr",
       ".ANS", 1,
       {{0, 0, 0, "rus", 7}, {0, 2, 0, "w", 7}, {0, 2, 2, "t", 7}, {0, 2, 10, "y", 7}, {0, 2, 14, "z", 7},
        {0, 2, 79, "v", 7}, {0, 4, 9, "x", 7}}},
      {"save and restore the cursor", "12" + ESC + "[sab" + ESC + "[uc", ".ANS", 1, {{0, 0, 0, "12cb", 7}}},
      {"2J clears and homes, K and unknown sequences draw nothing", "junk" + ESC + "[2J" + ESC + "[Kok" + ESC + "[3z",
       ".ANS", 1, {{0, 0, 0, "ok", 7}}},
      {"a sequence cut by a byte that cannot be in one does nothing", ESC + "[3\x01x", ".ANS", 1,
       {{0, 0, 0, "\x01x", 7}}},
      {"SGR bold, blink and the colours in the PC's order",
       ESC + "[1;31mR" + ESC + "[0;44mB" + ESC + "[5;32mG" + ESC + "[mN" + ESC + "[36;41mC", ".ANS", 1,
       {{0, 0, 0, "R", 0x0C}, {0, 0, 1, "B", 0x17}, {0, 0, 2, "G", 0x92}, {0, 0, 3, "N", 0x07},
        {0, 0, 4, "C", 0x43}}},
      {"SGR 7 swaps the colours, intensity and blink stay", ESC + "[1;33;44;7mX" + ESC + "[5;27mY", ".ANS", 1,
       {{0, 0, 0, "X", 0x69}, {0, 0, 1, "Y", 0x9E}}},
      {"?33h turns iCE colours on", ESC + "[?33h" + ESC + "[5;47mX", ".ANS", 1, {{0, 0, 0, "X", 0xF7}}, true},
      {"a SAUCE iCE flag", "X" + sauce(1, 1, 80, 0x01, 0, 1), ".ANS", 1, {{0, 0, 0, "X", 7}}, true},
      {"256 and 24-bit colours to the nearest of the 16",
       ESC + "[38;5;196mA" + ESC + "[38;5;9mB" + ESC + "[38;2;250;250;80;48;5;21mC", ".ANS", 1,
       {{0, 0, 0, "A", 0x04}, {0, 0, 1, "B", 0x0C}, {0, 0, 2, "C", 0x1E}}},
      {"the data end at the first 1Ah", "ab\x1a" "cd", ".ANS", 1, {{0, 0, 0, "ab", 7}}},
      {"the data end at the comment block before the SAUCE", comment + sauce(1, 1, 80, 0, 1, 2).substr(1), ".ANS", 1,
       {{0, 0, 0, "hi", 7}}},
      {"the width from SAUCE TInfo1", std::string(40, 'w') + "x" + sauce(1, 1, 40, 0, 0, 41), ".ANS", 1,
       {{0, 0, 0, std::string(40, 'w'), 7}, {0, 1, 0, "x", 7}}},
      {"tall art paged into 25-row screens", tallArt, ".ANS", 2, tallSpans},
      {"a BIN with 1Ah among its cells, SAUCE 80 wide", bin + sauce(5, 40, 80, 0, 0, 4000), ".XYZ", 1, {{0, 0, 0, "x\x1ay", 0x1E}},
       false, "BIN"},
      {"a BIN without SAUCE is 160 wide, its left half kept", bin160, ".bin", 1, {{0, 0, 0, std::string(80, 'L'), 7}},
       false, "BIN"},
      {"XBin runs of each kind", xbin, ".XYZ", 1,
       {{0, 0, 0, "a", 1}, {0, 0, 1, "b", 2}, {0, 0, 2, "c", 3}, {0, 0, 3, "c", 4}, {0, 0, 4, "c", 5},
        {0, 0, 5, "de", 6}, {0, 0, 7, "ffff", 0x8F}},
       false, "XB"},
      {"PCBoard colour codes, @CLS@ and @POS:", "zz@CLS@@X1FHi@X07!@POS:10@p @Xq", ".PCB", 1,
       {{0, 0, 0, "Hi", 0x1F}, {0, 0, 2, "!", 0x07}, {0, 0, 9, "p @Xq", 0x07}}, false, "PCB"},
      {"TundraDraw positions and 24-bit colours", tundra, ".XYZ", 1,
       {{0, 2, 3, "T", 0x1E}, {0, 2, 4, "u", 0x1E}, {0, 2, 5, "v", 0xCE}}, true, "TND"},
  };
}

TEST(AnsiArtImport, EachRuleGivesItsRecordByteForByte) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const ARTIMPORT art = IMPORTART(c.file, c.extension, 255);
    EXPECT_EQ(art.FORMAT, c.format);
    // Stops the case here on a wrong count, because the comparison below indexes that many
    // screens.
    ASSERT_EQ(art.SCREENS.size(), c.screens);
    std::vector<SCREENREC> want(c.screens, blankRecord());
    for (const Span& s : c.spans)
      for (size_t k = 0; k < s.text.size(); ++k) {
        // Row 2, column 79 gives (2 * 80 + 79) * 2 = 478, the offset of the character byte.
        const size_t cell = size_t((s.row * 80 + s.col) * 2) + k * 2;
        want[size_t(s.screen)][cell] = uint8_t(s.text[k]);
        want[size_t(s.screen)][cell + 1] = s.attr;
      }
    for (size_t n = 0; n < c.screens; ++n) {
      for (size_t i = 0; i < 4000; i += 2)
        if (art.SCREENS[n][i] != want[n][i] || art.SCREENS[n][i + 1] != want[n][i + 1]) {
          ADD_FAILURE() << "screen " << n << " row " << i / 160 << " column " << i / 2 % 80 << ": "
                        << int(art.SCREENS[n][i]) << "/" << std::hex << int(art.SCREENS[n][i + 1]) << " for "
                        << std::dec << int(want[n][i]) << "/" << std::hex << int(want[n][i + 1]);
          // Reports the first wrong cell of each screen only; one misplaced cursor would otherwise
          // fail nearly every cell after it. The next screen is still compared.
          break;
        }
    }
    EXPECT_EQ(art.ICE, c.ice);
  }
}

TEST(AnsiArtImport, SaysWhatItCouldNotKeep) {
  // The file is 120 wide but draws 100 glyphs, so the report must name the columns really lost, 81
  // to 100, and not go on to 120.
  std::string wide = std::string(100, 'w') + sauce(1, 1, 120, 0, 0, 100);
  EXPECT_EQ(IMPORTART(wide, ".ANS", 255).DROPPED, std::vector<std::string>{"columns 81 to 100 (a screen is 80 wide)"});
  std::string tall;
  for (int r = 0; r < 60; ++r) tall += "x\n";
  // The last argument limits the screens: two of 25 rows hold rows 1 to 50, and the other ten are
  // reported.
  const ARTIMPORT cut = IMPORTART(tall, ".ANS", 2);
  EXPECT_EQ(cut.SCREENS.size(), 2u);
  EXPECT_EQ(cut.DROPPED, std::vector<std::string>{"rows 51 to 60 (no room for more screens)"});
  std::string xbin("XBIN\x1a\x01\x00\x01\x00\x08\x03", 11);
  // The 48 palette bytes and 8 bytes for each of 256 characters come before the single cell.
  // Finding Q in the first cell shows that both blocks were stepped over at their right sizes.
  xbin += std::string(48, '\0') + std::string(8 * 256, '\0') + "Q\x07";
  const ARTIMPORT x = IMPORTART(xbin, "", 255);
  ASSERT_EQ(x.SCREENS.size(), 1u);
  EXPECT_EQ(x.SCREENS[0][0], 'Q');
  EXPECT_EQ(x.DROPPED, (std::vector<std::string>{"its own palette (the 16 standard colours are used)",
                                                  "its own font (the CP437 font is used)"}));
  SAUCEINFO s;
  s.DATATYPE = 1;
  s.FONT = "Amiga Topaz 1";
  EXPECT_EQ(IMPORTART("t" + SAUCERECORD(s, 1), "", 255).DROPPED,
            std::vector<std::string>{"its font \"Amiga Topaz 1\" (the CP437 font is used)"});
}

TEST(AnsiArtImport, RefusesWhatIsNoneOfTheFormats) {
  const char* const files[][2] = {
      {"", ".ANS"},                              // nothing at all
      {"\x7f" "ELF\x02\x01\x01\0\0\0", ""},      // a program: NUL bytes
      {"\x1a" "after the end", ".ANS"},          // no data before the end-of-file byte
      {"XBIN\x1a\x50", ".XB"},                   // a cut XBin header
      {"short", ".ADF"},                         // shorter than an ArtWorx header
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f[0]);
    // The program entry contains NULs, where a length count would stop early, so its 10 bytes are
    // given by hand.
    const std::string file(f[0], f[0][0] == '\x7f' ? 10 : std::char_traits<char>::length(f[0]));
    // An empty FORMAT is how the import refuses a file; the extension .ANS alone must not get one
    // accepted.
    EXPECT_EQ(IMPORTART(file, f[1], 255).FORMAT, "");
  }
  SAUCEINFO bitmap;
  bitmap.DATATYPE = 2;
  // The bytes before the SAUCE are plain text and could pass for ANSI art, so the refusal has to
  // come from the data type.
  EXPECT_EQ(IMPORTART("GIF89a" + SAUCERECORD(bitmap, 6), "", 255).FORMAT, "");
}

// Every (character, attribute) pair, 2000 to a screen.
std::vector<SCREENREC> everyPair(bool skipAnsControls) {
  // All 65536 pairs fill 32 screens and 1536 cells of a 33rd. Without the five controls 64256
  // remain, 32 screens and 256 cells.
  std::vector<SCREENREC> screens;
  SCREENREC r = blankRecord();
  size_t cell = 0;
  for (int ch = 0; ch < 256; ++ch) {
    // TAB, LF, CR, 1Ah and ESC act as controls in an ANS file, so as glyphs they could not come
    // back from it.
    if (skipAnsControls && (ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x1A || ch == 0x1B)) continue;
    for (int attr = 0; attr < 256; ++attr) {
      r[cell * 2] = uint8_t(ch);
      r[cell * 2 + 1] = uint8_t(attr);
      if (++cell == 2000) screens.push_back(r), r = blankRecord(), cell = 0;
    }
  }
  // A screen that was just filled has been stored already and left cell at 0; this stores only a
  // partly filled last one, blank to its end.
  if (cell) screens.push_back(r);
  return screens;
}

TEST(AnsiArtExport, EveryCharacterAndAttributeComesBackFromEachFormat) {
  struct Format {
    const char* name;
    std::string (*write)(const SCREENREC&, const SAUCEINFO&, bool);
    bool skipControls;
  };
  SAUCEINFO s;
  s.TITLE = "Every pair";
  for (const Format& f : {Format{"ANS", EXPORTANS, true}, Format{"BIN", EXPORTBIN, false},
                          Format{"XB", EXPORTXB, false}}) {
    SCOPED_TRACE(f.name);
    const std::vector<SCREENREC> screens = everyPair(f.skipControls);
    for (size_t n = 0; n < screens.size(); ++n) {
      // The attribute bytes must come back the same with either setting: iCE changes how bit 7 is
      // shown, not its value.
      for (const bool ice : {false, true}) {
        // No extension is given, so each exported file must be recognised by its content.
        const ARTIMPORT back = IMPORTART(f.write(screens[n], s, ice), "", 255);
        EXPECT_EQ(back.FORMAT, f.name);
        ASSERT_EQ(back.SCREENS.size(), 1u) << "screen " << n;
        EXPECT_TRUE(back.SCREENS[0] == screens[n]) << "screen " << n;
        EXPECT_EQ(back.ICE, ice);
        EXPECT_TRUE(back.DROPPED.empty());
      }
    }
  }
}

TEST(AnsiArtExport, SauceCarriesTheTextsSpacingFontAndIce) {
  SAUCEINFO s;
  s.TITLE = "Main menu";
  s.AUTHOR = "Ann";
  s.GROUP = "Office";
  s.DATE = "20261224";
  const SCREENREC r = blankRecord();
  for (const auto& [file, dataType, fileType] :
       {std::tuple{EXPORTANS(r, s, true), 1, 1}, std::tuple{EXPORTBIN(r, s, true), 5, 40},
        std::tuple{EXPORTXB(r, s, true), 6, 0}}) {
    SCOPED_TRACE(dataType);
    const SAUCESPLIT split = SPLITSAUCE(file);
    ASSERT_TRUE(split.SAUCE.PRESENT);
    // The SAUCE record is the last 128 bytes, with the end-of-file byte right before it.
    EXPECT_EQ(file[file.size() - 129], '\x1a');
    // DATA still includes that 1Ah, which is why the file size check below takes 1 off.
    EXPECT_EQ(split.DATA.size() + 128, file.size());
    EXPECT_EQ(split.SAUCE.TITLE, "Main menu");
    EXPECT_EQ(split.SAUCE.AUTHOR, "Ann");
    EXPECT_EQ(split.SAUCE.GROUP, "Office");
    EXPECT_EQ(split.SAUCE.DATE, "20261224");
    EXPECT_EQ(split.SAUCE.DATATYPE, dataType);
    // For a BIN the file type holds half the width, 40 for 80 columns.
    EXPECT_EQ(split.SAUCE.FILETYPE, fileType);
    EXPECT_EQ(split.SAUCE.TINFO1, 80);
    // Bit 0 is iCE; the 0x02 beside it is the letter spacing.
    EXPECT_EQ(split.SAUCE.FLAGS, 0x03);
    EXPECT_EQ(split.SAUCE.FONT, "IBM VGA");
    // A variable of its own for the lambda, since C++17 does not let a lambda capture a structured
    // binding.
    const std::string_view raw = file;
    // Low byte first: A0h 0Fh gives 4000. The casts to uint8_t keep a byte above 7Fh from being
    // sign-extended over the high bits.
    const auto word = [&](size_t at) { return unsigned(uint8_t(raw[at])) | unsigned(uint8_t(raw[at + 1])) << 8; };
    const size_t rec = file.size() - 128;
    // The size field has 32 bits, read as two words, and counts the art without the 1Ah.
    EXPECT_EQ(word(rec + 90) | word(rec + 92) << 16, split.DATA.size() - 1);
  }
  // A BIN is the screen record itself, byte for byte, with the SAUCE after it.
  EXPECT_EQ(EXPORTBIN(r, s, false).substr(0, 4000), std::string(r.begin(), r.end()));
}

}  // namespace
