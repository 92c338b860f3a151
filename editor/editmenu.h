// The Edit pull-down of the menu bar and its eight items: edit the file in
// the editor, load, pick or begin a batch file for editing, delete, run or
// print a batch file, and save the editor's text.
#pragma once

#include <cstdint>
#include <string_view>

// The Edit pull-down, opened with key CHR; carries out at most one item.
void EDITMENU(uint8_t CHR);
// A new editing job on the file NAME (a DOS path, the extension added as
// Load adds it), without the dialog: the program's FILE argument. A missing
// file starts a new text of that name.
void LOADBATCHFILE(std::string_view NAME);
