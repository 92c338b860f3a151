// The help viewer on the headless back-end: which codes have topics, the help
// box, the page kinds and their keys, the help menus and what their items
// open, nesting, "Help On" and the editor's key pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/crt.h"
#include "console/mouse.h"
#include "help/vxhelp.h"
#include "tests/shell/vxfixture.h"
#include "toolkit/vxutil.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

class Help : public vxtest::Scenario {};

// The footers count their blanks: this one and the next three are 49 characters long, the inside
// width of the box from column 16 to 64.
constexpr std::string_view ITEMFOOTER = "    Hit F1 for main menu help,  or Esc quits.    ";
constexpr std::string_view PICKFOOTER = "     Hit F1 for main menu help, or Esc quits.    ";
constexpr std::string_view OVERVIEWFOOTER = " Choose a menu option for further help Esc quits ";
constexpr std::string_view CONTINUEFOOTER = "           Hit ESC to continue . . .             ";

// Built from a pointer and a length, so zero bytes in the display don't end the string. The result
// is a copy and stays good for comparison after the next clear.
std::string DISPLAYBYTES() { return std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES); }

// Clears the screen, runs HELPDISPLAY(code) on the keys and returns the
// failure: empty when help returned, having read every key of the script.
std::string SHOW(int16_t code, const std::string& keys) {
  // Set before CLRSCR, because the clear fills the screen with the current colours. Two calls then
  // start from the same display, and what differs afterwards was drawn by help.
  NORMAL();
  CLRSCR();
  hl::keys(keys);
  const auto r = hl::run([&] { HELPDISPLAY(code); });
  // A script that is too short shows up in r.failure, because help is still waiting for a key; one
  // that is too long shows up here. With "<Esc><Down>", a page that ends on Esc would leave
  // "<Down>" unread.
  if (r.failure.empty() && hl::keysLeft() != 0) return "help returned with keys left";
  return r.failure;
}

// The display after SHOW; for comparing what two key scripts leave.
std::string SHOWN(int16_t code, const std::string& keys) {
  // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
  // returning a string can't do. After a failure the display is still returned.
  EXPECT_EQ(SHOW(code, keys), "") << code << " " << keys;
  return DISPLAYBYTES();
}

// The blanks at both ends belong to the title and count when it is centred.
std::string TITLETEXT(std::string_view title) { return " " + std::string(title) + " Help "; }

// The title centred on the frame's top row, in colour entry 10.
::testing::AssertionResult HASTITLE(std::string_view title) {
  const std::string t = TITLETEXT(title);
  // Column 40 is the middle of the box, which spans 15 to 65. " File Help " has 11 characters and
  // starts at 40 - 5 = 35; " Main Menu Help " has 16 and starts at 40 - 8 = 32.
  const int col = 40 - int(t.size() / 2);
  const std::string got = hl::text(col, 7, int(t.size()));
  if (got != t) return ::testing::AssertionFailure() << "row 7 is \"" << hl::rowText(7) << "\"";
  // The colour is read at the title's first cell, its leading blank.
  if (hl::attrAt(col, 7) != ENTRYATTR(10)) return ::testing::AssertionFailure() << "title colour";
  return ::testing::AssertionSuccess();
}

