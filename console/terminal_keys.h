// Decoding the bytes a terminal sends for a key into the BIOS word the PC
// keyboard would deliver (scan code << 8 | ASCII). Pure code over a byte
// buffer: the terminal back-end feeds it, the tests drive it directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/charset.h"
#include "console/mouse.h"

namespace console::terminal {

// The outcome of looking at the start of the input.
enum class Parse {
  Key,       // `length` bytes gave `key`
  Dropped,   // `length` bytes form a sequence no PC key stands for; skip them
  NeedMore,  // the bytes so far are the start of a longer sequence
  Mouse,     // `length` bytes are a mouse report, given in `mouse`
};

// A mouse report of xterm's SGR form (mode 1006), in 1-based cells.
struct MouseReport {
  MOUSEKIND kind = MOUSEKIND::PRESS;
  MOUSEBUTTON button = MOUSEBUTTON::NONE;
  int col = 0;
  int row = 0;
};

struct Decoded {
  Parse result;
  size_t length;
  uint16_t key;
  MouseReport mouse = {};
};

// Sequences the terminal database names for this terminal, with their keys.
// They are tried before the built-in forms, longest first.
using KeyStrings = std::vector<std::pair<std::string, uint16_t>>;

class KeyDecoder {
 public:
  // CHARSET tells how the terminal sends characters past ASCII: UTF-8, or
  // one byte each in the locale's 8-bit codeset (Acs) or in CP437.
  explicit KeyDecoder(KeyStrings terminfoKeys = {}, Charset charset = Charset::Utf8);

  // Decodes the key at the start of `input` (not empty). With `final` set no
  // more bytes are coming soon (the escape delay has passed), so a lone Esc
  // is the Esc key, Esc and one character is that Alt key, and any other
  // unfinished sequence is dropped whole; NeedMore is then never returned.
  Decoded decode(std::string_view input, bool final) const;
  // Decodes inside a bracketed paste: the end mark gives KEYPASTEEND; any
  // other byte is a character of the paste (UTF-8 as CP437, scan code 0),
  // never a key's sequence; NUL is dropped.
  Decoded decodePasted(std::string_view input, bool final) const;

 private:
  // A character past ASCII at the start of IN.
  Decoded text(std::string_view in, bool final) const;

  KeyStrings keys_;
  Charset charset_;
};

}  // namespace console::terminal
