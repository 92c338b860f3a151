// The Edit pull-down of the menu bar and its eight items: edit the file in
// the editor, load, pick or begin a batch file for editing, delete, run or
// print a batch file, and save the editor's text.
#pragma once

#include <cstdint>

// The Edit pull-down, opened with key CHR; carries out at most one item.
void EDITMENU(uint8_t CHR);
