// Names that hold control codes (a damaged or hostile pick file can give
// any bytes) are shown with "?" for each, as the directory window shows
// such a name: in both pick lists, the statistics' file in use and the
// editor's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/vxedit.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;

namespace {

class ShownNames : public vxtest::Scenario {
 protected:
  void TearDown() override {
    RELEASEBINARYEDITORHEAP(EDDATA);
    vxtest::Scenario::TearDown();
  }
  std::string RUN(const std::string& keys) {
    hl::start();
    GLOBALINITIALIZATION();
    hl::keys(keys);
    return hl::run([] { VORNAXMAIN(); }).failure;
  }
  // What the screen holds, row by row.
  std::string screen() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += hl::rowText(row) + "\n";
    return all;
  }
};

void PUTSTR(std::string& rec, size_t at, const std::string& s) {
  rec[at] = char(s.size());
  rec.replace(at + 1, s.size(), s);
}

// CR, LF, BS, BEL and a tab in names of both lists.
const std::vector<std::string> SCREENS = {"C:\\CR\rCR.SCR", "C:\\LF\nLF.SCR", "C:\\BS\b\b\bBS.SCR"};
const std::vector<std::string> BATCHES = {"C:\\NO\\BEL\aBEL.BAT", "C:\\NO\\TAB\tTAB.BAT", "C:\\NO\\CR\rCR.BAT"};

std::string shown(std::string name) {
  for (char& c : name)
    if (uint8_t(c) < 0x20) c = '?';
  return name;
}

}  // namespace

TEST_F(ShownNames, ControlCodesInNamesShowAsQuestionMarks) {
  std::string rec(3374, '\0');
  for (size_t i = 0; i < 3; ++i) {
    PUTSTR(rec, 81 * i, SCREENS[i]);
    PUTSTR(rec, 812 + 256 * i, BATCHES[i]);
  }
  rec[810] = rec[3372] = 3;
  dir.write("VORNAX.PCK", rec);

  // File > Pick: each entry on its own row inside the frame.
  EXPECT_NE(RUN("xp"), "");
  const size_t width = SCREENS[2].size();
  for (size_t i = 0; i < 3; ++i) {
    const int row = 6 + int(i);
    std::string entry = shown(SCREENS[i]);
    entry.resize(width, ' ');
    EXPECT_EQ(hl::text(3, row, int(width) + 4), "║ " + entry + " ║") << screen();
  }
  // Chosen, it is the file in use the statistics name (F10).
  EXPECT_NE(RUN("xp<Down><Enter><F10>"), "");
  EXPECT_NE(screen().find(shown(SCREENS[1])), std::string::npos) << screen();

  // Edit > Pick: the list, then the editor's message on a name it cannot load.
  EXPECT_NE(RUN("x<Right><Right>p"), "");
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(hl::rowText(7 + i).find("║ " + shown(BATCHES[size_t(i)])), std::string::npos) << screen();
  EXPECT_NE(RUN("x<Right><Right>p<Down><Enter>"), "");
  EXPECT_NE(screen().find("Illegal file name " + shown(BATCHES[1])), std::string::npos) << screen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(hl::rowText(row).find_first_of("\r\n\b\a\t"), std::string::npos);
}
