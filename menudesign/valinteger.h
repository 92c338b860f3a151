// The standard conversion of a text to a whole number, as the menu designer
// uses it for label names and the text height.
#pragma once

#include <cstdint>
#include <string_view>

// Leading blanks are skipped; then an optional "+" or "-" and decimal digits
// up to the end of the text, within -32768..32767. False (VALUE untouched)
// for anything else, the empty text included.
bool VALINTEGER(std::string_view TEXT, int16_t& VALUE);
