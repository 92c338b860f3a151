// Showing display memory on standard output without taking over the terminal:
// for programs such as VXSHOW that put one screen up and end at once.
#pragma once

#include <string_view>

// Prepares the console for a program that writes to standard output: the
// display memory and the BIOS data area, the adapter chosen from DOS_DISPLAY,
// NO_COLOR and the terminal's colours as the full-screen programs choose it.
void STARTSTREAMCONSOLE();

// Writes the whole display to standard output in one write, as the adapter
// would show it: the cursor is saved, the 25 rows are written from the
// top-left corner (CP437 as Unicode, attributes as colours, bit 7 blink or
// with DOS_BLINK=bright a bright background, or the monochrome rendition),
// and the cursor is restored. Returns false when the write failed.
bool PRESENTTOSTDOUT();
// Writes the whole display to standard output in one write as an ANSI.SYS
// stream in CP437 bytes, the form the ANSI-art tools read: to a terminal
// between a cursor save and restore, to a file ended by a SAUCE record that
// names 80x25 and `date` (CCYYMMDD), and iCE colours with DOS_BLINK=bright.
// Returns false when the write failed.
bool PRESENTANSISYS(std::string_view date);
