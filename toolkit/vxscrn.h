// Whole 80x25 text screens: the ten in-memory slots and the screen files.
//
// Every transfer is one 4000-byte move between page 0 of the display and a
// slot, or between the display and one record of a screen file. None of them
// moves the cursor or changes the text colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/crt.h"
#include "toolkit/vxvars.h"

constexpr uint16_t SCREENRECSIZE = 4000;
static_assert(SCREENRECSIZE == SCREENBYTES && SCREENRECSIZE == sizeof(SCREENREC));

// The segment of the display buffer as the equipment word gives it (B000h
// monochrome, else B800h); worked out anew by every transfer.
extern uint16_t SCRADDR;

// The ten slots. Slots 1 to 5 hold the images of the pull-downs, each under
// its number on the bar (File 1 ... Options 5).
enum SCREENSLOT : int16_t {
  SLOTFILE = 1,
  SLOTSCREENS,
  SLOTEDIT,
  SLOTMENU,
  SLOTOPTIONS,
  SLOTWORK,     // the Screens unit's: the design under the command menu, a prompt's background
  SLOTCOPY,     // the screen being copied to another screen file
  SLOTSTART,    // the display as VORNAX started
  SLOTUNDER,    // what the banner, help or a message covers
  SLOTDESKTOP,  // the desktop: the plain bar over the work area
};

// Copies the whole display into slot SCRNO (1..10); a slot outside that range
// is left alone.
void SAVESCREEN(int16_t SCRNO) noexcept;
// Copies slot SCRNO (1..10) onto the whole display.
void SHOWSCREEN(int16_t SCRNO) noexcept;

// Screen files: headerless runs of 4000-byte records, record 0 the template,
// screen n record n. FNAME is a bare name in the current directory, taken
// whole. Failures of reads stay pending for the next EDINT24RESULT.

// Writes the display as record SCRNO of the existing file FNAME (an existing
// record, or the one just past the end). Returns 0, or the EDINT24RESULT of
// the failure: a record that cannot be written whole leaves the file exactly
// as it was (no part of a record at its end).
uint16_t RECORDSCREEN(int16_t SCRNO, std::string_view FNAME) noexcept;
// Reads record SCRNO of FNAME into SCRNS and copies it onto the display.
void READSCREEN(int16_t SCRNO, std::string_view FNAME) noexcept;
// The number of screens in FNAME: (size div 4000) - 1, so -1 for an empty
// file; 0 when the file cannot be opened or sized (the error is cleared).
int16_t GETRECORDS(std::string_view FNAME) noexcept;
