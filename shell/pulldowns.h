// The Edit and Menu pull-downs of the menu bar (the Screens pull-down is the
// screen unit's own). Each fills WORDS with its item texts, runs GENMENU with
// the key that opened it and returns; their items are carried out by the
// editor and menu-design units.
#pragma once

#include <cstdint>

#include "screens/screensmenu.h"

void EDITMENU(uint8_t CHR);
void MENUMENU(uint8_t CHR);
