// The shared state of VORNAX: key codes, the record types of the settings,
// pick and screen files, and every global that lives for the whole run.
//
// Arrays keep the 1-based numbering the rest of the program uses: element 0
// is unused, so LINE[1] is the File pull-down's line and COLORARRAY[15] the
// highlight letter's colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dos/dos.h"

// ==== Key codes as GETKEY returns them (extended keys: scan code + 128) ====

constexpr uint8_t F1 = 0xBB, F2 = 0xBC, F3 = 0xBD, F4 = 0xBE, F5 = 0xBF, F6 = 0xC0, F7 = 0xC1,
                  F8 = 0xC2, F9 = 0xC3, F10 = 0xC4;
constexpr uint8_t HOME = 0xC7, UP = 0xC8, PGUP = 0xC9, LEFT = 0xCB, RIGHT = 0xCD, END_ = 0xCF,
                  DOWN = 0xD0, PGDOWN = 0xD1, INS_ = 0xD2, DEL = 0xD3, CTRLLEFT = 0xF3,
                  CTRLRIGHT = 0xF4;
constexpr uint8_t ESC = 0x1B, RETURNKEY = 0x0D, TAB = 0x09, BS = 0x08, SP = 0x20, CTRLC = 0x03,
                  FORMFEED = 0x0C;
// The "no key" code. The C library owns the name NULL, hence the underscore.
constexpr uint8_t NULL_ = 0x00;
// Codes the menus test without a name of their own elsewhere.
constexpr uint8_t ALTQ = 0x90, CTRLF1 = 0xDE, ALTF1 = 0xE8, CTRLS = 0x13, CTRLV = 0x16;
// A mouse event waits (MOUSEKEYWORD's scan code 04h + 128): MOUSEREAD takes it.
constexpr uint8_t MOUSECODE = 0x84;

// ==== Menu bar ====

// Start columns of the highlighted menu-bar titles, File to Options; PLACE
// holds one of them.
namespace BARPLACE {
constexpr int16_t A = 5, B = 15, C = 28, D = 38, E = 49;
}

// ==== Strings ====

// Strings are std::string; these are the capacities that files and prompts
// keep (in a file a string of capacity n takes n + 1 bytes).
using STRING80 = std::string;
using STRING12 = std::string;
using VXSTRING = std::string;
using FILEPATH = std::string;
constexpr size_t STRING80LEN = 80, STRING12LEN = 12, VXSTRINGLEN = 40, FILEPATHLEN = 64,
                 STRING255LEN = 255;

// The item list of every menu: items 1..23 of up to 60 characters.
using CONVOLUTEDARRAY = std::array<std::string, 24>;

// ==== Colours ====

// The highest colour number an entry can hold; stepping past it wraps to 0.
constexpr int16_t MAXCOLOR = 17;
// A colour pair: foreground and background, each 0 to MAXCOLOR.
struct COLORTYPE {
  int16_t FORE = 0;
  int16_t BACK = 0;
};
// The IDE's fifteen colour entries, COLORARRAY[1..15].
using COLORARRAYTYPE = std::array<COLORTYPE, 16>;
// What each entry colours, in the order of the colour screen's list.
enum COLORENTRY : int16_t {
  COLORBARSELECT = 1,  // the menu bar's highlighted title
  COLORBARTEXT,        // the menu bar's other titles
  COLORPULLSELECT,     // a pull-down's selection bar
  COLORPULLTEXT,       // a pull-down's other items
  COLORPULLFRAME,      // a pull-down's frame
  COLORPOPUPTEXT,      // a prompt box's title
  COLORPOPUPFRAME,     // a prompt box's frame and field
  COLOREDITNAME,       // the editor window's file name
  COLOREDITFRAME,      // the editor window's frame
  COLORMSGTEXT,        // a message box's text
  COLORMSGFRAME,       // a message box's frame
  COLORPICKSELECT,     // a pick list's selection bar
  COLORPICKTEXT,       // a pick list's other names
  COLORPICKFRAME,      // a pick list's frame
  COLORHIGHLIGHT,      // the highlighted first letter of a menu item
  COLORENTRIES = COLORHIGHLIGHT
};

// ==== Screens ====

// One 80x25 text screen, laid out as page 0 of the display: a screen slot and
// a record of a screen file.
using SCREENREC = std::array<uint8_t, 4000>;

// ==== Settings and pick files ====

// "VORNAX.DTA": the settings, one 64-byte record.
constexpr size_t DATARECORDSIZE = 64;
using DATARECORDTYPE = std::array<uint8_t, DATARECORDSIZE>;
// "VORNAX.PCK": the two pick lists, one 3374-byte record.
constexpr size_t PICKRECSIZE = 3374;
using PICKRECTYPE = std::array<uint8_t, PICKRECSIZE>;

// ==== Globals ====

// Menu bar state.
extern int16_t PLACE;
extern std::array<int16_t, 6> LINE;
extern std::array<bool, 6> FIRSTS;
extern bool NEWATTRIBS;
extern bool FINISHED;
extern bool FINCODE;

// The screen file in use ("NONAME.SCR" when none) and its count or record.
extern STRING80 INUSE;
extern int16_t RECNUM;

// The screen-file pick list and the batch-file pick list.
extern std::array<STRING80, 16> RECENT;
extern int16_t PICK;
extern std::array<int16_t, 3> PICKLINE;
extern std::array<std::string, 16> RECBATS;
extern uint16_t RECBATSCOUNT;
extern int16_t BATADDNO;

// Settings.
extern bool SAVEPICK;
extern bool MAKEBACKUP;
extern bool EDWIN;
extern bool WARNSOUND;
extern COLORARRAYTYPE COLORARRAY;
extern int16_t COLORLINE;

// The editing jobs. The editor's control block and its exit state belong to
// the editor's own headers in editor/.
extern STRING80 BATFILE;
extern bool FILEMODIFIED;
extern bool CALLEDONCE;
extern bool RUNEDITOR;
extern bool INITBINCALLED;

// The ten screen slots SCREEN[1..10], the screen-file transfer buffer and the
// screen-file handle.
extern std::array<SCREENREC, 11> SCREEN;
extern SCREENREC SCRNS;
extern DOSFILE SCREENFILE;

// The settings and pick records with their files.
extern DATARECORDTYPE DTA;
extern DOSFILE DATAFILE;
extern PICKRECTYPE PICKREC;
extern DOSFILE PICKFILE;

// The rules of the two pick lists, each of PICKENTRIES names.
constexpr int PICKENTRIES = 10;
// The count rule applied at the start of every pass of the menu bar and of a
// pull-down: a PICK or RECBATSCOUNT of 10 becomes 1.
void PICKCOUNTRULE();
// A screen file joins the pick list: PICK + 1, RECENT[PICK] := PATH.
void ADDSCREENPICK(std::string_view PATH);
// A batch file joins the pick list as Esc at the menu bar adds it: the count
// grows to at most 10, BATADDNO advances (back to 1 after 10).
void ADDBATCHPICK(std::string_view NAME);

// The shared scratch item list of every menu, valid until the next menu.
extern CONVOLUTEDARRAY WORDS;
