// Line input from the keyboard, as the run time's console reads a line: the
// typed characters are echoed at the cursor in TEXTATTR, Backspace takes the
// last one back, Enter ends the line.
#pragma once

#include <cstdint>
#include <string>

// Reads one line of at most `capacity` characters (printable ones; other keys
// and extended keys are ignored). Enter echoes CR LF. With `escaped` given,
// Esc also ends the line (empty) and sets it; otherwise Esc is ignored.
std::string READCONSOLELINE(size_t capacity = 127, bool* escaped = nullptr);

// Reads a whole number as the console's READLN of an integer does: blanks and
// empty lines before it are skipped (Enter alone keeps waiting), the number
// ends at a blank or the line's end, and the rest of the line is discarded.
// Returns false, with n 0, when that word is not a number of -32768..32767.
// With `escaped` given, Esc ends the input: false, and *escaped set.
bool READLNINTEGER(int16_t& n, bool* escaped = nullptr);
