// The Customize Colors screen that edits the fifteen colour entries of
// COLORARRAY, and its steps and mock-ups. The selector every screen element
// is drawn with, SHOWCOLOR, is one of the toolkit's primitives (vxutil.h).
#pragma once

#include <cstdint>

#include "toolkit/vxvars.h"

// One step of a colour number: +1 or -1, wrapping between 0 and MAXCOLOR.
int16_t STEPCOLOR(int16_t VALUE, int STEP) noexcept;

// Draws the mock-up of the screen element colour entry N (1..15) colours,
// in the entries' colours as they are now.
void DRAWMOCKUP(int16_t N);

// The Customize Colors screen: the list of entries; for the chosen one f/F
// and b/B step its foreground and background while its mock-up shows them,
// Enter accepts. Esc or F1 in the list leaves; the menu bar and the pull-down
// previews are then drawn anew in the new colours.
void CHANGECOLORS();
