// The directory window over real directories: which names it collects, their
// order, the pages of 65 with PgUp and PgDn wrapping, and the fixed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "shell/showdir.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

class DirWindow : public vxtest::Scenario {
 protected:
  // Creates COUNT files N000.TXT ... in folder SUB (of the test directory)
  // in a shuffled order and returns their names sorted.
  std::vector<std::string> MAKEFILES(int COUNT, const std::string& SUB = "") {
    std::vector<std::string> names;
    for (int i = 0; i < COUNT; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "N%03d.TXT", i);
      names.push_back(name);
    }
    std::vector<std::string> order = names;
    std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(COUNT)));
    for (const std::string& n : order) dir.write(SUB.empty() ? n : SUB + "/" + n, "");
    return names;
  }
  // Runs SHOWDIR on MASK with the keys; the script runs out inside the window
  // unless it ends with Esc.
  std::string SHOW(const std::string& MASK, const std::string& KEYS) {
    hl::keys(KEYS);
    return hl::run([&] { SHOWDIR(MASK); }).failure;
  }
};

// Where name k (0-based) of a page is shown.
std::pair<int, int> PLACEOF(int k) {
  if (k < 22) return {34, 3 + k};
  if (k < 44) return {48, 3 + k - 22};
  return {62, 3 + k - 44};
}

// Checks that page PAGE of NAMES is shown, and nothing past its end.
void EXPECTPAGE(const std::vector<std::string>& NAMES, int PAGE) {
  SCOPED_TRACE("page " + std::to_string(PAGE));
  for (int k = 0; k < DIRPAGESIZE; ++k) {
    const size_t i = size_t(DIRPAGESIZE * (PAGE - 1) + k);
    const auto [col, row] = PLACEOF(k);
    const std::string want = i < NAMES.size() ? NAMES[i] : std::string(8, ' ');
    EXPECT_EQ(hl::text(col, row, 8), want) << k;
  }
}

const char* RANGES[] = {"", "1..65   ", "66..130 ", "131..195", "196..260"};

}  // namespace

TEST_F(DirWindow, PagesOrderAndTextsForEachSize) {
  struct Case {
    int count;
    int pages;
  };
  for (const Case c : {Case{0, 1}, Case{65, 1}, Case{66, 2}, Case{300, 4}}) {
    SCOPED_TRACE(c.count);
    const std::string sub = "c" + std::to_string(c.count);
    dir.write(sub + "/.keep", "");
    const std::vector<std::string> names = MAKEFILES(c.count, sub);
    const std::string mask = dosDir() + "\\" + sub + "\\*.*";
    EXPECT_EQ(DIRPAGES(c.count), c.pages);

    hl::start(false);
    EXPECT_NE(SHOW(mask, ""), "");
    EXPECT_EQ(hl::text(6, 7, 17), "Total files: " + std::to_string(c.count) +
                                      std::string(4 - std::to_string(c.count).size(), ' '));
    EXPECT_EQ(hl::text(4, 8, 23), std::string("Showing files: ") + RANGES[1]);
    EXPECT_EQ(hl::text(34, 25, 25), "Hit ESC to continue . . .");
    EXPECT_EQ(hl::attrAt(34, 25), ENTRYATTR(6));
    EXPECTPAGE(names, 1);
    if (c.count > DIRPAGESIZE) {
      EXPECT_EQ(hl::text(62, 24, 11), "<PGDN,PGUP>");
      EXPECT_EQ(hl::attrAt(62, 24), 0x70);
    } else {
      EXPECT_EQ(hl::text(62, 24, 11), std::string(11, ' '));
    }
    // PgUp on page 1 shows the last page; PgDn there goes back to page 1.
    hl::start(false);
    EXPECT_NE(SHOW(mask, "<PgUp>"), "");
    EXPECTPAGE(names, c.pages);
    EXPECT_EQ(hl::text(4, 8, 23), std::string("Showing files: ") + RANGES[c.pages]);
    hl::start(false);
    EXPECT_NE(SHOW(mask, "<PgUp><PgDn>"), "");
    EXPECTPAGE(names, 1);
    // PgDn walks through every page in turn.
    std::string keys;
    for (int p = 2; p <= c.pages; ++p) {
      keys += "<PgDn>";
      hl::start(false);
      EXPECT_NE(SHOW(mask, keys), "");
      EXPECTPAGE(names, p);
    }
    hl::start(false);
    EXPECT_EQ(SHOW(mask, "<PgDn><Esc>"), "");
  }
}

TEST_F(DirWindow, TheWheelTurnsThePagesAndAClickEndsTheWindow) {
  dir.write("w/.keep", "");
  const std::vector<std::string> names = MAKEFILES(100, "w");
  const std::string mask = dosDir() + "\\w\\*.*";
  int buttons = 0;
  ASSERT_TRUE(MOUSERESET(buttons));
  EXPECT_NE(SHOW(mask, "<WheelDown:50,10>"), "");
  EXPECTPAGE(names, 2);
  hl::start(false);
  ASSERT_TRUE(MOUSERESET(buttons));
  EXPECT_NE(SHOW(mask, "<WheelDown:50,10><WheelUp:50,10>"), "");
  EXPECTPAGE(names, 1);
  hl::start(false);
  ASSERT_TRUE(MOUSERESET(buttons));
  EXPECT_EQ(SHOW(mask, "<WheelDown:50,10><Click:50,10>"), "");
}

