// VXSHOW's ANSI files for the ANSI-art tools: the .ANS file that
// DOS_ANSI=cp437 makes of a screen and each form of --export, drawn by a
// real renderer (ansilove), are the same picture, pixel for pixel, as the
// screen's raw 4000-byte record drawn by the renderer's binary format; and
// art that --import reads is drawn by it as the original was.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAnsilove = "/usr/bin/ansilove";

// The bytes an .ANS file cannot hold as glyphs.
bool control(int ch) { return ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x1A || ch == 0x1B; }

std::string plainScreen() {
  std::string rec(4000, '\0');
  const std::string text = "Welcome to the menu";
  for (int i = 0; i < 2000; ++i) {
    rec[size_t(i * 2)] = ' ';
    rec[size_t(i * 2 + 1)] = 0x1F;
  }
  for (size_t k = 0; k < text.size(); ++k) rec[size_t((12 * 80 + 30 + int(k)) * 2)] = text[k];
  return rec;
}

// Every character an .ANS file can hold as a glyph, in every attribute,
// blinking ones included.
std::string busyScreen() {
  std::vector<int> glyphs;
  for (int ch = 0; ch < 256; ++ch)
    if (!control(ch)) glyphs.push_back(ch);
  std::string rec(4000, '\0');
  for (int i = 0; i < 2000; ++i) {
    rec[size_t(i * 2)] = char(glyphs[size_t(i) % glyphs.size()]);
    rec[size_t(i * 2 + 1)] = char((i * 37 + i / 80) % 256);
  }
  return rec;
}

// The picture of a PNG file as RGB bytes, with its size.
struct Picture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture readPng(const fs::path& file) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    p.rgb.clear();
    return p;
  }
  p.width = image.width;
  p.height = image.height;
  return p;
}

Picture draw(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
  const auto r = testsupport::runProgram(kAnsilove, args, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return readPng(dir.path() / args[args.size() - 2]);
}

struct Case {
  const char* name;
  std::string record;
};

}  // namespace

TEST(VxshowAnsiFile, DrawnByAnAnsiRendererItIsTheRawRecordPixelForPixel) {
  if (!fs::exists(kAnsilove)) GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
  for (const Case& c : {Case{"plain", plainScreen()}, Case{"busy", busyScreen()}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    dir.write("SHOW.SCR", std::string(4000, '\0') + c.record);
    dir.write("raw.bin", c.record);
    const auto shown = testsupport::runProgram(testsupport::buildDir() / "vxshow", {"1", "SHOW.SCR"}, dir.path(),
                                               {{"DOS_ANSI", "cp437"}});
    ASSERT_EQ(shown.exitCode, 0) << shown.out;
    dir.write("screen.ans", shown.out);

    const Picture ans = draw(dir, {"-i", "-o", "ans.png", "screen.ans"});
    const Picture bin = draw(dir, {"-i", "-t", "bin", "-c", "80", "-o", "bin.png", "raw.bin"});
    ASSERT_FALSE(ans.rgb.empty());
    EXPECT_EQ(ans.width, 640u);
    EXPECT_EQ(ans.height, 400u);
    EXPECT_EQ(ans.width, bin.width);
    EXPECT_EQ(ans.height, bin.height);
    EXPECT_TRUE(ans.rgb == bin.rgb) << "the two pictures differ";
  }
}

TEST(VxshowAnsiFile, IsCp437WithOnlyAnsiSysSequencesAndASauceRecord) {
  testsupport::TempDir dir;
  std::string rec = busyScreen();
  const int controls[] = {0x09, 0x0A, 0x0D, 0x1A, 0x1B};
  for (int k = 0; k < 5; ++k) rec[size_t(k * 2)] = char(controls[k]);
  dir.write("SHOW.SCR", std::string(4000, '\0') + rec);
  const auto r = testsupport::runProgram(testsupport::buildDir() / "vxshow", {"1", "SHOW.SCR"}, dir.path(),
                                         {{"DOS_ANSI", "cp437"}, {"DOS_CLOCK", "2026-12-24 10:00:00"}});
  ASSERT_EQ(r.exitCode, 0);
  const std::string& out = r.out;
  ASSERT_GT(out.size(), 129u);
  const std::string data = out.substr(0, out.size() - 129);
  const std::string sauce = out.substr(out.size() - 129);

  // The data: CP437 glyph bytes and ESC [ params H / m only, never a cursor
  // save or restore and never one of the five control bytes as a glyph.
  std::string glyphs;
  for (size_t i = 0; i < data.size(); ++i) {
    const unsigned char ch = data[i];
    if (ch == 0x1B) {
      ASSERT_EQ(data[i + 1], '[') << "at " << i;
      size_t j = i + 2;
      std::string params;
      while (j < data.size() && (std::isdigit(static_cast<unsigned char>(data[j])) || data[j] == ';')) params += data[j++];
      ASSERT_LT(j, data.size());
      ASSERT_TRUE(data[j] == 'H' || data[j] == 'm') << "sequence ending in " << data[j] << " at " << i;
      if (data[j] == 'm') {
        size_t start = 0;
        while (start <= params.size()) {
          const size_t end = std::min(params.find(';', start), params.size());
          const int p = std::stoi(params.substr(start, end - start));
          EXPECT_TRUE(p == 0 || p == 1 || p == 5 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47)) << "SGR " << p;
          start = end + 1;
        }
      }
      i = j;
      continue;
    }
    glyphs += char(ch);
  }
  // Every cell is one CP437 byte (box characters included), the five control
  // bytes written as blanks.
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += control(uint8_t(rec[size_t(i * 2)])) ? ' ' : rec[size_t(i * 2)];
  EXPECT_TRUE(glyphs == expected);
  EXPECT_EQ(glyphs.substr(0, 6), std::string("     ") + rec[10]);

  // The SAUCE record: end-of-file byte, id, date, data size, ANSi 80x25.
  EXPECT_EQ(sauce.substr(0, 8), std::string("\x1aSAUCE00"));
  EXPECT_EQ(sauce.substr(1 + 82, 8), "20261224");
  const auto word = [&](size_t at) { return unsigned(uint8_t(sauce[at])) | unsigned(uint8_t(sauce[at + 1])) << 8; };
  EXPECT_EQ(word(1 + 90) | word(1 + 92) << 16, data.size());
  EXPECT_EQ(sauce[1 + 94], 1);  // character data
  EXPECT_EQ(sauce[1 + 95], 1);  // ANSi
  EXPECT_EQ(word(1 + 96), 80u);
  EXPECT_EQ(word(1 + 98), 25u);
}

