// The Screens, Edit and Menu pull-downs of the menu bar. Each fills WORDS
// with its item texts, runs GENMENU with the key that opened it and returns;
// their items are carried out by the screen, editor and menu-design units.
#pragma once

#include <cstdint>

void SCREENSMENU(uint8_t CHR);
void EDITMENU(uint8_t CHR);
void MENUMENU(uint8_t CHR);
