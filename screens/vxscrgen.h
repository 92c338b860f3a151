// The screen generator: the user paints an 80x25 screen directly on the
// display, with a box-drawing mode and a command menu (F10) for colours, the
// colour table, the template, saving, clearing and statistics. The display is
// the design; saving copies it into the screen file in use (INUSE).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The template's identity in NUM (record 0 itself would mean a new screen).
constexpr int16_t TEMPLATENUM = 500;

// Designs on the current display until the user quits through the command
// menu. NUM is the record the design belongs to: 0 a new screen not yet
// saved, TEMPLATENUM the template (record 0), any other value that screen.
// Quitting with a design unlike the one last saved (or shown at the start)
// asks "Screen not saved, save it? (Y/N)". Ended from outside meanwhile
// (SIGHUP, SIGTERM), the design is kept in a rescue screen file beside the
// file in use (RESCUESCREENNAME).
void EDITSCREEN(int16_t NUM);

// The rescue screen file for the file in use IN: its name with the
// extension RSC, or RS1 ... RS9, R10 ... R99, the first that no file has
// (RSC when all are taken, which the rescue then leaves alone). Record 0 is
// the file's template (the design when it has none), record 1 the design.
std::string RESCUESCREENNAME(std::string_view IN);

// Writes the display into the file in use, in the file's own directory: a new
// screen (NUM 0) is appended, the template (500) goes to record 0, any other
// NUM to that record. NUM becomes the record's identity (500 for record 0), so
// a second save rewrites the same record. A failed save shows a message, waits
// for a key, puts the display back from slot 6 and leaves NUM as it was.
// True when it was written.
bool SAVEGENERATORSSCREEN(int16_t& NUM);

// The name of colour INNUM (0 "Black" .. 15 "White"); any other number gives
// an empty text.
std::string GETCOLOR(int16_t INNUM);

// Shows the sixteen colours as a pick list at (41, 2) in a frame (40, 1)-
// (56, 18). Returns MENU's result: the line 1..16, 40 for Esc, 50 for F1.
int16_t COLORMENU();
