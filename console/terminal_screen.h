// Turning frames of display memory into terminal output: only the cells that
// changed since the last frame, colours set only where the attribute changes,
// CP437 shown as UTF-8. Pure code that appends bytes to a string; the terminal
// back-end writes them in one go, benchmarks and tests count them.
#pragma once

#include <cstdint>
#include <string>

#include "console/backend.h"
#include "console/crt.h"
#include "console/terminal_caps.h"

namespace console::terminal {

// The red, green and blue of a CGA colour 0-15 (6 is brown, AA5500).
uint32_t cgaRgb(int colour) noexcept;
// The ANSI colour number of a CGA colour 0-7: red and blue bits swapped.
int cgaToAnsi(int colour) noexcept;

class ScreenWriter {
 public:
  ScreenWriter(ColourDepth depth, CursorStrings cursor);

  // Forgets what the terminal shows: the next frame clears it and draws
  // every cell (after a resize, a child program, or at start).
  void invalidate() noexcept;

  // Appends to `out` what brings the terminal from the last frame to this
  // one. An unchanged frame appends nothing.
  void render(const Frame& frame, std::string& out);

  // The SGR sequence that selects the rendition of an attribute.
  std::string sgrFor(uint8_t attr, bool monochrome) const;

 private:
  void moveTo(int col, int row, std::string& out);

  ColourDepth depth_;
  CursorStrings cursorStrings_;
  uint8_t shown_[SCREENBYTES];
  bool valid_ = false;
  bool shownMono_ = false;
  std::string sgr_[2][256];  // the SGR of each attribute, in colour and in mono
  int sgrId_[2][256];        // mono << 8 | the first attribute with the same SGR
  int sgrInForce_ = -1;      // the id of the last SGR sent; -1 unknown
  int termCol_ = -1;       // where the terminal's cursor is; -1 unknown
  int termRow_ = -1;
  int cursorState_ = -1;   // last cursor shown: -1 unknown, 0 hidden, 1 underline, 2 block
};

}  // namespace console::terminal
