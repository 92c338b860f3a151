// Display memory as a stream of ANSI/ECMA-48 sequences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/charset.h"
#include "console/crt.h"

namespace console {

// How much of the screen fits where it is written: a terminal smaller than
// 80x25 gets the rows and columns it has, each at its place, so that nothing
// wraps or scrolls.
struct ScreenFit {
  int cols = SCREENCOLS;
  int rows = SCREENROWS;
  Charset charset = Charset::Utf8;  // how a terminal there takes glyphs
};

// SGR parameters for an attribute: CGA colours as the 16 terminal colours
// (red and blue bits swapped), bit 7 as blink, or with `brightBackgrounds`
// as the background's intensity; or, for a monochrome adapter, the MDA
// rendition (07h normal, 0Fh bold, 70h reverse, 01h underline, 00h blank).
std::string sgrForAttribute(uint8_t attr, bool mono, bool brightBackgrounds = false);

// The 25 rows of a screen from the top-left corner, between a cursor save and
// a cursor restore, each row addressed absolutely; attributes change only
// where they differ from the previous cell.
std::string renderScreen(const uint8_t* cells, bool mono, ScreenFit fit = {}, bool brightBackgrounds = false);

// The 25 rows of a screen as an ANSI.SYS stream, the form of an .ANS file:
// the characters as CP437 bytes and only the sequences ANSI.SYS knows (CUP,
// SGR 0, 1, 5, 30-37 and 40-47), each row addressed absolutely. The five
// bytes that an ANSI.SYS stream cannot hold as glyphs (TAB, LF, CR, 1Ah and
// ESC, which move the cursor, end the file or start a sequence) are written
// as blanks. With `saveCursor` the rows sit between ANSI.SYS's cursor save
// and restore (ESC [s, ESC [u). With `blankControls` every control byte
// (00h-1Fh, 7Fh) is a blank: a terminal would act on BEL, BS, SO, SI, FF.
std::string renderAnsiSys(const uint8_t* cells, bool saveCursor, ScreenFit fit = {}, bool blankControls = false);

// The SAUCE record that ends an .ANS file, with the end-of-file byte before
// it: 80x25 characters of the ANSi file type, `dataSize` bytes of data before
// it, made on `date` (eight digits, CCYYMMDD); with `ice` flagged for iCE
// colours (bit 7 a bright background).
std::string sauceRecord(size_t dataSize, std::string_view date, bool ice = false);

}  // namespace console
