// Help from every place VORNAX calls it: F1, Ctrl-F1 and Alt-F1 at the menu
// bar and in a pull-down, F1 in the two pick lists and in the editor. Each
// shows its topic, and leaving help puts the display back as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/crt.h"
#include "help/vxhelp.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;

namespace {

class HelpEntry : public vxtest::Scenario {};

struct SHOT {
  std::string cells;
  int col = 0, row = 0;
  bool cursor = false;
};

// VORNAX from its start on the key script, up to the key it waits for next.
SHOT WAITING(const std::string& keys) {
  hl::start(false);
  hl::keys(keys);
  const auto r = hl::run([] { VORNAXMAIN(); });
  EXPECT_NE(r.failure, "") << "VORNAX ended on " << keys;
  return {std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES), hl::cursorCol(),
          hl::cursorRow(), hl::cursorVisible()};
}

std::string BOXTITLE() {
  const std::string row = hl::text(16, 7, 49);
  const size_t from = row.find_first_not_of("═");
  const size_t to = row.find_last_not_of("═");
  return from == std::string::npos ? "" : row.substr(from, to - from + 1);
}

}  // namespace

TEST_F(HelpEntry, EachEntryPointShowsItsTopicAndPutsTheDisplayBack) {
  std::ofstream(dir.path() / "A.SCR").put('\0');
  struct ENTRY {
    const char* where;
    std::string before;  // from the start (x ends the banner) to the place
    const char* key;
    const char* title;  // empty: nothing is shown
    int16_t code;       // CODE afterwards; -1 untouched
  };
  const ENTRY entries[] = {
      {"F1 at the bar", "x", "<F1>", "Main Menu", -1},
      {"Ctrl-F1 at the bar", "x<Right>", "<Ctrl-F1>", "Screens", 2},
      {"Alt-F1 at the bar", "x<End>", "<Alt-F1>", "Editor Window Mode", 51},
      {"F1 in a pull-down", "x<Right><Right><Down>", "<F1>", "Main Menu", -1},
      {"Ctrl-F1 in a pull-down", "x<Left><Left><Down>", "<Ctrl-F1>", "Menu", 4},
      {"Alt-F1 in a pull-down", "x<Right><Down><Down>", "<Alt-F1>", "Delete A Screen", 23},
      {"Alt-F1 on File > Quit", "x<Up>", "<Alt-F1>", "", 18},
      {"F1 in File > Pick", "xlA.SCR<Enter>p", "<F1>", "The Pick Menues", -1},
      {"F1 in Edit > Pick batch file", "x<Esc><F10><Right><Right>p", "<F1>", "The Pick Menues", -1},
      {"F1 in the editor", "x<Esc>echo on", "<F1>", "Editor", -1},
  };
  for (const ENTRY& e : entries) {
    SCOPED_TRACE(e.where);
    const SHOT before = WAITING(e.before);
    CODE = -1;
    const SHOT shown = WAITING(e.before + e.key);
    EXPECT_EQ(CODE, e.code);
    if (*e.title == '\0') {
      EXPECT_EQ(shown.cells, before.cells);
      continue;
    }
    EXPECT_EQ(BOXTITLE(), std::string(" ") + e.title + " Help ");
    const SHOT after = WAITING(e.before + e.key + "<Esc>");
    EXPECT_TRUE(after.cells == before.cells) << "the display is not put back";
    EXPECT_EQ(after.cursor, before.cursor);
    if (before.cursor) {
      EXPECT_EQ(after.col, before.col);
      EXPECT_EQ(after.row, before.row);
    }
  }
}

TEST_F(HelpEntry, APullDownGoesOnWithItsOwnItemsAfterAHelpMenu) {
  // The help menus fill an item list of their own; the pull-down's list
  // (WORDS) still holds its items when it redraws its lines.
  EXPECT_TRUE(WAITING("x<Right><Right><Down><Ctrl-F1><Esc><Down>").cells ==
              WAITING("x<Right><Right><Down><Down>").cells);
  EXPECT_TRUE(WAITING("x<Down><F1><Down><Enter><Esc><Down>").cells == WAITING("x<Down><Down>").cells);
}

TEST_F(HelpEntry, ATopicChosenInsideHelpIsLeftWithOneEsc) {
  // F1 at the bar, File overview, Load's topic, then Esc: back at the bar.
  EXPECT_TRUE(WAITING("x<F1><Enter><Enter><Esc>").cells == WAITING("x").cells);
}
