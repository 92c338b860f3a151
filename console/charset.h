// How CP437 glyphs reach a terminal whose locale is not UTF-8: such a
// terminal takes bytes 80h-9Fh as controls (9Bh is CSI), so it gets line
// drawing through its alternate character set and plain ASCII for the rest.
// DOS_CHARSET=utf8|acs|cp437 overrides the locale.
#pragma once

#include <cstdint>
#include <string>

namespace console {

enum class Charset {
  Utf8,   // each glyph as its UTF-8
  Acs,    // 7-bit: line drawing by the terminal's alternate set, ASCII stand-ins
  Cp437,  // the CP437 bytes themselves (a terminal with a PC font), controls as stand-ins
};

// DOS_CHARSET when it names one, else UTF-8 where the locale's codeset is
// UTF-8 and the alternate character set elsewhere.
Charset charsetFromEnvironment();

// A printable ASCII character that stands for a CP437 glyph ('+' for the
// corners of a frame, 'e' for an e with an accent, '#' for the blocks).
char asciiStandIn(uint8_t cp437) noexcept;

// The VT100 line-drawing letter of a CP437 glyph, the key of terminfo's
// acsc ('q' for a horizontal line, 'l' for the top-left corner ...); 0 for
// glyphs the line-drawing set lacks.
char acsLetter(uint8_t cp437) noexcept;

// Appends a CP437 glyph as a terminal of CHARSET shows it in a plain stream
// (no terminal database at hand): UTF-8, the CP437 byte, or (Acs) the ASCII
// stand-in of anything past ASCII. Control codes stay themselves only in
// UTF-8, as pictures; otherwise they are stand-ins too.
void appendGlyph(std::string& out, uint8_t cp437, Charset charset);

// The Unicode character of a byte 80h-FFh as the locale's 8-bit codeset has
// it (ISO 8859-1 where the locale does not say); for the keys of an 8-bit
// terminal.
char32_t eightBitToUnicode(uint8_t byte) noexcept;

}  // namespace console
