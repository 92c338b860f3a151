// The Menu pull-down of the menu bar: the personal hard-disk menu's design,
// its runner, the check of its batch file, its printout and its text height.
#pragma once

#include <cstdint>

// Runs the pull-down (menu 4, slot 4) opened with CHR, performs the chosen
// item and shows the pull-down again from slot 4.
void MENUMENU(uint8_t CHR);