TEST_F(DirWindow, TheFrameAndTheTotalBoxInTheirColours) {
  MAKEFILES(3);
  const std::string mask = dosDir() + "\\*.TXT";
  EXPECT_NE(SHOW(mask, ""), "");
  EXPECT_EQ(hl::text(33, 2, 1), "┌");
  EXPECT_EQ(hl::text(76, 25, 1), "┘");
  EXPECT_EQ(hl::attrAt(33, 2), ENTRYATTR(7));
  EXPECT_EQ(hl::text(34, 2, int(mask.size())), mask);
  EXPECT_EQ(hl::attrAt(34, 2), ENTRYATTR(6));
  EXPECT_EQ(hl::text(2, 6, 1), "┌");
  EXPECT_EQ(hl::text(30, 9, 1), "┘");
  EXPECT_EQ(hl::attrAt(2, 6), ENTRYATTR(11));
  EXPECT_EQ(hl::attrAt(6, 7), ENTRYATTR(10));
  EXPECT_EQ(hl::attrAt(2, 5), 0x0F);
  EXPECT_EQ(hl::attrAt(34, 3), ENTRYATTR(10));
}

TEST_F(DirWindow, OnlyNormalFilesAreCollectedAndSortedByCharacterCodes) {
  dir.write("b.txt", "");
  dir.write("B2.TXT", "");
  dir.write("a.txt", "");
  dir.write("_x.txt", "");
  dir.write(".hidden", "");
  dir.write("Sub/inner.txt", "");
  dir.write("LONGFILENAME-OF-HOST.TXT", "");
  EXPECT_NE(SHOW("*.*", ""), "");
  EXPECT_EQ(hl::text(6, 7, 14), "Total files: 5");
  // Upper case sorts before "_" and lower case.
  const char* want[] = {"B2.TXT", "LONGFILENA~1", "_x.txt", "a.txt", "b.txt"};
  for (int k = 0; k < 5; ++k) {
    const std::string name = want[k];
    EXPECT_EQ(hl::text(34, 3 + k, 12), name + std::string(12 - name.size(), ' '));
  }
  // A long name is cut and marked within twelve characters, so the next
  // column stays clear.
  EXPECT_EQ(hl::text(46, 4, 2), "  ");
}

// Names longer than a column are cut and marked so that no two shown names
// are the same, whatever their neighbours are called.
TEST(ShownNames, LongNamesAreMarkedApart) {
  struct Case {
    std::vector<std::string> names, shown;
  };
  const Case cases[] = {
      {{"averyveryverylongname.bat", "averyveryverylongscreenfile.scr"}, {"averyveryv~1", "averyveryv~2"}},
      {{"twelve.chars", "HELLO.BAT"}, {"twelve.chars", "HELLO.BAT"}},
      // A short name that looks like a mark keeps it; the long one moves on.
      {{"averyveryv~1", "averyveryverylongname.bat"}, {"averyveryv~1", "averyveryv~2"}},
      {{"thirteen.char"}, {"thirteen.c~1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SHOWNNAMES(c.names), c.shown) << c.names[0];
  // Twelve long names of one start: the mark grows to two digits and stays
  // within the width.
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("samestart-of-a-long-name-" + std::to_string(100 + i));
  const std::vector<std::string> shown = SHOWNNAMES(many);
  EXPECT_EQ(shown[9], "samestart~10");
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), many.size());
  for (const std::string& n : shown) EXPECT_LE(n.size(), SHOWNWIDTH);
}

TEST_F(DirWindow, TwoLongNamesShowApart) {
  dir.write("averyveryverylongname.bat", "");
  dir.write("averyveryverylongscreenfile.scr", "");
  EXPECT_NE(SHOW("*.*", ""), "");
  EXPECT_EQ(hl::text(34, 3, 12), "averyveryv~1");
  EXPECT_EQ(hl::text(34, 4, 12), "averyveryv~2");
}

TEST_F(DirWindow, AMaskOfNothingOrAMissingDirectoryShowsNoNames) {
  dir.write("a.txt", "");
  for (const std::string mask : {"*.SCR", "C:\\no\\such\\dir\\*.*"}) {
    SCOPED_TRACE(mask);
    hl::start(false);
    EXPECT_NE(SHOW(mask, ""), "");
    EXPECT_EQ(hl::text(6, 7, 14), "Total files: 0");
    EXPECT_EQ(hl::text(34, 3, 40), std::string(40, ' '));
  }
}

TEST_F(DirWindow, AtMostFiveHundredNamesAreCollected) {
  MAKEFILES(510);
  EXPECT_EQ(READDIRNAMES("*.*").size(), 500u);
  EXPECT_NE(SHOW("*.*", ""), "");
  EXPECT_EQ(hl::text(6, 7, 16), "Total files: 500");
}

TEST(ShellSort, SortsLikeTheStandardSort) {
  std::mt19937 random(7);
  for (const size_t size : {0u, 1u, 2u, 3u, 64u, 65u, 66u, 300u, 500u}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < size; ++i) {
      std::string n;
      for (int k = 0; k < 1 + int(random() % 4); ++k) n += char(0x20 + random() % 0xDF);
      names.push_back(n);
    }
    std::vector<std::string> want = names;
    std::sort(want.begin(), want.end());
    SHELLSORT(names);
    EXPECT_EQ(names, want) << size;
  }
}
