// What the terminal database says about the terminal in use: the strings for
// the full screen, the cursor, the screen writer and the bell, how many
// colours it shows, and the sequences its keys send.
#pragma once

#include <string>

#include "console/charset.h"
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

// The strings the screen writer moves the cursor and the rows with, padding
// removed. The parameterised ones are terminfo formats for expandCap; an empty
// string is a capability the terminal lacks.
struct ScreenStrings {
  std::string cup;                       // cursor to row, column
  std::string home;                      // cursor to the top-left corner
  std::string cr, cuf1, cub1, cud1, cuu1;
  std::string cuf, cub, cud, cuu, hpa;   // relative moves by n, column n
  std::string csr;                       // scroll region top, bottom
  std::string ind, ri, indn, rin;        // scroll the region up / down
  std::string il1, dl1, il, dl;          // insert / delete lines at the cursor row
  std::string ich1, dch1, ich, dch;      // insert / delete characters at the cursor
  std::string el;                        // erase to the end of the line
  std::string sc, rc;                    // save / restore cursor and rendition
  bool bce = false;         // erasing fills with the current background
  bool autoMargin = true;   // am: writing the last column wraps
  bool lateWrap = true;     // xenl: the wrap waits for the next character
  bool sgrOff = false;      // SGR 22, 24, 25, 27 turn single attributes off
};

struct TerminalCaps {
  std::string enterFullScreen;   // smcup: the alternate screen
  std::string leaveFullScreen;   // rmcup: back to the main screen
  std::string resetAttributes;   // sgr0
  CursorStrings cursor;
  std::string cursorShapeReset;  // Se: the user's own cursor shape
  std::string bellString;        // bel
  ScreenStrings screen;
  int colours = 8;
  ColourDepth depth = ColourDepth::Eight;
  KeyStrings keys;
  bool mouse = false;            // kmous: the terminal reports the mouse
  Charset charset = Charset::Utf8;  // how glyphs are written (the locale, DOS_CHARSET)
  std::string enterAcs, exitAcs;    // smacs, rmacs: the alternate character set
  std::string acsChars;             // acsc: pairs of a VT100 line-drawing letter and the terminal's
};

// Reads the entry of `term` (nullptr: $TERM) for the terminal on `fd`. Direct
// colour is taken when COLORTERM says "truecolor" or "24bit" or the entry has
// the RGB flag. Without an entry the common ANSI strings and eight colours
// are assumed.
TerminalCaps loadTerminalCaps(int fd, const char* term = nullptr);

// A parameterised string with its parameters filled in (terminfo's tparm),
// padding removed.
std::string expandCap(const std::string& format, int p1, int p2 = 0);

}  // namespace console::terminal
