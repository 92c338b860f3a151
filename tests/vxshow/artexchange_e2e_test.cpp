// VXSHOW's --import and --export run as a user runs them: the screen file
// appended to in one step, the report, the exports' bytes, every error
// ending with exit code 1 and the screen file as it was; and imported iCE art
// shown on a terminal with DOS_BLINK=bright.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::runProgram;

const std::string ESC = "\x1b";

// Returns one 4000-byte record: 80 x 25 = 2000 cells, each a character byte followed by its
// attribute byte, here a space in 07h. The tests use it both as the template, record 0 of a screen
// file, and as the expected filling of cells that art leaves undrawn.
std::string blankScreen() {
  std::string r;
  for (int i = 0; i < 2000; ++i) r += ' ', r += '\x07';
  return r;
}

// A screen of one character in one attribute.
std::string screenOf(char ch, uint8_t attr) {
  std::string r;
  for (int i = 0; i < 2000; ++i) r += ch, r += char(attr);
  return r;
}

// Runs the program with the temporary directory as its current one, so the tests pass bare file
// names and the messages repeat them without a path. The fixed clock makes the date in an export's
// SAUCE record predictable.
testsupport::ProgramResult vxshow(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
  return runProgram(testsupport::buildDir() / "vxshow", args, dir.path(), {{"DOS_CLOCK", "2026-12-24 10:00:00"}});
}

