// Menu > Check menu batch file: the label rule, the listing's places, the
// sentence on row 10 and the verdict.
#include <gtest/gtest.h>

#include "menudesign/menucheck.h"
#include "tests/menudesign/menu_fixture.h"

using namespace menutest;

namespace {

// Sets up a menu of keyed rows and a batch file in the scenario's directory, opens the pull-down
// with C and reads the listing, the count and the verdict off the screen. A run given no keys
// stops where the check waits for one: its failure text is then not empty and the screen stays as
// drawn, while a run given a key goes through to the end. The label rule and the listing's places
// are also tried on their own, against tables, with no files or screen.
class MenuCheck : public MenuScenario {
 protected:
  // A menu of `rows` rows with keys 1, 2, ...
  void writeMenu(int rows, int16_t height = 2) {
    std::vector<std::pair<std::string, std::string>> r;
    // Row i has its key in FIELDS[2 * i - 1] and its item in FIELDS[2 * i]. Row 14 ends at
    // FIELDS[28], the last of the 29 fields, so rows must not go above 14.
    for (int i = 1; i <= rows; ++i) r.push_back({std::to_string(i), "item"});
    dir.write("VxMenu.dta", BYTESOF(RECORDOF("Menu", r, height)));
  }
  static std::string batch(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its CR LF too, and an empty list gives an empty file.
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
  }
};

}  // namespace

// The colon must be the very first character. A second character of the name is kept when it is a
// digit from 0 to 4, as in :12 and :14, and dropped in :15, :17 and :END.
TEST(LabelRule, NamesAsTheCheckReadsThem) {
  struct Case {
    const char* line;
    bool label;
    const char* name;
  };
  const Case cases[] = {
      {":1", true, "1"},      {":12", true, "12"},   {":14", true, "14"},
      {":15", true, "1"},     {":17", true, "1"},    {":END", true, "E"},
      {":-1", true, "-1"},    {":04x", true, "04"},  {":", true, ""},
      {" :1", false, ""},     {"\t:1", false, ""},   {"echo :1", false, ""},
      {"", false, ""},        {"::3", true, ":3"},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(LABELLINE(c.line, name), c.label) << c.line;
    // For a line that is no label the name is not compared, so the table's empty text there
    // promises nothing.
    if (c.label) {
      EXPECT_EQ(name, c.name) << c.line;
    }
  }
}

// Labels 1 to 10 and 11 to 20 fill two columns of ten from row 12, then 21 to 34 and 35 to 48 fill
// two of fourteen. Label 34 is the fourteenth of its column, so it stands on row 12 + 13 = 25. A
// one-digit number gets one more space before the dash, which keeps the dashes in line.
TEST(LabelRule, ListingPlaces) {
  struct Case {
    int l, x, y;
    const char* sep;
  };
  const Case cases[] = {
      {1, 3, 12, "  - "}, {9, 3, 20, "  - "}, {10, 3, 21, " - "}, {11, 21, 12, " - "},
      {20, 21, 21, " - "}, {21, 39, 12, " - "}, {34, 39, 25, " - "}, {35, 57, 12, " - "},
      {48, 57, 25, " - "},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    std::string_view sep;
    ASSERT_TRUE(LABELPLACE(c.l, x, y, sep)) << c.l;
    EXPECT_EQ(x, c.x) << c.l;
    EXPECT_EQ(y, c.y) << c.l;
    EXPECT_EQ(sep, c.sep) << c.l;
  }
  int x = 0, y = 0;
  std::string_view sep;
  // Label 49 would need row 26, below the last screen row.
  EXPECT_FALSE(LABELPLACE(49, x, y, sep));
}

// :END is listed as E but is not numeric, so five of the six labels count and match the five keyed
// rows.
TEST_F(MenuCheck, FiveRowsAndFiveNumericLabelsOfSixAreOk) {
  writeMenu(5);
  dir.write("CustMenu.bat", batch({"@echo off", ":1", "wp", ":2", ":3", ":4", ":5", ":END"}));
  hl::clearTones();
  auto r = menu('C', "");
  EXPECT_NE(r.failure, "");  // waiting for the key
  EXPECT_EQ(hl::text(3, 10, 64), "There should be 5 numeric labels in the batch file, there are 5.");
  EXPECT_EQ(hl::text(3, 12, 14), "Label #1  - 1 ");
  EXPECT_EQ(hl::text(3, 16, 14), "Label #5  - 5 ");
  EXPECT_EQ(hl::text(3, 17, 14), "Label #6  - E ");
  EXPECT_EQ(hl::text(3, 18, 14), "              ");
  EXPECT_EQ(hl::text(33, 7, 45), " CustMenu.bat is ok, hit any key to continue.");
  EXPECT_TRUE(hl::tones().empty());
  EXPECT_EQ(hl::attrAt(3, 10), vxtest::ENTRYATTR(10));
  EXPECT_EQ(hl::charAt(1, 9), 0xC9);
  EXPECT_EQ(hl::charAt(80, 24), 0xBC);
  EXPECT_FALSE(hl::cursorVisible());
  // The key brings the pull-down back.
  r = menu('C', "x");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(hl::text(36, 5, 21), "Check menu batch file");
}

// Five labels are found, as many as the rows, but the verdict compares the numeric ones: 0 against
// 5.
TEST_F(MenuCheck, LettersAreNotNumericSoTheFileIsNotOk) {
  writeMenu(5);
  dir.write("CustMenu.bat", batch({":A", ":B", ":C", ":D", ":E"}));
  hl::clearTones();
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(3, 10, 64), "There should be 5 numeric labels in the batch file, there are 0.");
  EXPECT_EQ(hl::text(3, 16, 14), "Label #5  - E ");
  EXPECT_EQ(hl::text(28, 7, 49), " CustMenu.bat is not ok, hit any key to continue.");
  EXPECT_FALSE(hl::tones().empty());
}