namespace {

// Whether two drawings show the same: equal in width, equal over the rows
// both have, and black below in the taller one (an .ANS is drawn only as
// tall as the rows it reaches).
bool samePicture(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.rgb.empty() || b.rgb.empty()) return false;
  const size_t common = size_t(std::min(a.height, b.height)) * a.width * 3;
  const Picture& taller = a.height > b.height ? a : b;
  return std::equal(a.rgb.begin(), a.rgb.begin() + ptrdiff_t(common), b.rgb.begin()) &&
         std::all_of(taller.rgb.begin() + ptrdiff_t(common), taller.rgb.end(), [](unsigned char v) { return v == 0; });
}

}  // namespace

// The exports are made with --ice, and drawn as their SAUCE (-S) and XBin
// header say: bit 7 a bright background, which gives each of the 256
// attributes a picture of its own (a renderer's blink is drawn in one of its
// phases, which the formats do not agree on).
TEST(VxshowAnsiFile, EachExportDrawnByAnsiloveIsTheRawRecordPixelForPixel) {
  if (!fs::exists(kAnsilove)) GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
  testsupport::TempDir dir;
  const std::string rec = busyScreen();
  dir.write("SHOW.SCR", std::string(4000, '\0') + rec);
  dir.write("raw.bin", rec);
  const Picture raw = draw(dir, {"-i", "-t", "bin", "-c", "80", "-o", "raw.png", "raw.bin"});
  for (const std::string format : {"ans", "bin", "xb"}) {
    SCOPED_TRACE(format);
    const auto exported =
        testsupport::runProgram(testsupport::buildDir() / "vxshow", {"--export", format, "--ice", "1", "SHOW.SCR"},
                                dir.path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    dir.write("screen." + format, exported.out);
    // (ansilove takes the iCE flag from an ANSi SAUCE and the XBin header,
    // not from a BinaryText SAUCE: its -i says it there.)
    std::vector<std::string> args = {"-S", "-o", format + ".png", "screen." + format};
    if (format == "bin") args.insert(args.begin(), "-i");
    const Picture picture = draw(dir, args);
    EXPECT_EQ(picture.height, 400u);
    EXPECT_TRUE(samePicture(picture, raw)) << "the export is drawn otherwise than the record";
  }
}

TEST(VxshowAnsiFile, ImportedArtIsDrawnAsTheOriginal) {
  if (!fs::exists(kAnsilove)) GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
  const std::string E = "\x1b";
  // TundraDraw art sets its colours before its first glyph; ansilove draws
  // it one row short, so its last row holds a blank in black on black.
  std::string tundra("\x18TUNDRA24", 9);
  tundra += std::string("\x06T\x00\xFF\xFF\x55\x00\x00\x00\xAA", 10) + "und";  // yellow on blue
  tundra += std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x05", 9) + "XYZ";  // row 2, column 5 from 0
  tundra += std::string("\x02r\x00\x55\xFF\x55", 6) + std::string(151, '-');
  tundra += std::string("\x06 \x00\x00\x00\x00\x00\x00\x00\x00", 10);
  const struct {
    const char* name;
    std::string art;
    bool ice;
  } cases[] = {
      {"wrap.ans", std::string(80, 'A') + "\r\nB" + std::string(85, 'C') + "\n", false},
      {"moves.ans", E + "[5;10Hx" + E + "[2Ay" + E + "[3Cz" + E + "[99Dw" + E + "[99Au" + E + "[2Bt" + E + "[;3Hs" +
                        E + "[fr" + E + "[12;1H" + E + "[sab" + E + "[uc\tTAB\rX",
       false},
      {"glyphs.ans", "\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x7f a" + E + "b\r\n", false},
      {"colours.ans", E + "[1;31mR" + E + "[0;44mB" + E + "[5;32mG" + E + "[0mN" + E + "[36;41mC" + E + "[1;33;44;7mX" +
                          E + "[5;27mY" + E + "[0;7mZ" + E + "[1;5;37;45mW",
       false},
      {"ice.ans", E + "[?33h" + E + "[5;47mX" + E + "[1;5;34;46mY", true},
      {"codes.pcb", "@X1FHi@X07 there\r\n@X4EWarning@X07!", false},
      {"art.tnd", tundra, false},
  };
  // (Where ansilove parts from ANSI.SYS the importer keeps to ANSI.SYS, so
  // these files leave it out: a bare ESC [ m, which ANSI.SYS takes as a
  // reset and ansilove ignores, and a cursor move to the right past the
  // last column, which ANSI.SYS stops at the last column and ansilove one
  // further, so that the next glyph starts a new row.)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    dir.write(c.name, c.art);
    const auto imported =
        testsupport::runProgram(testsupport::buildDir() / "vxshow", {"--import", c.name, "ART.SCR"}, dir.path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto exported =
        testsupport::runProgram(testsupport::buildDir() / "vxshow", {"--export", "bin", "1", "ART.SCR"}, dir.path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    dir.write("screen.bin", exported.out);
    std::vector<std::string> ice = c.ice ? std::vector<std::string>{"-i"} : std::vector<std::string>{};
    std::vector<std::string> originalArgs = ice, exportArgs = ice;
    originalArgs.insert(originalArgs.end(), {"-o", "original.png", c.name});
    exportArgs.insert(exportArgs.end(), {"-S", "-o", "export.png", "screen.bin"});
    EXPECT_TRUE(samePicture(draw(dir, originalArgs), draw(dir, exportArgs))) << "drawn otherwise after the import";
  }
}

// Real ANSI art, the examples that come with ansilove: each screen an import
// makes of a file, exported and drawn, is the picture ansilove draws of the
// file's own 25 rows there.
TEST(VxshowAnsiFile, RealArtIsDrawnAsTheOriginalScreenByScreen) {
  const fs::path examples = "/usr/share/doc/ansilove/examples";
  if (!fs::exists(kAnsilove) || !fs::is_directory(examples)) GTEST_SKIP() << "ansilove and its examples are not installed";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(examples)) {
    if (entry.path().extension() != ".ans") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    testsupport::TempDir dir;
    fs::copy_file(entry.path(), dir.path() / "ART.ANS");
    const auto imported =
        testsupport::runProgram(testsupport::buildDir() / "vxshow", {"--import", "ART.ANS", "ART.SCR"}, dir.path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const bool ice = imported.out.find("iCE colours") != std::string::npos;
    std::vector<std::string> originalArgs = {"-o", "original.png", "ART.ANS"};
    if (ice) originalArgs.insert(originalArgs.begin(), "-i");
    const Picture original = draw(dir, originalArgs);
    const int screens = int(dir.read("ART.SCR").size() / 4000) - 1;
    ASSERT_EQ(screens, int((original.height / 16 + 24) / 25));
    for (int n = 1; n <= screens; ++n) {
      SCOPED_TRACE("screen " + std::to_string(n));
      const auto exported = testsupport::runProgram(testsupport::buildDir() / "vxshow",
                                                    {"--export", "bin", std::to_string(n), "ART.SCR"}, dir.path());
      ASSERT_EQ(exported.exitCode, 0) << exported.err;
      dir.write("screen.bin", exported.out);
      std::vector<std::string> exportArgs = {"-S", "-o", "export.png", "screen.bin"};
      if (ice) exportArgs.insert(exportArgs.begin(), "-i");
      const Picture drawn = draw(dir, exportArgs);
      // The original's rows of this screen.
      Picture part;
      part.width = original.width;
      const size_t rowBytes = size_t(original.width) * 3, top = size_t(n - 1) * 25 * 16;
      part.height = unsigned(std::min<size_t>(25 * 16, original.height - top));
      part.rgb.assign(original.rgb.begin() + ptrdiff_t(top * rowBytes),
                      original.rgb.begin() + ptrdiff_t((top + part.height) * rowBytes));
      EXPECT_TRUE(samePicture(part, drawn)) << "drawn otherwise after the import";
    }
  }
  EXPECT_GT(files, 0);
}
