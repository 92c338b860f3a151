// What the terminal database says about the terminal in use: the strings for
// the full screen, the cursor and the bell, how many colours it shows, and the
// sequences its keys send.
#pragma once

#include <string>

#include "console/terminal_keys.h"

namespace console::terminal {

// How the terminal shows the 16 CGA colours.
enum class ColourDepth {
  Eight,    // SGR 30-37/40-47, bright foregrounds as bold
  Sixteen,  // SGR 30-37, 90-97 and 40-47
  Direct,   // SGR 38;2 and 48;2 with the exact CGA colours
};

// The terminal's own strings for the cursor (from its terminfo entry).
struct CursorStrings {
  std::string hide;       // civis
  std::string show;       // cnorm
  std::string underline;  // shape: underline (empty when the terminal has none)
  std::string block;      // shape: block
};

struct TerminalCaps {
  std::string enterFullScreen;   // smcup: the alternate screen
  std::string leaveFullScreen;   // rmcup: back to the main screen
  std::string resetAttributes;   // sgr0
  CursorStrings cursor;
  std::string cursorShapeReset;  // Se: the user's own cursor shape
  std::string bellString;        // bel
  int colours = 8;
  ColourDepth depth = ColourDepth::Eight;
  KeyStrings keys;
};

// Reads the entry of $TERM for the terminal on `fd`. Direct colour is taken
// when COLORTERM says "truecolor" or "24bit" or the entry has the RGB flag.
// Without an entry the common ANSI strings and eight colours are assumed.
TerminalCaps loadTerminalCaps(int fd);

}  // namespace console::terminal