// Zero repeats give an empty string, which the menu tests use to stay on the first item. The key
// may be longer than one byte, such as "<Down>" or a line character.
std::string REPEAT(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// ==== The topics and their titles ====

struct TITLECASE {
  int16_t code;
  // Without the blanks and the word Help, which TITLETEXT adds.
  const char* title;
  // Compared from column 16 of row 21, blanks included. The views point at string literals, so
  // they stay valid for the whole run.
  std::string_view footer;
};

// The expected set of topics: the tests that loop over it pick up a new entry by themselves, and a
// code from -8 to 120 that is not listed must show nothing. Codes 1 to 6 are overview menus; from
// 11 on, the tens give the menu and the units the item, so 23 is item 3 of menu 2. The list is
// built on the first call, and the reference stays valid.
const std::vector<TITLECASE>& TOPICS() {
  static const std::vector<TITLECASE> cases = {
      {0, "Main Menu", " Choose a menu name for further help - Esc quits "},
      {1, "File", OVERVIEWFOOTER},
      {2, "Screens", OVERVIEWFOOTER},
      {3, "Edit", OVERVIEWFOOTER},
      {4, "Menu", OVERVIEWFOOTER},
      {5, "Options", OVERVIEWFOOTER},
      {6, "Editor", OVERVIEWFOOTER},
      {7, "The Pick Menues", "               Hit ESC to return                 "},
      {11, "Load A Screen File", ITEMFOOTER},
      {12, "Pick A Screen File", PICKFOOTER},
      {13, "Start A New Screen File", ITEMFOOTER},
      {14, "Write To", ITEMFOOTER},
      {15, "Directory", ITEMFOOTER},
      {16, "Change Directory", ITEMFOOTER},
      {17, "Os Shell", ITEMFOOTER},
      {21, "Add Screen To File", ITEMFOOTER},
      {22, "Edit Existing Screen", ITEMFOOTER},
      {23, "Delete A Screen", ITEMFOOTER},
      {24, "View All Screens", ITEMFOOTER},
      {25, "Copy One Screen Between Files", ITEMFOOTER},
      {31, "Edit Editor File", ITEMFOOTER},
      {32, "Load A File Into Editor", ITEMFOOTER},
      {33, "Pick An Editor File", PICKFOOTER},
      {34, "Begin A File", ITEMFOOTER},
      {35, "Delete A File", ITEMFOOTER},
      {36, "Run A File", ITEMFOOTER},
      {37, "Print A File", "      Hit F1 for more help, or Esc quits.     "},
      {38, "Save Editor File", ITEMFOOTER},
      {41, "Enter Menu Data", ITEMFOOTER},
      {42, "Run Custom Menu", ITEMFOOTER},
      {43, "Check CustMenu.Bat", ITEMFOOTER},
      {44, "Print Menu Data", ITEMFOOTER},
      {45, "Text Height", ITEMFOOTER},
      {51, "Editor Window Mode", ITEMFOOTER},
      {52, "Toggle Editor Auto-Backup", ITEMFOOTER},
      {53, "Toggle PickFile Auto-Save", ITEMFOOTER},
      {54, "Warning Sound", ITEMFOOTER},
      {55, "Colors", ITEMFOOTER},
      {56, "Save Set-Up", ITEMFOOTER},
  };
  return cases;
}

std::string TITLEOFCODE(int16_t code) {
  for (const TITLECASE& c : TOPICS()) {
    if (c.code == code) return c.title;
  }
  // The codes passed in this file are all in the table. For another one, HASTITLE would look for a
  // title with no name in it and fail.
  return "";
}

}  // namespace

TEST_F(Help, CodesWithoutATopicShowNothingAndReadNoKey) {
  std::set<int16_t> topics;
  for (const TITLECASE& c : TOPICS()) topics.insert(c.code);
  // The range goes below zero and well past the highest topic, 56, and takes in the gaps between
  // the menus, such as 8 to 10 and 18 to 20.
  for (int16_t code = -8; code <= 120; ++code) {
    SCOPED_TRACE(code);
    if (topics.count(code) != 0) {
      // One Esc has to be enough to leave any topic, page or menu alike.
      EXPECT_EQ(SHOW(code, "<Esc>"), "");
      EXPECT_TRUE(HASTITLE(TITLEOFCODE(code)));
    } else {
      // The same clearing as in SHOW, so that `before` is the display help starts from.
      NORMAL();
      CLRSCR();
      const std::string before = DISPLAYBYTES();
      // With no keys in the script, a help call that waited for one would come back as a failure.
      EXPECT_EQ(SHOW(code, ""), "");
      EXPECT_EQ(DISPLAYBYTES(), before);
    }
  }
}

