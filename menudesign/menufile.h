// VORNAX's reading and writing of the menu data file "VxMenu.dta" in the
// current directory, with I/O checking off.
#pragma once

#include <cstdint>
#include <string_view>

#include "menudesign/menudata.h"

constexpr std::string_view MENUDATANAME = "VxMenu.dta";

// Reads the menu data file into REC. A short file gives the fields it holds
// and leaves the rest empty; false when it could not be read (REC then holds
// what was read, possibly nothing). The I/O result is cleared.
bool READMENUDATA(MENUDATAREC& REC);
// The items' start: REC from the menu data file. When the file is missing
// (" Cannot locate data file ...") or cannot be read, a message at (X, Y),
// the warning, the cursor off and a key; then false.
bool LOADMENUDATA(int X, int Y, MENUDATAREC& REC);
// A file an item needs is missing: message NUMBER at (X, Y), the warning,
// the cursor off and a key.
void MISSINGFILE(int X, int Y, int16_t NUMBER);
// The message box of a menu data file that exists but cannot be read.
void UNREADABLEMENUDATA(int X, int Y);
// Writes REC as the whole new menu data file, through a temporary file that
// is made durable and then takes the name in one step (a link is followed,
// the old file's permissions kept), then puts slot 4 back on the display. On
// a failure the old file stays as it was and the result is false.
bool SAVEMENUDATA(const MENUDATAREC& REC);