// :17 counts as 1 and :-1 as a number below zero, which with :12 makes three. Were the two
// indented lines taken as labels there would be five.
TEST_F(MenuCheck, TwelveAndSeventeenCountIndentedLabelsDoNot) {
  writeMenu(3);
  dir.write("CustMenu.bat", batch({":12", " :2", "\t:3", ":17", ":-1"}));
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(3, 12, 15), "Label #1  - 12 ");
  EXPECT_EQ(hl::text(3, 13, 15), "Label #2  - 1  ");
  EXPECT_EQ(hl::text(3, 14, 15), "Label #3  - -1 ");
  EXPECT_EQ(hl::text(3, 15, 15), "               ");
  EXPECT_EQ(hl::text(3, 10, 64), "There should be 3 numeric labels in the batch file, there are 3.");
}

TEST_F(MenuCheck, TwentyOneLabelsInThreeColumnsEachOnce) {
  writeMenu(14);
  std::vector<std::string> lines;
  for (int i = 1; i <= 21; ++i) lines.push_back(":" + std::to_string(i));
  dir.write("CustMenu.bat", batch(lines));
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(3, 20, 14), "Label #9  - 9 ");
  EXPECT_EQ(hl::text(3, 21, 15), "Label #10 - 10 ");
  EXPECT_EQ(hl::text(21, 12, 15), "Label #11 - 11 ");
  EXPECT_EQ(hl::text(21, 21, 15), "Label #20 - 20 ");
  EXPECT_EQ(hl::text(39, 12, 15), "Label #21 - 21 ");
  EXPECT_EQ(hl::text(39, 13, 14), "              ");
  int twenties = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string t = hl::rowText(row);
    // Searching on from at + 1 also finds a second copy on the same row. Label 20 closes the
    // second column and must not be drawn again at the head of the third.
    for (size_t at = t.find("#20 "); at != std::string::npos; at = t.find("#20 ", at + 1)) ++twenties;
  }
  EXPECT_EQ(twenties, 1);
  // :15 to :19 read as 1: all 21 are numeric, 14 needed.
  EXPECT_EQ(hl::text(3, 10, 66), "There should be 14 numeric labels in the batch file, there are 21.");
}

TEST_F(MenuCheck, LabelsPastTheThirdColumnGoToAFourthAndPastFortyEightOnlyCount) {
  writeMenu(1);
  std::vector<std::string> lines;
  // The remainder keeps each name to one digit: label 34 is named 4 and label 48 is named 8. The
  // five labels named 0 are numeric too, or the count would be 45.
  for (int i = 1; i <= 50; ++i) lines.push_back(":" + std::to_string(i % 10));
  dir.write("CustMenu.bat", batch(lines));
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(39, 25, 14), "Label #34 - 4 ");
  EXPECT_EQ(hl::text(57, 12, 14), "Label #35 - 5 ");
  EXPECT_EQ(hl::text(57, 25, 14), "Label #48 - 8 ");
  EXPECT_FALSE(onScreen("#49"));
  EXPECT_EQ(hl::text(3, 10, 65), "There should be 1 numeric labels in the batch file, there are 50.");
}

// Row 3 has no key, so the menu ends at two rows and the key of row 4 is not counted.
TEST_F(MenuCheck, AnEmptyFirstKeyNeedsNoLabelsAndAnItemWithoutKeyEndsTheMenu) {
  MENUDATAREC rec = RECORDOF("Menu", {{"1", "a"}, {"2", "b"}, {"", "no key"}, {"4", "d"}});
  dir.write("VxMenu.dta", BYTESOF(rec));
  dir.write("CustMenu.bat", batch({":1", ":2"}));
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(3, 10, 64), "There should be 2 numeric labels in the batch file, there are 2.");
  r = menu('C', " ");
  // With no key in row 1 the menu has no rows, whatever row 2 holds. The empty batch file has no
  // labels, and 0 against 0 is ok.
  dir.write("VxMenu.dta", BYTESOF(RECORDOF("Menu", {{"", "a"}, {"2", "b"}})));
  dir.write("CustMenu.bat", "");
  r = menu('C', "");
  EXPECT_EQ(hl::text(3, 10, 64), "There should be 0 numeric labels in the batch file, there are 0.");
  EXPECT_TRUE(onScreen(" CustMenu.bat is ok, hit any key to continue."));
}

// Both files are missing at first and the batch file is the one named, so it is looked for before
// the data file.
TEST_F(MenuCheck, MissingFilesAreNamedAndTheCheckKeepsTheTextHeight) {
  hl::clearTones();
  auto r = menu('C', "");
  EXPECT_EQ(hl::text(9, 7, 68), " Cannot locate batch file ( CustMenu.bat ), hit any key to continue.");
  EXPECT_FALSE(hl::tones().empty());
  r = menu('C', " ");
  dir.write("CustMenu.bat", batch({":1"}));
  r = menu('C', "");
  EXPECT_EQ(hl::text(14, 7, 65), " Cannot locate data file ( VxMenu.dta ), hit any key to continue.");
  r = menu('C', " ");
  // Height 5 differs from the 2 that a save from the entry form stores, so a rewrite with that
  // default would change the bytes.
  writeMenu(1, 5);
  const std::string before = dir.read("VxMenu.dta");
  r = menu('C', " ");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
}