TEST_F(Help, TheBoxTitleAndFooterOfEveryTopic) {
  for (const TITLECASE& c : TOPICS()) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(SHOW(c.code, "<Esc>"), "");
    EXPECT_TRUE(HASTITLE(c.title));
    EXPECT_EQ(hl::text(15, 7, 1), "╔");
    EXPECT_EQ(hl::text(65, 7, 1), "╗");
    EXPECT_EQ(hl::text(15, 22, 1), "╚");
    EXPECT_EQ(hl::text(65, 22, 1), "╝");
    EXPECT_EQ(hl::attrAt(15, 7), ENTRYATTR(11));
    EXPECT_EQ(hl::attrAt(65, 15), ENTRYATTR(11));
    EXPECT_EQ(hl::text(16, 21, int(c.footer.size())), c.footer);
    EXPECT_EQ(hl::attrAt(16, 21), 0x70);
    // The last cell is worked out from the footer's own length, since topic 37 has a shorter one:
    // 46 characters, ending at column 61 instead of 64.
    EXPECT_EQ(hl::attrAt(16 + int(c.footer.size()) - 1, 21), 0x70);
    bool text = false;
    // The 49 cells between the frame's sides; one row that isn't blank is enough.
    for (int row = 9; row <= 19; ++row) text = text || hl::text(16, row, 49) != std::string(49, ' ');
    EXPECT_TRUE(text) << "no text on rows 9-19";
    EXPECT_FALSE(hl::cursorVisible());
  }
}

TEST_F(Help, EveryPageStaysInsideItsBox) {
  // Each page as the user reaches it: the frame must stay whole, the text
  // must keep to rows 9-19 and leave the screen outside the box alone.
  struct PAGE {
    int16_t code;
    std::string keys;
  };
  std::vector<PAGE> pages;
  for (const TITLECASE& c : TOPICS()) pages.push_back({c.code, "<Esc>"});
  pages.push_back({11, "<PgDn><Esc>"});
  pages.push_back({43, "<PgDn><Esc>"});
  // Up on the first item wraps to the last, Help On, which has no code of its own and so isn't in
  // TOPICS.
  pages.push_back({0, "<Up><Enter><Esc>"});
  // The editor's key pages have no codes either; 0 to 4 steps down reach its five items.
  for (int k = 0; k < 5; ++k) pages.push_back({6, REPEAT("<Down>", k) + "<Enter><Esc>"});
  pages.push_back({6, "<Enter><PgDn><Esc>"});
  for (const PAGE& p : pages) {
    SCOPED_TRACE(std::to_string(p.code) + " " + p.keys);
    // Background 1 marks the untouched screen: it appears as 0x10 in the attribute's background
    // bits, which the last loop looks for outside the box.
    TEXTBACKGROUND(1);
    CLRSCR();
    // SHOW can't be used here, because its own NORMAL and CLRSCR would wipe out the marking
    // background.
    hl::keys(p.keys);
    ASSERT_EQ(hl::run([&] { HELPDISPLAY(p.code); }).failure, "");
    for (int row = 8; row <= 21; ++row) {
      EXPECT_EQ(hl::text(15, row, 1), "║") << row;
      EXPECT_EQ(hl::text(65, row, 1), "║") << row;
    }
    EXPECT_EQ(hl::text(16, 22, 49), REPEAT("═", 49));
    // Rows 8 and 20 must be blank, which together with the frame and the footer on row 21 keeps
    // the text to rows 9-19.
    EXPECT_EQ(hl::text(16, 8, 49), std::string(49, ' '));
    EXPECT_EQ(hl::text(16, 20, 49), std::string(49, ' '));
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // Skips the box with its frame: rows 7 to 22, columns 15 to 65.
        if (row >= 7 && row <= 22 && col >= 15 && col <= 65) continue;
        if ((hl::attrAt(col, row) & 0x70) != 0x10) ADD_FAILURE() << "help drew at " << col << "," << row;
      }
    }
  }
}

// ==== Page topics: their keys ====

TEST_F(Help, ASinglePageIgnoresPgDnPgUpAndEveryOtherKey) {
  const std::string page = SHOWN(12, "<Esc>");
  // F1 is left out because it opens the main help menu. If one of these keys ended the topic, SHOW
  // would report the keys left over.
  EXPECT_EQ(SHOWN(12, "<PgDn><PgUp>a<Enter><Down><F10><Alt-F1><Esc>"), page);
}

