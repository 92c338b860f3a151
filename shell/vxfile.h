// The File pull-down.
#pragma once

#include <cstdint>

// The File pull-down, opened with key CHR, and its eight items: Load, Pick
// and New file choose the screen file in use, Write to copies it, Directory
// lists file names, Change dir and Os shell reach DOS, Quit ends the program.
void FILEMENU(uint8_t CHR);

