// The pieces of VXSHOW: the usage text, the screen number, the record read.
#pragma once

#include <cstdint>
#include <string_view>

// Writes the usage text to standard output; with `errorLine` the line about
// insufficient parameters is included.
void WRITEUSAGE(bool errorLine);

// The screen number of the first parameter: a decimal integer after optional
// leading blanks; anything that is not entirely such a number gives 0.
int SCREENNUMBER(std::string_view param);

// Reads record n of the screen file (its whole name) into
// `record` with checked I/O: a failing step ends the program with the run
// time's I/O error.
void READSCREENRECORD(std::string_view file, int n, uint8_t* record);