TEST_F(Help, TheTwoPagesOfTopic11TurnWithPgDnAndPgUpOnly) {
  const std::string first = SHOWN(11, "<Esc>");
  const std::string second = SHOWN(11, "<PgDn><Esc>");
  EXPECT_NE(first, second);
  // The pages don't wrap round: PgUp on the first and PgDn on the second leave the page as it is.
  EXPECT_EQ(SHOWN(11, "<PgUp><Esc>"), first);
  EXPECT_EQ(SHOWN(11, "<PgDn><PgDn><Esc>"), second);
  EXPECT_EQ(SHOWN(11, "<PgDn><PgUp><Esc>"), first);
  // Looks at the display the last SHOWN left, so the title is checked after turning there and
  // back.
  EXPECT_TRUE(HASTITLE("Load A Screen File"));
}

TEST_F(Help, TheWheelTurnsThePagesAndAClickDoesNothing) {
  int buttons = 0;
  // ASSERT, because the wheel and click steps below mean nothing without a mouse.
  ASSERT_TRUE(MOUSERESET(buttons));
  const std::string first = SHOWN(11, "<Esc>");
  const std::string second = SHOWN(11, "<PgDn><Esc>");
  EXPECT_EQ(SHOWN(11, "<WheelDown:40,12><Esc>"), second);
  // The click comes after the wheel has gone back to page 1; it must neither turn the page nor end
  // help before Esc is read.
  EXPECT_EQ(SHOWN(11, "<WheelDown:40,12><WheelUp:40,12><Click:40,12><Esc>"), first);
}

TEST_F(Help, Topic11ShowsAFullPathCentredInHighIntensity) {
  SHOW(11, "<PgDn><Esc>");
  int row = 0;
  // The `row == 0` condition stops the search at the first row that holds a path.
  for (int r = 9; r <= 19 && row == 0; ++r) {
    if (hl::rowText(r).find(":\\") != std::string::npos) row = r;
  }
  ASSERT_NE(row, 0) << "no path on page 2";
  // The box's inside columns. The two loops below move inwards over blanks and are sure to stop,
  // since the row is known to hold a path.
  int first = 16, last = 64;
  while (hl::text(first, row, 1) == " ") ++first;
  while (hl::text(last, row, 1) == " ") --last;
  const std::string path = hl::text(first, row, last - first + 1);
  // A blank inside would mean that other words share the row with the path.
  EXPECT_EQ(path.find(' '), std::string::npos) << path;
  // The same centring as for the title: a path of 21 characters would start at 40 - 10 = 30.
  EXPECT_EQ(first, 40 - int(path.size() / 2));
  // 0x08 is the intensity bit of the foreground colour.
  EXPECT_EQ(hl::attrAt(first, row), ENTRYATTR(10) | 0x08);
}

