// Working with the screen file in use: its full name, its own directory, the
// limit on its screens, and the boxes that answer a file that cannot be used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most screens a screen file holds besides its template.
constexpr int16_t MAXSCREENS = 255;

// The text that refuses a screen past MAXSCREENS.
constexpr std::string_view FILEFULLTEXT =
    " The file already holds 255 screens, hit any key to continue.";

// A screen that could not be written (CODE an EDINT24RESULT): the reason in
// a box, the warning, and a key. The file is as it was.
void NOTSAVED(uint16_t CODE);

// PATH with its drive and directory added when it has none ("X.SCR" in
// C:\WORK gives "C:\WORK\X.SCR").
std::string FULLNAMEOF(std::string_view PATH);

// Changes into the directory part of PATH (a screen file path as SEP splits
// it), remembering the current directory in SAVED; NAME receives the bare
// name. Returns false, the directory unchanged, when the directory cannot be
// entered.
bool ENTERFILEDIRECTORY(std::string_view PATH, std::string& NAME, std::string& SAVED);
// Changes back to the directory ENTERFILEDIRECTORY remembered.
void LEAVEFILEDIRECTORY(const std::string& SAVED);

