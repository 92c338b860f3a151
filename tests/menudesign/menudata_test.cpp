// The menu record as bytes: the layout of "VxMenu.dta" exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menudesign/menudata.h"

namespace {

// A record of a title and two rows, byte by byte: each field is a length byte
// and 80 text bytes, field k at 81 * (k - 1), the height at 2349.
std::vector<uint8_t> twoRowFixture() {
  std::vector<uint8_t> b(MENUDATASIZE, 0);
  auto put = [&](size_t at, const char* text) {
    size_t n = std::char_traits<char>::length(text);
    b[at] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) b[at + 1 + i] = static_cast<uint8_t>(text[i]);
  };
  put(0, "MY MENU");
  put(81, "1");
  put(162, "Word processor");
  put(243, "2");
  put(324, "Games \x81");  // a CP437 byte above 127 stays as it is
  b[2349] = 0xFE;          // -2, little-endian
  b[2350] = 0xFF;
  return b;
}

}  // namespace

TEST(MenuData, EncodesTheLayoutByteForByteWithZerosAfterEachText) {
  MENUDATAREC rec;
  rec.FIELDS[0] = "MY MENU";
  rec.FIELDS[1] = "1";
  rec.FIELDS[2] = "Word processor";
  rec.FIELDS[3] = "2";
  rec.FIELDS[4] = "Games \x81";
  rec.TEXTHEIGHT = -2;
  std::vector<uint8_t> out(MENUDATASIZE, 0xAA);
  ENCODEMENUDATA(rec, out.data());
  EXPECT_EQ(out, twoRowFixture());
}

TEST(MenuData, DecodesTheFixtureAndIgnoresBytesAfterEachText) {
  std::vector<uint8_t> b = twoRowFixture();
  b[81 + 2] = 'X';    // after the one-character key of row 1
  b[2348] = 'Y';      // the last text byte of field 29, whose length is 0
  MENUDATAREC rec;
  rec.FIELDS[28] = "stale";
  DECODEMENUDATA(b.data(), rec);
  EXPECT_EQ(rec.FIELDS[0], "MY MENU");
  EXPECT_EQ(rec.FIELDS[1], "1");
  EXPECT_EQ(rec.FIELDS[2], "Word processor");
  EXPECT_EQ(rec.FIELDS[4], "Games \x81");
  for (int k = 5; k < MENUFIELDS; ++k) EXPECT_EQ(rec.FIELDS[k], "") << k;
  EXPECT_EQ(rec.TEXTHEIGHT, -2);
  EXPECT_EQ(MENUROWS(rec), 2);
}

TEST(MenuData, ALengthByteOverEightyReadsEightyAndALongFieldIsWrittenAsEighty) {
  std::vector<uint8_t> b(MENUDATASIZE, 'z');
  b[0] = 255;
  MENUDATAREC rec;
  DECODEMENUDATA(b.data(), rec);
  EXPECT_EQ(rec.FIELDS[0], std::string(80, 'z'));
  rec.FIELDS[0] = std::string(90, 'q');
  ENCODEMENUDATA(rec, b.data());
  EXPECT_EQ(b[0], 80);
  EXPECT_EQ(b[80], 'q');
  EXPECT_EQ(b[81], 80);  // field 2 was read from the length byte 'z' (122)
  EXPECT_EQ(b[82], 'z');
}

TEST(MenuData, RowsRunUpToTheFirstEmptyKey) {
  struct Case {
    std::vector<int> keyedRows;  // rows whose key is set
    int rows;
  };
  const Case cases[] = {
      {{}, 0},
      {{2, 3}, 0},              // row 1 has no key: no menu at all
      {{1, 2, 3}, 3},
      {{1, 2, 3, 5, 6}, 3},     // row 4 ends the menu
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 14},
  };
  for (const Case& c : cases) {
    MENUDATAREC rec;
    for (int r = 1; r <= MENUROWSMAX; ++r) rec.FIELDS[2 * r] = "item";  // items never count
    for (int r : c.keyedRows) rec.FIELDS[2 * r - 1] = "k";
    EXPECT_EQ(MENUROWS(rec), c.rows) << c.keyedRows.size();
  }
}
