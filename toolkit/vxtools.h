// Prompts, string entry, the pull-down driver, the pick lists and the
// screen-file dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/vxvars.h"

// The longest name or path a prompt takes: the host's limit.
constexpr uint16_t PATHLENGTH = 4095;

// Edits S in place in a field of MAXLENGTH columns whose first character is
// at (X + 1, Y). LEGAL lists the accepted characters (empty: any character
// of code page 437 from 20h up but 7Fh). The text is at most MAXLENGTH long,
// or LONGEST when that is larger: the field then scrolls sideways to keep
// the cursor in view. Enter, Up and Down confirm; Esc abandons. Returns false
// after Esc; S holds the edited text either way.
bool EDITSTRING(std::string& S, std::string_view LEGAL, uint16_t MAXLENGTH, int X, int Y,
                uint16_t LONGEST = 0);

// A framed prompt box (X1, Y1)-(X2, Y2), frame in colour entry 7, PROMPT on
// the top border in entry 6, and the field on the row below the border.
// RETURN holds the edited text; ESCCODE is 1 when confirmed, 0 after Esc.
// LONGEST as EDITSTRING's (a name or a path: PATHLENGTH).
void POPUP(std::string_view PROMPT, int X1, int Y1, int X2, int Y2, int16_t& ESCCODE,
           std::string& RETURN, uint16_t LONGEST = 0);

// Runs pull-down WHICH (1..5) whose LA items are drawn from (X, Y) down; its
// image is on the display and in slot WHICH already. CHR is the key that
// opened it and acts at once. Returns the chosen line, GENMENUMOVED when the
// user moved to a neighbouring title (or quit with Alt-Q), GENMENUESCAPED
// after Esc.
constexpr int16_t GENMENUESCAPED = 10, GENMENUMOVED = 60;
int16_t GENMENU(int X, int Y, const CONVOLUTEDARRAY& ITEMS, uint8_t CHR, int16_t WHICH, int16_t LA);

// The pick list of a pull-down: the names LIST[1..COUNT] in a frame of
// colour entry 14 from (X, Y), each between blanks and spelled as its file
// is on the disk (a list stores names in upper case), a long one shortened to keep the frame on the screen and its file name in
// view. The menu starts on line LINE. F1 shows the pick lists' help over
// the image of pull-down WHICH (its slot saved and put back, its preview
// marked stale) and the list again. Returns the chosen line, MENUESCAPED for
// Esc.
int PICKMENU(const std::array<std::string, 16>& LIST, int COUNT, int X, int Y, int LINE, int16_t WHICH);

// Makes NEWPATH (drive and directory) current. CHOICE is 0 on success; on
// failure it is 1, a message box at (X1, Y1) has been answered with a key and
// the previous directory is current again.
void LOGDRIVE(int X1, int Y1, std::string_view NEWPATH, int16_t& CHOICE);

// Asks for a screen file in a prompt box (X1, Y1)-(X2, Y2) and makes it the
// file in use: INUSE, RECNUM and the pick list. Slot SCRN is put back after
// every attempt. INUSE is empty when the user gave up.
void LOADFILE(int X1, int Y1, int X2, int Y2, int16_t SCRN);

