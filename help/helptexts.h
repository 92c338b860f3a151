// The help texts of VORNAX as data: the topics with their pages, the help
// menus with their items, and the editor's key pages. The viewer (vxhelp.cpp)
// only draws what these tables hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The help box and where its parts go.
constexpr int HELPLEFT = 15, HELPTOP = 7, HELPRIGHT = 65, HELPBOTTOM = 22;
constexpr int HELPTEXTCOL = 17, HELPTEXTROW = 9, HELPLASTROW = 19;
constexpr int HELPFOOTERCOL = 16, HELPFOOTERROW = 21;
// The widest text line: from the text column to the last column inside the frame.
constexpr size_t HELPTEXTWIDTH = HELPRIGHT - HELPTEXTCOL;

// The footer of the item topics unless a topic names its own.
constexpr std::string_view ITEMFOOTER = "    Hit F1 for main menu help,  or Esc quits.    ";

// How a piece of text is shaded: in the help text's colours as they are, or
// with the intensity bit set or cleared.
enum class SHADE : uint8_t { PLAIN, HIGH, LOW };

// A piece of text at a fixed place in the help box; column 0 centres it on
// its row.
struct HELPSPOT {
  int16_t COL;
  int16_t ROW;
  std::string_view TEXT;
  SHADE SHADING;
};

// A line of an editor key page: the command, padded to KEYCOLUMN, the right
// arrow (1Ah) and the keys. An empty command leaves its row empty.
struct KEYLINE {
  std::string_view COMMAND;
  std::string_view KEYS;
};
constexpr size_t KEYCOLUMN = 26;
constexpr char RIGHTARROW = '\x1A';

// One page of a topic: prose written from row 9 down (one row for each line
// of TEXT, lines split at "\n"), key lines from row 9 down, and pieces at
// fixed places. An empty footer is the topic's footer.
struct HELPPAGE {
  std::string_view TEXT;
  std::span<const KEYLINE> KEYS = {};
  std::span<const HELPSPOT> SPOTS = {};
  std::string_view FOOTER = {};
};

// The keys a topic's pages wait for; every other key is ignored.
enum class PAGEKEYS : uint8_t {
  ITEM,    // Esc; F1 (the main help menu, then the topic ends); PgDn, PgUp between pages
  EDITOR,  // Esc; PgDn, PgUp between pages: the editor key pages
  RAWESC,  // Esc alone, read as a raw key: the pick lists' topic
};

// A topic of pages, as every topic is that is not a help menu.
struct PAGETOPIC {
  std::string_view TITLE;
  std::string_view FOOTER;
  PAGEKEYS KEYSET;
  std::span<const HELPPAGE> PAGES;
};

// What a help menu item opens: a topic code (0 and up), or a topic that has
// no code and is reached only from a help menu.
constexpr int16_t HELPON = -1;        // "Help On", from the main help menu
constexpr int16_t FIRSTKEYPAGE = -2;  // the editor key pages, -2 to -6

struct HELPITEM {
  std::string_view NAME;
  std::string_view DESCRIPTION;  // written at column 17 beside the item
  int16_t OPENS;
};

// A help menu: prose from TEXTROW, the descriptions at column 17 and the
// item names as a pick-list menu at (MENUX, MENUY), each name between two
// blanks and padded to NAMEWIDTH (0: to the longest of them).
struct HELPMENU {
  std::string_view TITLE;
  std::string_view TEXT;
  int16_t TEXTROW;
  int16_t MENUX;
  int16_t MENUY;
  size_t NAMEWIDTH;
  std::string_view FOOTER;
  std::span<const HELPITEM> ITEMS;
};

// The help menu of codes 0-6 (the main help menu, the five pull-down
// overviews, the editor); nullptr for any other code.
const HELPMENU* FINDHELPMENU(int16_t CODE) noexcept;
// The page topic of CODE: an item topic, the pick lists (7), "Help On" or an
// editor key page; nullptr when the code has no such topic.
const PAGETOPIC* FINDPAGETOPIC(int16_t CODE) noexcept;
