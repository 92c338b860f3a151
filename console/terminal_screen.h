// Turning frames of display memory into terminal output. Display memory is
// the truth: the writer keeps what the terminal shows and finds the cheapest
// way there from the frames alone. Rows that moved are scrolled into place
// (a scroll region, insert/delete line), a row whose tail shifted gets
// insert/delete character, the rest is the changed cells, reached by the
// shortest of an absolute move, a relative one or rewriting the few cells in
// between, and colours change as deltas from the rendition in force. Every
// capability comes from the terminal's entry; where one is missing the writer
// rewrites instead. Pure code that appends bytes to a string; the terminal
// back-end writes them in one go, benchmarks and tests count them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/blinkmode.h"
#include "console/crt.h"
#include "console/terminal_caps.h"
#include "console/textmode.h"

namespace console::terminal {

// The red, green and blue of a CGA colour 0-15 (6 is brown, AA5500).
uint32_t cgaRgb(int colour) noexcept;
// The ANSI colour number of a CGA colour 0-7: red and blue bits swapped.
int cgaToAnsi(int colour) noexcept;

// The first row of display memory a terminal of TERMINALROWS rows shows: 0
// for 25 rows or more; on 24 rows 0 (rows 1-24), and 1 (rows 2-25) while the
// cursor shows on row 25, where a prompt or an input field of the last row
// is being typed in.
int firstShownRow(const Frame& frame, int terminalRows) noexcept;
// The part of FRAME that terminal shows, as the writer takes it: the cells
// from that row on, the cursor row counted from there.
Frame shownPart(const Frame& frame, int terminalRows) noexcept;

struct Emitter;
struct Sink;

class ScreenWriter {
 public:
  // With `brightBackgrounds` attribute bit 7 is a bright background rather
  // than blink (DOS_BLINK=bright); a terminal of eight colours then shows
  // the background without its intensity.
  explicit ScreenWriter(const TerminalCaps& caps, bool brightBackgrounds = console::brightBackgrounds());

  // Forgets what the terminal shows: the next frame clears it and draws
  // every cell (after a resize, a child program, or at start).
  void invalidate() noexcept;

  // The terminal's size. The image is the frame's size: 80x25, or a larger
  // text mode's (textmode.h). Erasing, inserting characters and moving lines
  // without a scroll region reach past the image, so they are used only when
  // the terminal is as wide as the image and no taller (80x25, the default,
  // 80x24, or a text mode of the terminal's size). A terminal of fewer rows
  // than the image shows that many of them: the frame's cells then begin at
  // the first row to show, and its cursor row counts from there.
  void setTerminalSize(int cols, int rows);

  // Appends to `out` what brings the terminal from the last frame to this
  // one. An unchanged frame appends nothing.
  void render(const Frame& frame, std::string& out);

  // The SGR sequence that selects the rendition of an attribute from a reset.
  std::string sgrFor(uint8_t attr, bool monochrome) const;

  // What the terminal shows: the cell state kept between frames.
  struct Shown {
    std::vector<uint8_t> cells;  // two bytes a cell of the image, row by row
    std::vector<uint8_t> known;  // a byte a cell; 0: the cell's look is unknown
    int col;    // the terminal's cursor; -1 unknown (on row `row` when that is known), kWrapPending after the last column
    int row;    // -1 unknown
    int attr;   // the attribute whose rendition is in force; -1 unknown
    int savedCol, savedRow, savedAttr;  // what sc saved; row -1: nothing
  };
  static constexpr int kWrapPending = -2;

  // A rendition as SGR parameters build it.
  struct Rendition {
    int fg = -1, bg = -1;  // CGA colours, -1 the terminal's own
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const Rendition&) const = default;
  };

 private:
  friend struct Emitter;
  struct Move;

  // Lazily expanded parameterised strings.
  const std::string& cup(int row, int col);
  const std::string& param(std::vector<std::string>& cache, const std::string& format, int n);
  const std::string& csr(int top, int bottom);

  void renderFrame(const Frame& frame, std::string& out);
  std::string sgrDelta(int from, uint8_t to, bool mono) const;
  std::string paramsOf(const Rendition& r) const;

  // Row moves: the candidates, applying one, and the cost of the cells after.
  std::vector<Move> moveCandidates(const Shown& s, const Frame& f) const;
  bool applyMove(Shown& s, const Move& m, const Frame& f, std::string& out);
  void emitCells(Shown& s, const Frame& f, bool rotate, Sink& out, size_t limit = SIZE_MAX);
  bool rowSettled(const Shown& s, const Frame& f, int row) const;
  // The cells written in row order from a state: the bytes, the state after,
  // and whether the emission ran to its end.
  struct Kept {
    Shown state;
    std::string bytes;
    bool valid = false;
  };
  size_t cellCost(const Shown& s, const Frame& f, size_t limit = SIZE_MAX, Kept* keep = nullptr);
  void plan(Shown& s, const Frame& f, std::string& out);
  bool planRowShifts(Shown& s, const Frame& f, std::string& out);  // true when it shifted a row
  void shiftRow(Emitter& e, int row, int col, int k);

  TerminalCaps caps_;
  ScreenStrings str_;
  std::string glyphs_[256];  // what each CP437 glyph is written as, by the charset
  bool exactFit_ = true;
  bool clipped_ = false;  // the terminal is narrower than the image: its columns past the edge are not written
  // The image's size: 80x25, or a larger text mode's (a new size starts
  // afresh: the next frame is drawn whole).
  void setImageSize(int cols, int rows);
  int cols_ = SCREENCOLS;
  int imageRows_ = SCREENROWS;
  int termCols_ = SCREENCOLS;
  int termRows_ = SCREENROWS;
  int rows_ = SCREENROWS;  // rows of the image drawn
  std::string csrFull_;
  std::vector<std::string> cupCache_;
  std::vector<std::string> csrCache_;
  std::vector<std::string> cufCache_, cubCache_, cudCache_, cuuCache_, hpaCache_;
  std::vector<std::string> ilCache_, dlCache_, indnCache_, rinCache_, ichCache_, dchCache_;
  Rendition rend_[2][256];
  // The full SGR of each rendition, made when it is first written: most
  // frames use a few attributes, and making all 512 took a tenth of the
  // start of a program.
  mutable std::string sgrFull_[2][256];
  const std::string& fullSgr(bool mono, uint8_t attr) const;
  Shown shown_;
  // The states and bytes that trials and plans work on, kept so that a frame
  // takes no new memory.
  Shown planA_, planB_, moveTrial_, bestTrial_, costTrial_, shiftTrial_, rotatedTrial_;
  Kept kept_, bestKept_, trialKept_;
  std::string fromCursor_;
  bool valid_ = false;
  bool shownMono_ = false;
  int cursorState_ = -1;  // last cursor shown: -1 unknown, 0 hidden, 1 underline, 2 block
};

}  // namespace console::terminal
