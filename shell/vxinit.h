// Start values of the globals, the settings file "VORNAX.DTA", the pick file
// "VORNAX.PCK", the rules of the two pick lists, the end of the program and
// the Options pull-down.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/vxvars.h"

// Start-up: every global to its start value, the editor prepared, then the
// pick file and the settings file of the current directory read when they
// exist. A damaged or missing file leaves the defaults.
void GLOBALINITIALIZATION();
// The end: offers to save a modified editor text and writes the pick file
// when SAVEPICK is on; leaves a cleared screen. False, with nothing else
// done, when the text could not be saved: the program goes on.
bool CLOSEDOWN();
// The Options pull-down's lines 1-4 and the settings they switch: EDWIN,
// MAKEBACKUP, SAVEPICK, WARNSOUND.
constexpr int16_t OPTIONSETTINGS = 4;
bool* OPTIONSETTING(int16_t K);
// The Options pull-down, opened with key CHR: toggles the four settings,
// opens the colour screen, or saves the settings to "VORNAX.DTA".
void OPTIONSMENU(uint8_t CHR);

// The default colours for a monochrome or a colour adapter.
void DEFAULTCOLORS(bool MONO);


// The records of the two files and the globals they hold. Decoding clamps
// the pick counts to 0..10 and string lengths to their capacities.
void ENCODESETTINGS(DATARECORDTYPE& REC);
void DECODESETTINGS(const DATARECORDTYPE& REC);
void ENCODEPICKS(PICKRECTYPE& REC);
void DECODEPICKS(const PICKRECTYPE& REC);

// Write the current settings to "VORNAX.DTA" / the pick lists to "VORNAX.PCK"
// in the current directory, replacing the old file only once the new one is
// complete. Returns whether the file was written; when it was not, a box
// has said so with the reason and a key has been pressed.
bool SAVESETTINGS();
bool SAVEPICKFILE();
