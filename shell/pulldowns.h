// The Edit pull-down of the menu bar (the Screens and Menu pull-downs are
// their units' own). It fills WORDS with its item texts, runs GENMENU with
// the key that opened it and returns; its items are carried out by the
// editor unit.
#pragma once

#include <cstdint>

#include "screens/screensmenu.h"

void EDITMENU(uint8_t CHR);
