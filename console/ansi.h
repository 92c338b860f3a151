// Display memory as a stream of ANSI/ECMA-48 sequences.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// SGR parameters for an attribute: CGA colours as the 16 terminal colours
// (red and blue bits swapped), bit 7 as blink; or, for a monochrome adapter,
// the MDA rendition (07h normal, 0Fh bold, 70h reverse, 01h underline, 00h
// blank).
std::string sgrForAttribute(uint8_t attr, bool mono);

// The 25 rows of a screen from the top-left corner, between a cursor save and
// a cursor restore, each row addressed absolutely; attributes change only
// where they differ from the previous cell.
std::string renderScreen(const uint8_t* cells, bool mono);

}  // namespace console