TEST_F(Help, F1InATopicOpensTheMainHelpMenuAndThenTheTopicEnds) {
  // The one Esc leaves the main help menu and the topic under it. The topic isn't drawn again, so
  // the menu's title is what stays on the display.
  EXPECT_EQ(SHOW(12, "<F1><Esc>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
  EXPECT_EQ(SHOW(43, "<PgDn><F1><Esc>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
  // The second F1 ends the main help menu, as Esc does.
  EXPECT_EQ(SHOW(11, "<F1><F1>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
}

TEST_F(Help, HelpNestsInsideATopic) {
  // F1 in topic 12 runs the main help menu, which opens the Screens overview,
  // which opens topic 21; leaving that ends all three.
  EXPECT_EQ(SHOW(12, "<F1><Down><Enter><Enter><Esc>"), "");
  EXPECT_TRUE(HASTITLE("Add Screen To File"));
  // From topic 21 to the main help menu, two down to Edit, its last item, topic 38, and the main
  // help menu once more: five levels, and a single Esc ends them.
  EXPECT_EQ(SHOW(21, "<F1><Down><Down><Enter><End><Enter><F1><Esc>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
}

TEST_F(Help, ThePickMenusTopicWaitsForEscAlone) {
  const std::string page = SHOWN(7, "<Esc>");
  // Unlike the item topics, this one ignores F1 too.
  EXPECT_EQ(SHOWN(7, "<F1><Enter><PgDn>x<Esc>"), page);
  EXPECT_TRUE(HASTITLE("The Pick Menues"));
}

// ==== Help menus ====

TEST_F(Help, TheMainHelpMenuEndsOnEscAndOnF1) {
  EXPECT_EQ(SHOW(0, "<Esc>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
  // If F1 opened a second menu here, help would wait for another key and SHOW would report a
  // failure.
  EXPECT_EQ(SHOW(0, "<Down><F1>"), "");
  EXPECT_TRUE(HASTITLE("Main Menu"));
}

TEST_F(Help, F1OnAnOverviewOpensTheMainHelpMenu) {
  for (int16_t code = 1; code <= 6; ++code) {
    SCOPED_TRACE(code);
    // F1 runs the main help menu inside the overview; the Esc that ends the menu ends the overview
    // as well.
    EXPECT_EQ(SHOW(code, "<F1><Esc>"), "");
    EXPECT_TRUE(HASTITLE("Main Menu"));
  }
}

TEST_F(Help, SaveEditorFileInTheEditOverviewOpensTopic38) {
  // Three ways to the same topic: End goes to the last item, and Up wraps to it from the first.
  // Left and Right then choose the item without Enter.
  for (const char* keys : {"<End><Enter><Esc>", "<Up><Right><Esc>", "<Up><Left><Esc>"}) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(SHOW(3, keys), "");
    EXPECT_TRUE(HASTITLE("Save Editor File"));
  }
}

TEST_F(Help, TheMenuPagesLayOutTheirDescriptionsAndItems) {
  struct LAYOUT {
    int16_t code;
    // Column and row of the first item. The rows must agree with `firstRow` in the test of the
    // items below.
    int x, y;
    const char* firstItem;  // as the menu writes it, padded
    const char* secondItem;
  };
  const LAYOUT cases[] = {
      {0, 42, 14, " File                 ", " Screens              "},
      {1, 45, 14, " Load       ", " Pick       "},
      {2, 27, 14, " Add a new screen to the file        ", " Edit an existing screen in the file "},
      {3, 32, 12, " Edit editor file               ", " Load a batch file for editing  "},
      {4, 37, 15, " Enter data for menu   ", " Run personalized menu "},
      {5, 39, 14, " Editor window mode ", " Editor auto-backup "},
      {6, 44, 9, " Movement commands ", " Insert and delete "},
  };
  for (const LAYOUT& c : cases) {
    SCOPED_TRACE(c.code);
    // Read the menu while it waits for a key.
    NORMAL();
    CLRSCR();
    // A failure is expected here: no keys are given, so the run stops at the menu's first wait and
    // leaves the menu on the display.
    EXPECT_NE(hl::run([&] { HELPDISPLAY(c.code); }).failure, "");
    EXPECT_EQ(hl::text(c.x, c.y, int(std::string(c.firstItem).size())), c.firstItem);
    EXPECT_EQ(hl::text(c.x, c.y + 1, int(std::string(c.secondItem).size())), c.secondItem);
    // The first item is the highlighted one at the start, in entry 12; the others are in entry 13.
    EXPECT_EQ(hl::attrAt(c.x, c.y), ENTRYATTR(12));
    EXPECT_EQ(hl::attrAt(c.x, c.y + 1), ENTRYATTR(13));
    // The descriptions start at column 17, on the same rows as their items.
    EXPECT_NE(hl::text(17, c.y, 1), " ");
    EXPECT_EQ(hl::attrAt(17, c.y), ENTRYATTR(10));
  }
}

TEST_F(Help, EveryMenuItemShowsItsDescriptionAndOpensItsTopic) {
  struct ITEM {
    int16_t menu;
    // Counted from 1, so the item is reached with line - 1 steps down.
    int line;
    const char* description;  // empty: written by us, only checked to end in " -"
    std::string opens;        // the title of the topic it opens
  };
  const ITEM items[] = {
      {0, 1, "Dos Functions -", "File"},
      {0, 2, "Manipulate screen files -", "Screens"},
      {0, 3, "Editor functions -", "Edit"},
      {0, 4, "Custom menu functions -", "Menu"},
      {0, 5, "Help on the editor -", "Editor"},
      {0, 6, "Help on help -", "Help On"},
      {1, 1, "Load a screen file -", TITLEOFCODE(11)},
      {1, 2, "Pick a recent screen file -", TITLEOFCODE(12)},
      {1, 3, "Create a new screen file -", TITLEOFCODE(13)},
      {1, 4, "Show dir of current dir -", TITLEOFCODE(15)},
      {1, 5, "Change current dir -", TITLEOFCODE(16)},
      {1, 6, "Run a dos command or shell -", TITLEOFCODE(17)},
      {2, 1, "Add -", TITLEOFCODE(21)},
      {2, 2, "Edit -", TITLEOFCODE(22)},
      {2, 3, "Delete -", TITLEOFCODE(23)},
      {2, 4, "View -", TITLEOFCODE(24)},
      {2, 5, "Copy -", TITLEOFCODE(25)},
      {3, 1, "Edit file -", TITLEOFCODE(31)},
      {3, 2, "Load a file -", TITLEOFCODE(32)},
      {3, 3, "Pick a file -", TITLEOFCODE(33)},
      {3, 4, "Start a file -", TITLEOFCODE(34)},
      {3, 5, "Delete a file -", TITLEOFCODE(35)},
      {3, 6, "Run a file -", TITLEOFCODE(36)},
      {3, 7, "Print a file -", TITLEOFCODE(37)},
      {3, 8, "Save file -", TITLEOFCODE(38)},
      {4, 1, "Edit data for menu -", TITLEOFCODE(41)},
      {4, 2, "Run your menu -", TITLEOFCODE(42)},
      {4, 3, "Check CustMenu.bat -", TITLEOFCODE(43)},
      {4, 4, "Print the choices -", TITLEOFCODE(44)},
      {4, 5, "Change text height -", TITLEOFCODE(45)},
      {5, 1, "Toggle window mode -", TITLEOFCODE(51)},
      {5, 2, "Toggle file backup -", TITLEOFCODE(52)},
      {5, 3, "Toggle Pick save -", TITLEOFCODE(53)},
      {5, 4, "Toggle warning sound -", TITLEOFCODE(54)},
      {5, 5, "Change colors -", TITLEOFCODE(55)},
      {5, 6, "Save set up -", TITLEOFCODE(56)},
      {6, 1, "", "Cursor Movement Commands"},
      {6, 2, "", "Insert and Delete Commands"},
      {6, 3, "", "Block Commands"},
      {6, 4, "", "Miscellaneous Commands"},
      {6, 5, "", "Find And Replace Commands"},
  };
  // The row of the first item, indexed by menu code. The last item of menu 3 is on row 12 + 8 - 1
  // = 19, the last row for text.
  const int firstRow[] = {14, 14, 14, 12, 15, 14, 9};
  for (const ITEM& it : items) {
    SCOPED_TRACE(std::to_string(it.menu) + "." + std::to_string(it.line));
    EXPECT_EQ(SHOW(it.menu, REPEAT("<Down>", it.line - 1) + "<Enter><Esc>"), "");
    EXPECT_TRUE(HASTITLE(it.opens));
    // The topic has replaced the menu on the display, so the menu is shown again to read the
    // description.
    SHOW(it.menu, "<Esc>");
    const int row = firstRow[it.menu] + it.line - 1;
    const std::string text = hl::text(17, row, 30);
    if (*it.description != '\0') {
      // The blank after the description is compared too, so a longer text with the same beginning
      // doesn't pass.
      EXPECT_EQ(text.substr(0, std::string(it.description).size() + 1), std::string(it.description) + " ");
    } else {
      EXPECT_NE(text.find(" - "), std::string::npos) << text;
    }
  }
}

TEST_F(Help, HelpOnShowsTheThreeHelpKeys) {
  EXPECT_EQ(SHOW(0, "<Up><Enter><Esc>"), "");
  EXPECT_TRUE(HASTITLE("Help On"));
  struct KEY {
    int row;
    const char* name;
    const char* text;
  };
  // The names differ in length, 8, 8 and 9 characters with their blanks, so the places below are
  // worked out from `len`.
  const KEY keys[] = {{12, "      F1", " - Help on the main menu,"},
                      {14, " CTRL-F1", " - Help on current secondary menu,"},
                      {16, "   ALT-F1", " - Help on current highlighted option."}};
  for (const KEY& k : keys) {
    const int len = int(std::string(k.name).size());
    EXPECT_EQ(hl::text(17, k.row, len), k.name);
    EXPECT_EQ(hl::text(17 + len, k.row, int(std::string(k.text).size())), k.text);
    // The last cell of the name must be bright. The cell three places into the text, the H of
    // "Help", must not be: for F1 these are columns 24 and 28.
    EXPECT_EQ(hl::attrAt(17 + len - 1, k.row), ENTRYATTR(10) | 0x08);
    EXPECT_EQ(hl::attrAt(17 + len + 3, k.row), ENTRYATTR(10) & ~0x08);
  }
  EXPECT_EQ(hl::text(16, 21, 49), ITEMFOOTER);
}

// ==== The editor key pages ====

TEST_F(Help, TheEditorKeyPagesLineByLine) {
  struct KEYPAGE {
    // The Esc that ends the page is added by the test.
    std::string keys;  // from the editor topic to the page
    const char* title;
    std::vector<std::string> lines;  // from (17, 9)
    std::string_view footer;
  };
  // The keys start from the first of five items, so "<Up><Up>" wraps to the fifth and goes on to
  // the fourth.
  const KEYPAGE pages[] = {
      {"<Enter>", "Cursor Movement Commands",
       {"Character left            →Left Arrow or CTRL-S",
        "Character right           →Right Arrow or CTRl-D",
        "Word left                 →CTRL-Left Arrow",
        "Word right                →CTRL-Right Arrow",
        "Line up                   →Up Arrow or CTRL-E",
        "Line down                 →Down Arrow or CTRL-X",
        "Scroll up                 →CTRL-W",
        "Scroll down               →CTLR-Z",
        "Page up                   →PgUp or CTRL-R",
        "Page down                 →PgDn or CTRL-C",
        "Tab                       →Tab or CTRL-I"},
       "            PgDn more, ESC to quit.              "},
      {"<Enter><PgDn>", "Cursor Movement Commands",
       {"Previous cursor position  →CTRL-Q P",
        "                                                ",
        "Top of block              →CTRL-Q B",
        "Bottom of block           →CTRL-Q K",
        "Jump to marker 0..3       →CTRL-Q 0..9",
        "Set marker 0..3           →CTRL-K 0..9",
        "Top of file               →CTRL-PgUp",
        "Bottom of file            →CTRL-PgDn",
        "Beginning of line         →Home",
        "End of line               →End"},
       "            PgUp more, ESC to quit.              "},
      {"<Down><Enter>", "Insert and Delete Commands",
       {"New line                  →ENTER",
        "Insert line               →CTRL-N",
        "Insert control character  →CTRL-P",
        "Delete current character  →Del or CTRL-G",
        "Delete character to left  →Backspace",
        "Delete word               →CTRL-T",
        "Delete to end of line     →CTRL-Q Y",
        "Delete line               →CTRL-Y"},
       CONTINUEFOOTER},
      {"<Down><Down><Enter>", "Block Commands",
       {"Begin block               →F7 or CTRL-K B",
        "End block                 →F8 or CTRL-K K",
        "Copy block                →CTRL-K C",
        "Move block                →CLTR-K V",
        "Delete block              →CTRL-K Y",
        "Hide block                →CTRL-K H",
        "Mark word                 →CTRL-K T",
        "Read block from file      →CTRL-K R",
        "Write block to file       →CTRL-K W"},
       CONTINUEFOOTER},
      {"<Up><Up><Enter>", "Miscellaneous Commands",
       {"Restore line              →CTRL-Q L",
        "Undo, redo                →CTRL-U, ALT-U",
        "Toggle fixed tabs         →CTRL-O T",
        "Toggle auto-indent        →CTRL-Q I",
        "Toggle marker display     →CTRL-K M",
        "Toggle insert mode        →Ins or CTRL-V",
        "Check the batch file      →CTRL-O C",
        "Next / previous problem   →Alt-X / Alt-E"},
       CONTINUEFOOTER},
      {"<End><Enter>", "Find And Replace Commands",
       {"Find                      →CTRL-Q F",
        "Find and replace          →CTRL-Q A",
        "Find next                 →CTRL-L"},
       CONTINUEFOOTER},
  };
  for (const KEYPAGE& p : pages) {
    SCOPED_TRACE(p.keys);
    EXPECT_EQ(SHOW(6, p.keys + "<Esc>"), "");
    EXPECT_TRUE(HASTITLE(p.title));
    EXPECT_EQ(hl::compare(17, 9, p.lines), "");
    // The rest of each line's row and the rows below the page stay empty.
    for (size_t i = 0; i < p.lines.size(); ++i) {
      // The arrow takes three bytes in UTF-8 and one cell.
      const int len = int(p.lines[i].size()) - (p.lines[i].find("→") != std::string::npos ? 2 : 0);
      // Columns 17 to 64 are 48 cells. The Tab line has 42 bytes but 40 cells, which leaves 8
      // blanks from column 57. No line may be longer than 48 cells, or the negative count would
      // become a huge size_t.
      EXPECT_EQ(hl::text(17 + len, 9 + int(i), 48 - len), std::string(size_t(48 - len), ' ')) << i;
    }
    // The Find page goes on below its three keys with a list of options, which has a test of its
    // own.
    if (p.title != std::string("Find And Replace Commands")) {
      // The 11 lines of the first page fill rows 9 to 19, so just row 20 is left to check there.
      for (int row = 9 + int(p.lines.size()); row <= 20; ++row) EXPECT_EQ(hl::text(16, row, 49), std::string(49, ' ')) << row;
    }
    // The key names start after 26 characters, at column 43. This checks the character code in the
    // cell, which hl::text gives back as an arrow.
    EXPECT_EQ(hl::charAt(17 + 26, 9), 0x1A);
    EXPECT_EQ(hl::text(16, 21, 49), p.footer);
  }
}

TEST_F(Help, TheFindPageListsItsOptions) {
  EXPECT_EQ(SHOW(6, "<End><Enter><Esc>"), "");
  // Eight lines from row 12 end on row 19, the last row for text. They start one column further
  // left than the key lines.
  EXPECT_EQ(hl::compare(16, 12, {"Options : B →Searches backwards",
                                 "          G →Searches globally",
                                 "          U →Ignores case",
                                 "          W →Searches for whole words",
                                 "          N →Replaces without confirmation",
                                 "          L →Searches current block only",
                                 "          n →Where \"n\" is a number.  Find the nth",
                                 "            occurence of the string from cursor."}),
            "");
  // The arrow is 12 characters into the first line: 16 + 12 = 28.
  EXPECT_EQ(hl::charAt(28, 12), 0x1A);
}

TEST_F(Help, TheKeyPagesTakeOnlyEscAndTheirPageKeys) {
  const std::string insert = SHOWN(6, "<Down><Enter><Esc>");
  // F1 doesn't open the main help menu from a key page. If it did, the script would no longer end
  // on this same page.
  EXPECT_EQ(SHOWN(6, "<Down><Enter><F1><PgDn><PgUp><Enter><Esc>"), insert);
  const std::string second = SHOWN(6, "<Enter><PgDn><Esc>");
  // F1 is ignored on both cursor pages, and a second PgDn stays on page 2.
  EXPECT_EQ(SHOWN(6, "<Enter><F1><PgDn><F1><PgDn><Esc>"), second);
  EXPECT_EQ(SHOWN(6, "<Enter><PgUp><PgDn><PgUp><Esc>"), SHOWN(6, "<Enter><Esc>"));
}

TEST_F(Help, CallHelpScreenWorksOutTheCode) {
  // A value that none of the calls below produces, so the checks show that CODE was set.
  CODE = -1;
  // The item comes first and the menu second: item 8 of menu 1 gives 18. That code has no topic,
  // so no key is needed.
  EXPECT_EQ(hl::run([] { CALLHELPSCREEN(8, 1); }).failure, "");
  EXPECT_EQ(CODE, 18);
  hl::keys("<Esc>");
  // With menu 0 the first argument is the whole code: 3, the Edit overview.
  EXPECT_EQ(hl::run([] { CALLHELPSCREEN(3, 0); }).failure, "");
  EXPECT_EQ(CODE, 3);
  EXPECT_TRUE(HASTITLE("Edit"));
  hl::keys("<Esc>");
  // Item 4 of menu 5 gives 5 * 10 + 4 = 54; with the arguments the other way round it would be 45,
  // Text Height.
  EXPECT_EQ(hl::run([] { CALLHELPSCREEN(4, 5); }).failure, "");
  EXPECT_EQ(CODE, 54);
  EXPECT_TRUE(HASTITLE("Warning Sound"));
}