TEST(VxshowImport, AppendsTheArtsScreensAndSaysWhatItDropped) {
  testsupport::TempDir dir;
  // ESC[?33h switches iCE colours on, which alone is enough for the report's second line, as no
  // cell here has bit 7 set. 1;33;44 is bright yellow on blue, stored as 1Eh: background 1,
  // foreground 14.
  std::string tall = ESC + "[?33h" + ESC + "[1;33;44mTop\r\n";
  // With the line break after "Top" this makes 30 breaks, so the w's start on row 30 counted from
  // 0, which is row 5 of the second screen (30 - 25).
  for (int r = 1; r < 30; ++r) tall += "\r\n";
  tall += std::string(100, 'w') + "end";
  dir.write("LOGO.ANS", tall);

  // A new screen file: a blank template, then the art's two screens.
  auto r = vxshow(dir, {"--import", "LOGO.ANS", "MENUS.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Added 2 screens from LOGO.ANS (ANS) to MENUS.SCR: screens 1 to 2.\n"
            "It uses iCE colours (bit 7 a bright background): show it with DOS_BLINK=bright.\n");
  std::string file = dir.read("MENUS.SCR");
  // The template and two screens. Art of 32 rows needs a second screen for its last 7.
  ASSERT_EQ(file.size(), 3 * 4000u);
  EXPECT_TRUE(file.substr(0, 4000) == blankScreen());
  EXPECT_EQ(file.substr(4000, 6), "T\x1eo\x1ep\x1e");
  // A row the art only passed over must hold spaces, not zero bytes.
  EXPECT_EQ(file[4000 + 3 * 160 + 0], ' ');
  // Row 30 (the second screen's sixth) holds 80 of the 100 w, row 31 the rest.
  EXPECT_TRUE(file.substr(8000 + 5 * 160, 160) == screenOf('w', 0x1E).substr(0, 160));
  // The 100 w's wrap after 80, so 20 stand on the next row and the last is in column 19, at byte
  // 38. The literal is split because a hex escape takes in every hex digit after it: an e or d
  // straight after \x1e would become part of the number.
  EXPECT_EQ(file.substr(8000 + 6 * 160 + 38, 8), "w\x1e" "e\x1en\x1e" "d\x1e");

  // An existing file: the screens go after its own, the file replaced whole.
  dir.write("OWN.SCR", blankScreen() + screenOf('a', 0x17));
  // 90 characters without an escape sequence: 80 fill the first row and 10 wrap to the second, in
  // the default attribute 07h. With iCE colours never switched on, the report is one line.
  dir.write("WIDE.ANS", std::string(90, 'x'));
  r = vxshow(dir, {"--import", "WIDE.ANS", "OWN.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Added 1 screen from WIDE.ANS (ANS) to OWN.SCR: screen 2.\n");
  file = dir.read("OWN.SCR");
  ASSERT_EQ(file.size(), 3 * 4000u);
  EXPECT_TRUE(file.substr(4000, 4000) == screenOf('a', 0x17));
  EXPECT_EQ(file.substr(8000 + 160, 20), "x\x07x\x07x\x07x\x07x\x07x\x07x\x07x\x07x\x07x\x07");
  // The exact list also shows that replacing the file left no temporary file behind.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"LOGO.ANS", "MENUS.SCR", "OWN.SCR", "WIDE.ANS"}));

  // An empty file, as VORNAX makes one, gets its template as well.
  dir.write("EMPTY.SCR", "");
  // A .BIN file is bare character and attribute pairs, here a single cell. The rest of its screen
  // is filled with spaces in 07h, as the check of the second cell shows.
  dir.write("PIC.BIN", "Z\x4e");
  r = vxshow(dir, {"--import", "PIC.BIN", "EMPTY.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Added 1 screen from PIC.BIN (BIN) to EMPTY.SCR: screen 1.\n");
  EXPECT_EQ(dir.read("EMPTY.SCR").size(), 8000u);
  EXPECT_EQ(dir.read("EMPTY.SCR").substr(4000, 4), "Z\x4e \x07");
}

TEST(VxshowImport, ReportsWhatCouldNotBeKept) {
  testsupport::TempDir dir;
  // The length is given because the header contains zero bytes, at which a plain C string would
  // end. It announces a picture of one cell with a palette, so 48 palette bytes (16 colours of 3)
  // come before the cell itself.
  std::string xbin("XBIN\x1a\x01\x00\x01\x00\x08\x01", 11);
  dir.write("PAL.XB", xbin + std::string(48, '\0') + "Q\x07");
  auto r = vxshow(dir, {"--import", "PAL.XB", "S.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Added 1 screen from PAL.XB (XB) to S.SCR: screen 1.\n"
            "Not kept: its own palette (the 16 standard colours are used).\n");
  // Past the file's 255 screens.
  dir.write("FULL.SCR", std::string(254 * 4000 + 4000, ' '));
  std::string tall;
  // 60 rows would take three screens. Only the first 25 rows fit in the one that is left, so the
  // report names rows 26 to 60, counted from 1. The line break after the last x adds no row.
  for (int k = 0; k < 60; ++k) tall += "x\n";
  dir.write("TALL.ANS", tall);
  r = vxshow(dir, {"--import", "TALL.ANS", "FULL.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Added 1 screen from TALL.ANS (ANS) to FULL.SCR: screen 255.\n"
            "Not kept: rows 26 to 60 (no room for more screens).\n");
  EXPECT_EQ(dir.read("FULL.SCR").size(), 256 * 4000u);
}

TEST(VxshowImport, EveryErrorEndsWithExitCode1AndTheScreenFileAsItWas) {
  const std::string own = blankScreen() + screenOf('s', 0x1F);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // Each case must fail with exactly this one message. The name with control codes would set a
  // terminal's title if it were echoed as it is, so ESC and BEL come out as question marks.
  // LOGO2.ANS is refused as a screen file because its 8 bytes are no multiple of 4000.
  const std::vector<Case> cases = {
      {"not art", {"--import", "PROG", "OWN.SCR"},
       "vxshow: PROG: is not ANSI art (.ANS, .ASC, .BIN, .XB, .ADF, .PCB or .TND)\n"},
      {"no art file", {"--import", "MISSING.ANS", "OWN.SCR"}, "vxshow: MISSING.ANS: File not found\n"},
      {"a name with control codes", {"--import", "X\x1b]0;T\x07.ANS", "OWN.SCR"},
       "vxshow: X?]0;T?.ANS: File not found\n"},
      {"not a screen file", {"--import", "LOGO.ANS", "LOGO2.ANS"},
       "vxshow: LOGO2.ANS: is not a screen file (its size is not a multiple of 4000 bytes)\n"},
      {"the same file", {"--import", "OWN.SCR", "OWN.SCR"}, "vxshow: OWN.SCR: is the screen file itself\n"},
      {"a full screen file", {"--import", "LOGO.ANS", "FULL.SCR"}, "vxshow: FULL.SCR: already holds 255 screens\n"},
      {"nothing drawn", {"--import", "BLANK.ANS", "OWN.SCR"}, "vxshow: BLANK.ANS: draws nothing\n"},
      {"a missing operand", {"--import", "LOGO.ANS"}, "vxshow: --import needs an art file and a screen file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that a file damaged by one cannot change the result of the
    // next.
    testsupport::TempDir dir;
    dir.write("OWN.SCR", own);
    dir.write("PROG", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12));
    dir.write("LOGO.ANS", "logo");
    dir.write("LOGO2.ANS", "logo two");
    // Only a colour reset and a clear screen: valid ANSI codes, but no character is ever placed.
    dir.write("BLANK.ANS", ESC + "[0m" + ESC + "[2J");
    // 256 records are the template and the full 255 screens.
    dir.write("FULL.SCR", std::string(256 * 4000, ' '));
    // Taken after the files are written and compared at the end, so a leftover temporary file or a
    // newly created screen file fails the case.
    const auto before = dir.list();
    const auto r = vxshow(dir, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(dir.read("OWN.SCR") == own);
    EXPECT_EQ(dir.read("LOGO2.ANS"), "logo two");
    EXPECT_EQ(dir.read("FULL.SCR").size(), 256 * 4000u);
    EXPECT_EQ(dir.list(), before);
  }
}

TEST(VxshowImport, ALinkedScreenFileStaysALinkAndAReadOnlyOneIsNotTouched) {
  testsupport::TempDir dir;
  const std::string own = blankScreen() + screenOf('s', 0x1F);
  dir.write("real/OWN.SCR", own);
  dir.write("LOGO.ANS", "logo");
  std::filesystem::create_symlink("real/OWN.SCR", dir.path() / "LINK.SCR");
  auto r = vxshow(dir, {"--import", "LOGO.ANS", "LINK.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Renaming a new file onto the link's own name would turn the link into a regular file and leave
  // the real one at 8000 bytes. The link must be followed first, so that its target grows to
  // 12000.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LINK.SCR"));
  EXPECT_EQ(dir.read("real/OWN.SCR").size(), 12000u);
  EXPECT_EQ(dir.read("real/OWN.SCR").substr(8000, 8), "l\x07o\x07g\x07o\x07");

  dir.write("RO.SCR", own);
  // Replacing a file by renaming needs write permission only on the directory, so it would succeed
  // despite this mode. The test demands that the file's own permission is respected.
  std::filesystem::permissions(dir.path() / "RO.SCR", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
  r = vxshow(dir, {"--import", "LOGO.ANS", "RO.SCR"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vxshow: RO.SCR: cannot be written: "), std::string::npos) << r.err;
  EXPECT_TRUE(dir.read("RO.SCR") == own);
}

TEST(VxshowImport, AFullDiskLeavesTheScreenFileWhole) {
  testsupport::TempDir dir;
  const std::string own = blankScreen() + screenOf('s', 0x1F);
  dir.write("OWN.SCR", own);
  dir.write("LOGO.ANS", "logo");
  // A file-size limit of 10000 bytes (512-byte blocks) takes the place of a
  // full disk; the signal it raises is ignored so the write fails instead.
  const std::string command = "trap '' XFSZ; ulimit -f 19; exec " + (testsupport::buildDir() / "vxshow").string() +
                              " --import LOGO.ANS OWN.SCR";
  // 19 blocks are 9728 bytes, more than the 8000 of the present file and less than the 12000 of
  // the new one, so the write fails partway. An ignored signal stays ignored across exec, and exec
  // makes the program's exit code the shell's.
  const auto r = runProgram("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vxshow: OWN.SCR: cannot be written: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(it is as it was)"), std::string::npos) << r.err;
  EXPECT_TRUE(dir.read("OWN.SCR") == own);
  // The partly written new file must be gone too.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"LOGO.ANS", "OWN.SCR"}));
}

TEST(VxshowExport, WritesTheScreenWithItsSauce) {
  testsupport::TempDir dir;
  // The character 1Bh is a glyph in a cell here, not the start of a sequence, and 9Ch has bit 7
  // set. The bin form must pass both through unchanged.
  const std::string screen = screenOf('\x1b', 0x9C);
  dir.write("S.SCR", blankScreen() + screen);
  auto r = vxshow(dir, {"--export", "bin", "--title", "Menü", "--author", "Ann", "--group", "Office", "--ice", "1",
                        "S.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The cells, the end-of-file byte 1Ah and the 128-byte SAUCE record. This stops the test before
  // the substr calls below, which throw when the output is too short.
  ASSERT_EQ(r.out.size(), 4000u + 1 + 128);
  EXPECT_TRUE(r.out.substr(0, 4000) == screen);
  const std::string sauce = r.out.substr(4001);
  EXPECT_EQ(r.out[4000], '\x1a');
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  // Text fields are padded with spaces to their fixed width: 4 characters and 31 spaces make 35.
  // The title arrives as UTF-8, where ü takes two bytes, and is stored as the single CP437 byte
  // 81h.
  EXPECT_EQ(sauce.substr(7, 35), "Men\x81" + std::string(31, ' '));  // CP437
  EXPECT_EQ(sauce.substr(42, 20), "Ann" + std::string(17, ' '));
  EXPECT_EQ(sauce.substr(62, 20), "Office" + std::string(14, ' '));
  EXPECT_EQ(sauce.substr(82, 8), "20261224");
  // The size is little-endian: A0h 0Fh is 0FA0h = 4000, so it counts the cells without the 1Ah and
  // the record.
  EXPECT_EQ(sauce.substr(90, 4), std::string("\xa0\x0f\0\0", 4));  // 4000
  EXPECT_EQ(sauce[94], 5);
  // For data type 5, binary text, SAUCE keeps half the width in the file type: 40 stands for 80
  // columns.
  EXPECT_EQ(sauce[95], 40);
  EXPECT_EQ(sauce.substr(96, 2), std::string("\x50\0", 2));
  EXPECT_EQ(sauce[105], 0x03);  // iCE, 8-pixel spacing
  // Unlike the text fields, the font name is padded with zero bytes.
  EXPECT_EQ(sauce.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));

  // The .ANS form is the DOS_ANSI=cp437 file, SAUCE fields apart.
  r = vxshow(dir, {"--export", "ans", "1", "S.SCR"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto cp437 = runProgram(testsupport::buildDir() / "vxshow", {"1", "S.SCR"}, dir.path(),
                                {{"DOS_ANSI", "cp437"}, {"DOS_CLOCK", "2026-12-24 10:00:00"}});
  ASSERT_EQ(cp437.exitCode, 0);
  // The last 128 bytes are the SAUCE record and are left out. Everything before it, the 1Ah
  // included, must be the same in both ways of making the file.
  EXPECT_EQ(r.out.substr(0, r.out.size() - 128), cp437.out.substr(0, cp437.out.size() - 128));
}

TEST(VxshowExport, WrongCommandLinesEndWithExitCode1) {
  testsupport::TempDir dir;
  dir.write("S.SCR", blankScreen() + blankScreen());
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--export", "png", "1", "S.SCR"}, "vxshow: --export png: the formats are ans, bin and xb\n"},
      {{"--export"}, "vxshow: --export needs a format: ans, bin or xb\n"},
      {{"--export", "ans", "1"}, "vxshow: --export needs a screen number and a screen file\n"},
      {{"--export", "ans", "--colour", "1", "S.SCR"}, "vxshow: --export: unknown option --colour\n"},
      {{"--export", "ans", "--title", std::string(36, 't'), "1", "S.SCR"}, "vxshow: --title: at most 35 characters\n"},
      {{"--export", "ans", "--author", "Анна", "1", "S.SCR"},
       "vxshow: --author: \"Анна\" has characters that CP437 does not\n"},
      {{"--export", "ans", "--group"}, "vxshow: --group needs a text\n"},
      {{"--export", "xb", "2", "S.SCR"}, "vxshow: S.SCR: has no screen 2 (its screens are 0 to 1, 0 the template)\n"},
      {{"--export", "xb", "1", "NONE.SCR"}, "vxshow: NONE.SCR: File not found\n"},
  };
  for (const auto& c : cases) {
    // One case has a single argument, so the second is read only when it exists.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const auto r = vxshow(dir, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  // Every write to /dev/full fails for lack of space. A program that ignored the result of writing
  // or flushing its output would end with 0 here.
  const auto full = runProgram("/bin/sh", {"-c", (testsupport::buildDir() / "vxshow").string() +
                                                     " --export xb 1 S.SCR >/dev/full"},
                               dir.path());
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "vxshow: standard output: No space left on device\n");
}

TEST(VxshowExport, WritesNothingToATerminal) {
  testsupport::TempDir dir;
  dir.write("S.SCR", blankScreen() + screenOf('\x0e', 0x07));  // SO would switch the terminal's glyphs
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.args = {"--export", "ans", "1", "S.SCR"};
  // In the pseudo-terminal standard output is a terminal, which the other export tests never have,
  // as they capture or redirect it. The message is therefore read from the screen.
  testsupport::PtyScreen s(testsupport::buildDir() / "vxshow", o);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 1);
  EXPECT_TRUE(s.waitForText("vxshow: --export ans writes a file: send standard output to one"));
}

TEST(VxshowImport, IceArtShowsBrightBackgroundsWithDosBlinkBright) {
  testsupport::TempDir dir;
  // Code 5 sets bit 7 in both words: "Bright" is stored as 9Fh (background 1 plus bit 7,
  // foreground 15) and "Dark" as 84h (background 0 plus bit 7, foreground 4, red).
  dir.write("ICE.ANS", ESC + "[?33h" + ESC + "[1;5;37;44mBright" + ESC + "[0;5;31;40mDark");
  ASSERT_EQ(vxshow(dir, {"--import", "ICE.ANS", "ICE.SCR"}).exitCode, 0);
  // ANSI colour numbers: blue 4 and bright blue 12, black 0 and grey 8.
  for (const auto& [mode, blueBackground, blackBackground, blink] :
       {std::tuple{"bright", 12, 8, false}, std::tuple{"", 4, 0, true}}) {
    SCOPED_TRACE(mode);
    testsupport::PtyOptions o;
    o.cwd = dir.path();
    o.env = {{"DOS_DISPLAY", "color"}, {"DOS_BLINK", mode}};
    o.args = {"1", "ICE.SCR"};
    testsupport::PtyScreen s(testsupport::buildDir() / "vxshow", o);
    ASSERT_TRUE(s.waitForExit());
    ASSERT_EQ(s.exitCode(), 0);
    // "Bright" takes columns 1 to 6 of the first row, so "Dark" begins in column 7.
    const testsupport::Cell bright = s.cell(1, 1), dark = s.cell(7, 1);
    EXPECT_EQ(bright.text, "B");
    EXPECT_EQ(bright.bg.index, blueBackground);
    EXPECT_EQ(bright.fg.index, 15);
    EXPECT_EQ(bright.blink, blink);
    EXPECT_EQ(dark.text, "D");
    EXPECT_EQ(dark.bg.index, blackBackground);
    // Red is 4 in the attribute byte but 1 among the ANSI numbers.
    EXPECT_EQ(dark.fg.index, 1);
    EXPECT_EQ(dark.blink, blink);
  }
}

}  // namespace
