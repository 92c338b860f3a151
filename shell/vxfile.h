// The File pull-down and the directory change that other dialogs reuse.
#pragma once

#include <cstdint>
#include <string_view>

// The File pull-down, opened with key CHR, and its eight items: Load, Pick
// and New file choose the screen file in use, Write to copies it, Directory
// lists file names, Change dir and Os shell reach DOS, Quit ends the program.
void FILEMENU(uint8_t CHR);

// Makes NEWPATH (drive and directory) current. CHOICE is 0 on success; on
// failure it is 1, a message box at (X1, Y1) has been answered with a key and
// the previous directory is current again.
void LOGDRIVE(int X1, int Y1, std::string_view NEWPATH, int16_t& CHOICE);
