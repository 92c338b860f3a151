// The Screens pull-down of the menu bar.
#pragma once

#include <cstdint>

// Runs the Screens pull-down opened with key CHR and carries out at most one
// item on the screen file in use: add a screen with the generator, edit a
// screen or the template, blank a screen, show all screens in turn, or copy a
// screen of any file to the end of another. The menu bar restores the display.
void SCREENSMENU(uint8_t CHR);
