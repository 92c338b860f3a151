// The build's font generator on small Hershey files of our own: glyphs that
// run over more than one line, a glyph with ink and no advance, and damaged
// files, which it refuses with a message.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

// A .jhf line: the glyph number in 5 columns, the pair count in 3, the pairs.
std::string glyph(int number, const std::string& pairs) {
  auto field = [](size_t value, size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(width - digits.size(), ' ') + digits;
  };
  return field(size_t(number), 5) + field(pairs.size() / 2, 3) + pairs;
}

// 95 blank glyphs, with `changed` put in place of glyph `index` (0 = the blank).
std::string font(int index, const std::string& changed) {
  std::string out;
  for (int c = 0; c < 95; ++c) out += (c == index ? changed : glyph(c + 1, "JZ")) + "\n";
  return out;
}

testsupport::ProgramResult generate(const testsupport::TempDir& dir, const std::string& jhf) {
  dir.write("test.jhf", jhf);
  return testsupport::runProgram(testsupport::buildDir() / "hersheygen",
                                 {"out.cpp", "TEST=" + (dir.path() / "test.jhf").string()}, dir.path());
}

TEST(HersheyGen, AGlyphMayRunOverSeveralLines) {
  testsupport::TempDir dir;
  // "!": edges -8 and 8, a stroke from (0, -12) down, pen up, a dot at (0, -5);
  // its pairs go on in the next line.
  const std::string bang = glyph(2, "JZRFRN RRM");
  const auto r = generate(dir, font(1, bang.substr(0, 12) + "\n" + bang.substr(12)));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string out = dir.read("out.cpp");
  EXPECT_NE(out.find(" 0, -12, 0, -4, -128, -128, 0, -5,"), std::string::npos) << out;
  EXPECT_NE(out.find("{-8, 8, 0, 0}, {-8, 8, 0, 4}, {-8, 8, 8, 0},"), std::string::npos) << out;
}

TEST(HersheyGen, AGlyphWithInkAndNoAdvanceGetsEdgesBesideItsInk) {
  testsupport::TempDir dir;
  // "J" (index 42) with both edges at -4 and ink from x = -2 to 2.
  const auto r = generate(dir, font(42, glyph(43, "NNPFTF")));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(dir.read("out.cpp").find("{-5, 5, 0, 2},"), std::string::npos);
}

TEST(HersheyGen, ADamagedFileIsRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string jhf;
  } cases[] = {
      {"a count that is no number", font(3, "    4 xyJZ")},
      {"a glyph cut short", font(94, glyph(95, "JZRFRN").substr(0, 12))},
      {"too few glyphs", glyph(1, "JZ") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const auto r = generate(dir, c.jhf);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("hersheygen: ", 0), 0u) << r.err;
  }
}

}  // namespace
