// Frames to terminal bytes. A frame goes out in three steps, each from the
// difference between what the terminal shows and the new frame: rows that
// moved are scrolled into place, rows whose tail shifted get characters
// inserted or deleted, then the cells that still differ are written. Each
// step is chosen by its cost in bytes, tried on a copy of the shown state.
#include "console/terminal_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "console/cp437.h"

namespace console::terminal {
namespace {

// The largest count a parameterised move, scroll or insertion takes.
constexpr int kMaxParam = std::max(MAXTEXTCOLS, MAXTEXTROWS);
// How many candidate row moves are tried per step, and how many steps a frame
// may take; a frame of an editor or a list needs one or two.
constexpr size_t kMaxCandidates = 12;
constexpr int kMaxMoves = 3;
// The widest character shift tried in a row, and the longest run of unchanged
// cells rewritten instead of moving over them.
constexpr int kMaxShift = 8;
constexpr int kMaxGap = 8;
// The least bytes a row move takes (a scroll region set, a move, a scroll
// and the region reset), and the bytes a run of changed cells costs beyond
// its glyphs (a move to it, a colour change): a move of rows whose changed
// cells are worth less is not tried.
constexpr int kMinMoveWorth = 12;
constexpr int kRunWorth = 4;
// The output, in bytes, up to which a frame is planned a second way (with
// the cursor saved first) and its trial row moves are costed in a second
// order of the cells too (starting at the cursor): each saves a few bytes of
// a move, which only a small frame notices, and would double a large
// frame's time. The cells that go out are always tried in both orders.
constexpr size_t kSmallFrame = 2 * SCREENCOLS;

constexpr uint32_t kCga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// MDA shows 00h, 08h, 80h and 88h as nothing at all.
bool monoBlank(uint8_t attr) { return (attr & 0x77) == 0; }

// What a CP437 glyph is written as. UTF-8; or the CP437 byte itself (the
// control codes and 7Fh as ASCII stand-ins, a terminal would act on them);
// or, for a 7-bit terminal, a line-drawing glyph in the alternate character
// set (switched back at once, so that nothing else is written in it) where
// the terminal has that glyph, else an ASCII stand-in.
std::string glyphFor(const TerminalCaps& caps, uint8_t c) {
  switch (caps.charset) {
    case Charset::Utf8: return std::string(cp437ToUtf8(c));
    case Charset::Cp437: return std::string(1, c < 0x20 || c == 0x7F ? asciiStandIn(c) : char(c));
    case Charset::Acs: break;
  }
  const char letter = acsLetter(c);
  if (letter && !caps.enterAcs.empty() && !caps.exitAcs.empty()) {
    for (size_t k = 0; k + 1 < caps.acsChars.size(); k += 2) {
      if (caps.acsChars[k] == letter) return caps.enterAcs + caps.acsChars[k + 1] + caps.exitAcs;
    }
  }
  return std::string(1, asciiStandIn(c));
}

std::string repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

void appendRgb(std::string& out, const char* lead, uint32_t rgb) {
  out += lead;
  out += std::to_string(rgb >> 16);
  out += ';';
  out += std::to_string((rgb >> 8) & 0xFF);
  out += ';';
  out += std::to_string(rgb & 0xFF);
}

bool uniformRow(const uint8_t* row, int cols) {
  for (int c = 1; c < cols; ++c) {
    if (row[c * 2] != row[0] || row[c * 2 + 1] != row[1]) return false;
  }
  return true;
}

}  // namespace

// Whether the terminal shows row r of the frame as it is: every cell known
// and the same bytes.
bool ScreenWriter::rowSettled(const Shown& s, const Frame& f, int r) const {
  const size_t first = size_t(r) * size_t(cols_);
  return std::memchr(s.known.data() + first, 0, size_t(cols_)) == nullptr &&
         std::memcmp(s.cells.data() + first * 2, f.cells + first * 2, size_t(cols_) * 2) == 0;
}

uint32_t cgaRgb(int colour) noexcept { return kCga[colour & 15]; }

int cgaToAnsi(int colour) noexcept {
  colour &= 7;
  return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// A scroll of the rows top..bottom by n: n > 0 moves the text up, n < 0 down.
struct ScreenWriter::Move {
  int top, bottom, n;
  int length;  // rows it puts in place
};

// ==== Writing cells ====

// A cursor move as the terminal strings it is made of, each written `times`
// times: found by the sizes alone, so that a trial costs it without making it.
struct Piece {
  const std::string* text = nullptr;
  int times = 0;
  size_t size() const { return text ? text->size() * size_t(times) : 0; }
};
struct Way {
  Piece part[3];
  size_t size() const { return part[0].size() + part[1].size() + part[2].size(); }
};

// Where a pass's bytes go: appended to a string, or only counted (a trial,
// whose bytes only their number decides about).
struct Sink {
  std::string* text = nullptr;
  size_t count = 0;
  size_t size() const { return count; }
  Sink& operator+=(std::string_view bytes) {
    count += bytes.size();
    if (text) text->append(bytes);
    return *this;
  }
  Sink& operator+=(const Way& way) {
    for (const Piece& p : way.part) {
      for (int k = 0; k < p.times; ++k) *this += *p.text;
    }
    return *this;
  }
};

// One pass of output over a shown state: cursor moves, renditions, glyphs,
// erasing and the cell operations, each updating the state as the terminal
// will have it.
struct Emitter {
  ScreenWriter& w;
  ScreenWriter::Shown& s;
  const Frame& f;
  Sink& out;
  // A trial's bound: a row stops being written once the bytes reach it.
  size_t stopAt = SIZE_MAX;

  bool mono() const { return f.monochrome; }
  const uint8_t* want(int i) const { return f.cells + i * 2; }
  // Whether a cell shows nothing but its background.
  bool blank(uint8_t ch, uint8_t attr) const {
    return ch == ' ' || ch == 0 || (mono() && monoBlank(attr));
  }
  // Whether the terminal's cell must change: it is unknown or looks
  // different. Blanks look alike when their backgrounds do (in monochrome:
  // their reverse and underline), whatever their foregrounds.
  bool needs(int i) const {
    if (w.clipped_ && i % w.cols_ >= w.termCols_) return false;  // past a narrower terminal's edge
    if (!s.known[i]) return true;
    const uint8_t hc = s.cells[i * 2], ha = s.cells[i * 2 + 1];
    const uint8_t wc = f.cells[i * 2], wa = f.cells[i * 2 + 1];
    if (hc == wc && ha == wa) return false;
    if (!blank(hc, ha) || !blank(wc, wa)) return true;
    if (!mono()) return ((ha ^ wa) & 0x70) != 0;
    const ScreenWriter::Rendition& a = w.rend_[1][ha];
    const ScreenWriter::Rendition& b = w.rend_[1][wa];
    return a.reverse != b.reverse || a.underline != b.underline;
  }
  // The first cell from i on, before end, that may need writing: cells
  // known and of the frame's bytes are passed over four at a time.
  int skipSettled(int i, int end) const {
    const uint8_t* known = s.known.data();
    const uint8_t* have = s.cells.data();
    const uint8_t* want = f.cells;
    constexpr uint32_t kAllKnown = 0x01010101u;
    while (i + 4 <= end) {
      uint32_t k;
      uint64_t a, b;
      std::memcpy(&k, known + i, 4);
      std::memcpy(&a, have + i * 2, 8);
      std::memcpy(&b, want + i * 2, 8);
      if (k != kAllKnown || a != b) break;
      i += 4;
    }
    return i;
  }

  std::string_view glyph(int i) const {
    const uint8_t attr = f.cells[i * 2 + 1];
    if (mono() && monoBlank(attr)) return " ";
    return w.glyphs_[f.cells[i * 2]];
  }

  // Whether an erase in the rendition in force shows blanks exactly like
  // spaces written in it: the background must come along (bce), and in
  // monochrome reverse and underline would not.
  bool eraseExact() const {
    if (s.attr < 0) return false;
    if (mono()) {
      const ScreenWriter::Rendition& r = w.rend_[1][s.attr];
      return !r.reverse && !r.underline;
    }
    return w.str_.bce;
  }

  // Whether an erase in the rendition in force leaves blanks that look like
  // blanks in `attr`: the same background (in monochrome: plain), whatever
  // the foreground, so that a tail is erased without a colour change.
  bool erasesAs(uint8_t attr) const {
    if (!eraseExact()) return false;
    const ScreenWriter::Rendition& a = w.rend_[mono()][s.attr];
    const ScreenWriter::Rendition& b = w.rend_[mono()][attr];
    return a.bg == b.bg && a.reverse == b.reverse && a.underline == b.underline;
  }

  // A cell that an erase, a scroll or an insertion has just blanked.
  void blanked(int i) {
    if (eraseExact()) {
      s.cells[i * 2] = ' ';
      s.cells[i * 2 + 1] = uint8_t(s.attr);
      s.known[i] = true;
    } else {
      s.known[i] = false;
    }
  }

  // The cheapest bytes from where the terminal's cursor is to (col, row):
  // the first of the shortest ways.
  Way moveWay(int col, int row) {
    Way best;
    best.part[0] = {&w.cup(row, col), 1};
    if (s.row < 0) return best;
    const ScreenStrings& t = w.str_;
    Piece vertical;
    const int dy = row - s.row;
    if (dy != 0) {
      const int n = dy > 0 ? dy : -dy;
      const std::string& one = dy > 0 ? t.cud1 : t.cuu1;
      const std::string& many = dy > 0 ? t.cud : t.cuu;
      const Piece a = one.empty() ? Piece{} : Piece{&one, n};
      const Piece b = many.empty() ? Piece{} : Piece{&w.param(dy > 0 ? w.cudCache_ : w.cuuCache_, many, n), 1};
      if (a.size() == 0 && b.size() == 0) return best;
      vertical = a.size() == 0 || (b.size() != 0 && b.size() < a.size()) ? b : a;
    }
    size_t bestSize = best.size();
    auto consider = [&](Piece first, Piece second = {}) {
      const Way way{{first, second, vertical}};
      const size_t size = way.size();
      if (size < bestSize) {
        best = way;
        bestSize = size;
      }
    };
    if (s.col >= 0) {
      const int dx = col - s.col;
      if (dx == 0) {
        consider({});
      } else {
        const int n = dx > 0 ? dx : -dx;
        const std::string& one = dx > 0 ? t.cuf1 : t.cub1;
        const std::string& many = dx > 0 ? t.cuf : t.cub;
        if (!one.empty() && n <= 4) consider({&one, n});
        if (!many.empty()) consider({&w.param(dx > 0 ? w.cufCache_ : w.cubCache_, many, n), 1});
      }
      if (!t.hpa.empty()) consider({&w.param(w.hpaCache_, t.hpa, col), 1});
    }
    // A carriage return serves from any column of a known row, even one not
    // known (after a line operation).
    if (!t.cr.empty()) {
      if (col == 0) {
        consider({&t.cr, 1});
      } else {
        if (!t.cuf1.empty() && col <= 4) consider({&t.cr, 1}, {&t.cuf1, col});
        if (!t.cuf.empty()) consider({&t.cr, 1}, {&w.param(w.cufCache_, t.cuf, col), 1});
      }
    }
    return best;
  }

  // Moves the cursor; a restore of the saved cursor serves when it is
  // there and shorter, bringing back the saved rendition too.
  void moveTo(int col, int row) {
    if (s.col == col && s.row == row) return;
    const Way move = moveWay(col, row);
    if (s.savedRow == row && s.savedCol == col && !w.str_.rc.empty() && w.str_.rc.size() < move.size()) {
      out += w.str_.rc;
      s.attr = s.savedAttr;
    } else {
      out += move;
    }
    s.col = col;
    s.row = row;
  }

  // Saves the cursor and the rendition in force (sc).
  void save() {
    out += w.str_.sc;
    s.savedCol = s.col;
    s.savedRow = s.row;
    s.savedAttr = s.attr;
  }

  void setAttr(uint8_t attr) {
    if (s.attr == attr || (s.attr >= 0 && w.rend_[mono()][s.attr] == w.rend_[mono()][attr])) return;
    out += w.sgrDelta(s.attr, attr, mono());
    s.attr = attr;
  }

  // Where the cursor is after a glyph in the last column: it stays (no
  // automatic margins) or waits to wrap. A terminal whose entry says it wraps
  // at once may still wait (many emulators do), so there the place is unknown.
  void advance() {
    if (s.col + 1 < w.termCols_) {
      ++s.col;
    } else if (!w.str_.autoMargin) {
      // stays in the last column
    } else if (w.str_.lateWrap) {
      s.col = ScreenWriter::kWrapPending;
    } else {
      s.col = s.row = -1;
    }
  }

  void put(int i) {
    moveTo(i % w.cols_, i / w.cols_);
    setAttr(f.cells[i * 2 + 1]);
    out += glyph(i);
    s.cells[i * 2] = f.cells[i * 2];
    s.cells[i * 2 + 1] = f.cells[i * 2 + 1];
    s.known[i] = true;
    advance();
  }

  // The terminal's bottom-right corner on a terminal that wraps at once: the
  // glyph would scroll the screen, so it is written one cell to the left and
  // pushed into place by an inserted character.
  void putCorner(int i) {
    const ScreenStrings& t = w.str_;
    if (t.ich1.empty() && t.ich.empty()) return;  // left as it is: no way to write it
    const int row = i / w.cols_;
    const int last = i % w.cols_;
    moveTo(last - 1, row);
    setAttr(f.cells[i * 2 + 1]);
    out += glyph(i);
    s.col = last;
    moveTo(last - 1, row);
    out += t.ich1.empty() ? w.param(w.ichCache_, t.ich, 1) : t.ich1;
    s.cells[i * 2] = f.cells[i * 2];
    s.cells[i * 2 + 1] = f.cells[i * 2 + 1];
    s.known[i] = true;
    s.known[i - 1] = false;
    put(i - 1);
  }

  bool isCorner(int col, int row) const {
    return w.str_.autoMargin && !w.str_.lateWrap && row == w.termRows_ - 1 && col == w.termCols_ - 1;
  }

  // The bytes of the colour change from `from` (-1 unknown) to `to`.
  size_t sgrCost(int from, uint8_t to) const {
    if (from == to || (from >= 0 && w.rend_[mono()][from] == w.rend_[mono()][to])) return 0;
    return w.sgrDelta(from, to, mono()).size();
  }

  // Bytes to rewrite the unchanged cells from the cursor up to `end`, and
  // the colour change to the cell at `end`.
  size_t rewriteCost(int row, int end) {
    size_t cost = 0;
    int attr = s.attr;
    for (int c = s.col; c < end; ++c) {
      const int i = row * w.cols_ + c;
      const uint8_t a = f.cells[i * 2 + 1];
      const size_t change = sgrCost(attr, a);
      if (change) {
        cost += change;
        attr = a;
      }
      cost += glyph(i).size();
    }
    return cost + sgrCost(attr, f.cells[(row * w.cols_ + end) * 2 + 1]);
  }

  // The first column from which the rest of the row is one blank that an
  // erase in that rendition shows exactly; w.cols_ when there is none.
  int blankTail(int row) const {
    const uint8_t* r = want(row * w.cols_);
    const uint8_t attr = r[(w.cols_ - 1) * 2 + 1];
    if (r[(w.cols_ - 1) * 2] != ' ') return w.cols_;
    if (mono()) {
      const ScreenWriter::Rendition& rd = w.rend_[1][attr];
      if (rd.reverse || rd.underline) return w.cols_;
    } else if (!w.str_.bce || !w.exactFit_) {
      return w.cols_;
    }
    int c = (w.cols_ - 1);
    while (c > 0 && r[(c - 1) * 2] == ' ' && r[(c - 1) * 2 + 1] == attr) --c;
    return c;
  }

  // Writes the cells of row r from c0 to c1 that need it; those before lo
  // and after hi are known not to.
  void row(int r, int c0, int c1, int lo = 0, int hi = INT_MAX) {
    const int tail = (c1 == (w.cols_ - 1) && !w.str_.el.empty()) ? blankTail(r) : w.cols_;
    for (int c = std::max(c0, lo), end = std::min(c1, hi); c <= end; ++c) {
      c = skipSettled(r * w.cols_ + c, r * w.cols_ + end + 1) - r * w.cols_;
      if (c > end) break;
      const int i = r * w.cols_ + c;
      if (!needs(i)) continue;
      if (c >= tail) {
        int changed = 0;
        for (int k = c; k < w.cols_; ++k) changed += needs(r * w.cols_ + k);
        if (int(w.str_.el.size()) < changed) {
          moveTo(c, r);
          if (!erasesAs(f.cells[i * 2 + 1])) setAttr(f.cells[i * 2 + 1]);
          out += w.str_.el;
          for (int k = c; k < w.cols_; ++k) blanked(r * w.cols_ + k);
          if (!needs(i)) return;
        }
      }
      if (s.row == r && s.col >= 0 && s.col < c && c - s.col <= kMaxGap &&
          rewriteCost(r, c) <= moveWay(c, r).size() + sgrCost(s.attr, f.cells[i * 2 + 1])) {
        while (s.col < c) put(r * w.cols_ + s.col);
      }
      if (isCorner(c, r)) {
        putCorner(i);
      } else {
        put(i);
      }
      if (out.size() >= stopAt) return;
    }
  }
};

// ==== The writer ====

ScreenWriter::ScreenWriter(const TerminalCaps& caps, bool brightBackgrounds) : caps_(caps), str_(caps.screen) {
  for (int c = 0; c < 256; ++c) glyphs_[c] = glyphFor(caps_, uint8_t(c));
  for (int m = 0; m < 2; ++m) {
    for (int a = 0; a < 256; ++a) {
      Rendition& r = rend_[m][a];
      const bool blink = (a & 0x80) && !brightBackgrounds;
      if (m) {
        // MDA: 70h is reverse video, foreground 1 is underlined, bit 3 is
        // intensity; everything else is normal text on the terminal's own
        // colours.
        if (!monoBlank(uint8_t(a))) {
          if ((a & 0x77) == 0x70) {
            r.reverse = true;
          } else {
            r.bold = a & 0x08;
            r.underline = (a & 0x07) == 0x01;
          }
          r.blink = blink;
        }
      } else {
        r.fg = a & 0x0F;
        r.bg = (a >> 4) & (brightBackgrounds ? 0x0F : 0x07);
        r.blink = blink;
        if (caps_.depth == ColourDepth::Eight) r.bold = r.fg >= 8;
      }
    }
  }
  setImageSize(SCREENCOLS, SCREENROWS);
}

int firstShownRow(const Frame& frame, int terminalRows) noexcept {
  if (terminalRows >= frame.rows) return 0;
  const bool lastRowActive = frame.cursorVisible && frame.cursorRow == frame.rows - 1;
  return lastRowActive ? frame.rows - std::max(terminalRows, 1) : 0;
}

Frame shownPart(const Frame& frame, int terminalRows) noexcept {
  const int top = firstShownRow(frame, terminalRows);
  Frame part = frame;
  part.cells = frame.cells + top * frame.cols * 2;
  part.rows = frame.rows - top;
  part.cursorRow = frame.cursorRow - top;
  return part;
}

void ScreenWriter::invalidate() noexcept {
  valid_ = false;
  cursorState_ = -1;
}

void ScreenWriter::setTerminalSize(int cols, int rows) {
  termCols_ = cols;
  termRows_ = rows;
  rows_ = std::min(rows, imageRows_);
  // A terminal as wide as the image and no taller holds the image and
  // nothing else, so erasing and inserting reach nothing beyond it.
  exactFit_ = cols == cols_ && rows == rows_;
  clipped_ = cols < cols_;
  csrFull_ = expandCap(str_.csr, 0, rows - 1);
}

void ScreenWriter::setImageSize(int cols, int rows) {
  cols_ = cols;
  imageRows_ = rows;
  const size_t cells = size_t(cols) * size_t(rows);
  shown_.cells.assign(cells * 2, 0);
  shown_.known.assign(cells, 0);
  cupCache_.clear();
  csrCache_.clear();
  valid_ = false;
  setTerminalSize(termCols_, termRows_);
}

const std::string& ScreenWriter::param(std::vector<std::string>& cache, const std::string& format, int n) {
  if (cache.empty()) cache.resize(kMaxParam + 1);
  if (n < 0 || n > kMaxParam) {
    static std::string none;
    return none;
  }
  if (cache[size_t(n)].empty()) cache[size_t(n)] = expandCap(format, n);
  return cache[size_t(n)];
}

const std::string& ScreenWriter::cup(int row, int col) {
  if (cupCache_.empty()) cupCache_.resize(size_t(cols_) * size_t(imageRows_));
  std::string& s = cupCache_[size_t(row * cols_ + col)];
  if (s.empty()) s = row == 0 && col == 0 && !str_.home.empty() ? str_.home : expandCap(str_.cup, row, col);
  return s;
}

const std::string& ScreenWriter::csr(int top, int bottom) {
  if (csrCache_.empty()) csrCache_.resize(size_t(imageRows_) * size_t(imageRows_));
  std::string& s = csrCache_[size_t(top * imageRows_ + bottom)];
  if (s.empty()) s = expandCap(str_.csr, top, bottom);
  return s;
}

std::string ScreenWriter::paramsOf(const Rendition& r) const {
  std::string s = "0";
  if (r.bold) s += ";1";
  if (r.underline) s += ";4";
  if (r.reverse) s += ";7";
  if (r.fg >= 0) {
    switch (caps_.depth) {
      case ColourDepth::Direct: appendRgb(s, ";38;2;", cgaRgb(r.fg)); break;
      case ColourDepth::Sixteen: s += ';' + std::to_string((r.fg < 8 ? 30 : 90) + cgaToAnsi(r.fg)); break;
      case ColourDepth::Eight: s += ';' + std::to_string(30 + cgaToAnsi(r.fg)); break;
    }
  }
  if (r.bg >= 0) {
    if (caps_.depth == ColourDepth::Direct) {
      appendRgb(s, ";48;2;", cgaRgb(r.bg));
    } else {
      s += ';' + std::to_string((r.bg >= 8 && caps_.depth == ColourDepth::Sixteen ? 100 : 40) + cgaToAnsi(r.bg));
    }
  }
  if (r.blink) s += ";5";
  return s;
}

const std::string& ScreenWriter::fullSgr(bool mono, uint8_t attr) const {
  std::string& full = sgrFull_[mono][attr];
  if (full.empty()) full = "\x1b[" + paramsOf(rend_[mono][attr]) + "m";
  return full;
}

std::string ScreenWriter::sgrFor(uint8_t attr, bool monochrome) const { return fullSgr(monochrome, attr); }

// The SGR from the rendition of `from` (-1 unknown) to that of `to`: only
// what differs, or a reset and all of it when that is shorter or the
// terminal cannot turn single attributes off.
std::string ScreenWriter::sgrDelta(int from, uint8_t to, bool mono) const {
  const std::string& full = fullSgr(mono, to);
  if (from < 0) return full;
  const Rendition& a = rend_[mono][from];
  const Rendition& b = rend_[mono][to];
  if (a == b) return {};
  const bool off = (a.bold && !b.bold) || (a.underline && !b.underline) || (a.blink && !b.blink) ||
                   (a.reverse && !b.reverse);
  if (off && !str_.sgrOff) return full;
  std::string p;
  auto add = [&p](const std::string& part) {
    if (!p.empty()) p += ';';
    p += part;
  };
  if (a.bold && !b.bold) add("22");
  if (a.underline && !b.underline) add("24");
  if (a.blink && !b.blink) add("25");
  if (a.reverse && !b.reverse) add("27");
  if (!a.bold && b.bold) add("1");
  if (!a.underline && b.underline) add("4");
  if (!a.blink && b.blink) add("5");
  if (!a.reverse && b.reverse) add("7");
  // Colours: the parameters of the full form, one colour at a time.
  Rendition colourOnly;
  if (a.fg != b.fg) {
    colourOnly.fg = b.fg;
    add(paramsOf(colourOnly).substr(2));
    colourOnly.fg = -1;
  }
  if (a.bg != b.bg) {
    colourOnly.bg = b.bg;
    add(paramsOf(colourOnly).substr(2));
  }
  std::string delta = "\x1b[" + p + "m";
  return delta.size() < full.size() ? delta : full;
}

// ==== Moving rows ====

// About the bytes writing a row's changed cells where they are would take:
// a byte a cell, and a cursor move or a colour change for each run.
namespace {
int rowWorth(const ScreenWriter::Shown& s, const Frame& f, int row, int cols) {
  int worth = 0;
  bool inRun = false;
  for (int i = row * cols; i < (row + 1) * cols; ++i) {
    const bool differs = !s.known[size_t(i)] || std::memcmp(s.cells.data() + i * 2, f.cells + i * 2, 2) != 0;
    if (differs) worth += inRun ? 1 : 1 + kRunWorth;
    inRun = differs;
  }
  return worth;
}
}  // namespace

// Blocks of rows of the new frame that the terminal shows elsewhere, longest
// first; only those that may save more than the least a scroll costs. The
// shifts come from rows that are not one repeated cell (blank rows match at
// every shift); a block then runs over every row that matches at its shift,
// blank ones included, so that a text with empty lines moves as one.
std::vector<ScreenWriter::Move> ScreenWriter::moveCandidates(const Shown& s, const Frame& f) const {
  bool oldKnown[MAXTEXTROWS], uniform[MAXTEXTROWS];
  for (int r = 0; r < rows_; ++r) {
    oldKnown[r] = std::all_of(s.known.data() + r * cols_, s.known.data() + (r + 1) * cols_, [](bool k) { return k; });
    uniform[r] = uniformRow(f.cells + r * cols_ * 2, cols_);
  }
  // Rows differ mostly in their first cells, so comparing them whole is as
  // quick as comparing hashes of them.
  auto same = [&](int newRow, int oldRow) {
    return oldRow >= 0 && oldRow < rows_ && oldKnown[oldRow] &&
           std::memcmp(f.cells + newRow * cols_ * 2, s.cells.data() + oldRow * cols_ * 2, cols_ * 2) == 0;
  };
  std::vector<int> shifts;  // new row - old row
  for (int i = 0; i < rows_; ++i) {
    if (uniform[i] || same(i, i)) continue;
    for (int j = 0; j < rows_; ++j) {
      if (j != i && same(i, j) && std::find(shifts.begin(), shifts.end(), i - j) == shifts.end()) {
        shifts.push_back(i - j);
      }
    }
  }
  std::vector<Move> moves;
  for (const int d : shifts) {
    for (int i = 0; i < rows_;) {
      if (!same(i, i - d)) {
        ++i;
        continue;
      }
      int e = i;
      bool useful = false;
      int worth = 0;
      while (e < rows_ && same(e, e - d)) {
        if (!uniform[e] && !same(e, e)) {
          useful = true;
          worth += rowWorth(s, f, e, cols_);
        }
        ++e;
      }
      if (useful && worth >= kMinMoveWorth) {
        const int i0 = i, i1 = e - 1;
        moves.push_back(d < 0 ? Move{i0, i1 - d, -d, e - i} : Move{i0 - d, i1, -d, e - i});
      }
      i = e;
    }
  }
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.length > b.length; });
  if (moves.size() > kMaxCandidates) moves.resize(kMaxCandidates);
  return moves;
}

// Scrolls the rows of the move on the terminal and in `s`: with a scroll
// region where the terminal has one, else by deleting and inserting lines
// (which reach the terminal's bottom, so only on a terminal of 25 rows), by
// whichever is shorter. False when the terminal can do neither.
bool ScreenWriter::applyMove(Shown& s, const Move& m, const Frame& f, std::string& out) {
  Sink none;
  Emitter e{*this, s, f, none};
  // On a larger terminal the blanked rows reach past the image; they take
  // the terminal's own colours there.
  if (!f.monochrome && !exactFit_ && s.attr >= 0) {
    out += "\x1b[0m";
    s.attr = -1;
  }
  const int n = m.n > 0 ? m.n : -m.n;
  const bool up = m.n > 0;
  std::string viaRegion, viaLines;
  const std::string& one = up ? str_.ind : str_.ri;
  const std::string& many = up ? str_.indn : str_.rin;
  if (!str_.csr.empty() && !csrFull_.empty() && (!one.empty() || !many.empty())) {
    viaRegion = csr(m.top, m.bottom) + cup(up ? m.bottom : m.top, 0);
    if (n > 1 && !many.empty()) {
      viaRegion += param(up ? indnCache_ : rinCache_, many, n);
    } else if (!one.empty()) {
      viaRegion += repeated(one, n);
    } else {
      viaRegion += param(up ? indnCache_ : rinCache_, many, n);
    }
    viaRegion += csrFull_;
  }
  const bool haveIl = !str_.il1.empty() || !str_.il.empty();
  const bool haveDl = !str_.dl1.empty() || !str_.dl.empty();
  const int lastRow = rows_ - 1;
  bool linesColumnKnown = true;
  if (haveIl && haveDl && termRows_ == rows_) {
    auto il = [&] { return n == 1 && !str_.il1.empty() ? str_.il1 : str_.il.empty() ? repeated(str_.il1, n) : param(ilCache_, str_.il, n); };
    auto dl = [&] { return n == 1 && !str_.dl1.empty() ? str_.dl1 : str_.dl.empty() ? repeated(str_.dl1, n) : param(dlCache_, str_.dl, n); };
    // A line operation takes the cursor's row whatever its column, so the
    // cursor goes there by a move up or down where that is shorter than to
    // the row's start; the column is then unknown (some terminals put it at
    // the start of the row, others leave it).
    int atRow = s.row;
    auto toRow = [&](int row) {
      std::string best = cup(row, 0);
      bool relative = false;
      if (atRow >= 0) {
        const int dy = row - atRow;
        const int rows = dy > 0 ? dy : -dy;
        const std::string& one = dy > 0 ? str_.cud1 : str_.cuu1;
        const std::string& many = dy > 0 ? str_.cud : str_.cuu;
        auto consider = [&](const std::string& way) {
          if (way.size() < best.size()) {
            best = way;
            relative = true;
          }
        };
        if (dy == 0) consider("");
        if (dy != 0 && !one.empty()) consider(repeated(one, rows));
        if (dy != 0 && !many.empty()) consider(param(dy > 0 ? cudCache_ : cuuCache_, many, rows));
      }
      atRow = row;
      linesColumnKnown = !relative;
      return best;
    };
    if (up) {
      viaLines = toRow(m.top) + dl();
      if (m.bottom < lastRow) viaLines += toRow(m.bottom - n + 1) + il();
    } else {
      if (m.bottom < lastRow) viaLines = toRow(m.bottom - n + 1) + dl();
      viaLines += toRow(m.top) + il();
    }
  }
  if (viaRegion.empty() && viaLines.empty()) return false;
  // A scroll region leaves the cursor where each terminal pleases; after the
  // line operations it is on the last row they were given, at its start
  // when a cup took it there.
  if (viaRegion.empty() || (!viaLines.empty() && viaLines.size() < viaRegion.size())) {
    out += viaLines;
    s.col = linesColumnKnown ? 0 : -1;
    s.row = up ? (m.bottom < lastRow ? m.bottom - n + 1 : m.top) : m.top;
  } else {
    out += viaRegion;
    s.col = s.row = -1;
  }
  const int span = (m.bottom - m.top + 1) * cols_;
  const int shift = n * cols_;
  uint8_t* cells = s.cells.data() + m.top * cols_ * 2;
  uint8_t* known = s.known.data() + m.top * cols_;
  if (up) {
    std::memmove(cells, cells + shift * 2, size_t(span - shift) * 2);
    std::memmove(known, known + shift, size_t(span - shift));
    for (int r = m.bottom - n + 1; r <= m.bottom; ++r)
      for (int c = 0; c < cols_; ++c) e.blanked(r * cols_ + c);
  } else {
    std::memmove(cells + shift * 2, cells, size_t(span - shift) * 2);
    std::memmove(known + shift, known, size_t(span - shift));
    for (int r = m.top; r < m.top + n; ++r)
      for (int c = 0; c < cols_; ++c) e.blanked(r * cols_ + c);
  }
  return true;
}

// ==== Shifting characters in a row ====

// Rows whose changed part is the rest of the row moved right or left by a few
// cells (a character typed or deleted mid-line) get an insertion or deletion
// when that and the cells still to write cost less than writing the row.
bool ScreenWriter::planRowShifts(Shown& s, const Frame& f, std::string& out) {
  const bool canInsert = !str_.ich.empty() || !str_.ich1.empty();
  const bool canDelete = !str_.dch.empty() || !str_.dch1.empty();
  if (!exactFit_ || (!canInsert && !canDelete)) return false;
  bool shifted = false;
  Sink none;
  for (int r = 0; r < rows_; ++r) {
    if (rowSettled(s, f, r)) continue;
    Emitter probe{*this, s, f, none};
    int first = -1, changed = 0;
    for (int c = 0; c < cols_; ++c) {
      c = probe.skipSettled(r * cols_ + c, (r + 1) * cols_) - r * cols_;
      if (c >= cols_) break;
      if (probe.needs(r * cols_ + c)) {
        if (first < 0) first = c;
        ++changed;
      }
    }
    if (changed < 3) continue;
    const uint8_t* want = f.cells + r * cols_ * 2;
    const uint8_t* have = s.cells.data() + r * cols_ * 2;
    const uint8_t* known = s.known.data() + r * cols_;
    auto cellEq = [&](int newCol, int oldCol) {
      return known[oldCol] && want[newCol * 2] == have[oldCol * 2] && want[newCol * 2 + 1] == have[oldCol * 2 + 1];
    };
    // The shifts that put at least half the changed cells in place.
    int shifts[2 * kMaxShift], count = 0;
    for (int k = 1; k <= kMaxShift && first + k <= cols_ - 1; ++k) {
      for (int sign : {1, -1}) {
        if (sign > 0 ? (!canInsert || !cellEq(first + k, first)) : (!canDelete || !cellEq(first, first + k))) continue;
        // Counted until the half is reached, or out of reach.
        int placed = 0;
        for (int c = first; c + k < cols_ && 2 * placed < changed && 2 * (placed + cols_ - k - c) >= changed; ++c) {
          placed += sign > 0 ? cellEq(c + k, c) : cellEq(c, c + k);
        }
        if (2 * placed >= changed) shifts[count++] = sign * k;
      }
    }
    if (count == 0) continue;
    // A trial writes row r alone, so it takes that row of the state and the
    // cursor, not all of it.
    Shown& trial = shiftTrial_;
    auto take = [&] {
      if (trial.cells.size() != s.cells.size()) {
        trial = s;
        return;
      }
      const size_t at = size_t(r) * size_t(cols_);
      std::memcpy(trial.cells.data() + at * 2, s.cells.data() + at * 2, size_t(cols_) * 2);
      std::memcpy(trial.known.data() + at, s.known.data() + at, size_t(cols_));
      trial.col = s.col;
      trial.row = s.row;
      trial.attr = s.attr;
      trial.savedCol = s.savedCol;
      trial.savedRow = s.savedRow;
      trial.savedAttr = s.savedAttr;
    };
    take();
    Sink plain;
    Emitter{*this, trial, f, plain}.row(r, 0, cols_ - 1);
    size_t bestCost = plain.size();
    int bestShift = 0;
    for (int t = 0; t < count; ++t) {
      take();
      Sink o;
      Emitter e{*this, trial, f, o, bestCost};
      e.moveTo(first, r);
      shiftRow(e, r, first, shifts[t]);
      e.row(r, 0, cols_ - 1);
      if (o.size() < bestCost) {
        bestCost = o.size();
        bestShift = shifts[t];
      }
    }
    if (bestShift != 0) {
      Sink sink{&out};
      Emitter e{*this, s, f, sink};
      e.moveTo(first, r);
      shiftRow(e, r, first, bestShift);
      shifted = true;
    }
  }
  return shifted;
}

// Inserts (k > 0) or deletes (k < 0) |k| characters at `col` of row `r`; the
// cursor is there and stays.
void ScreenWriter::shiftRow(Emitter& e, int r, int col, int k) {
  const int n = k > 0 ? k : -k;
  const std::string& one = k > 0 ? str_.ich1 : str_.dch1;
  const std::string& many = k > 0 ? str_.ich : str_.dch;
  if (!many.empty() && (n > 1 || one.empty())) {
    e.out += param(k > 0 ? ichCache_ : dchCache_, many, n);
  } else {
    e.out += repeated(one, n);
  }
  uint8_t* cells = e.s.cells.data() + r * cols_ * 2;
  uint8_t* known = e.s.known.data() + r * cols_;
  if (k > 0) {
    std::memmove(cells + (col + n) * 2, cells + col * 2, size_t(cols_ - col - n) * 2);
    std::memmove(known + col + n, known + col, size_t(cols_ - col - n));
    for (int c = col; c < col + n; ++c) e.blanked(r * cols_ + c);
  } else {
    std::memmove(cells + col * 2, cells + (col + n) * 2, size_t(cols_ - col - n) * 2);
    std::memmove(known + col, known + col + n, size_t(cols_ - col - n));
    for (int c = cols_ - n; c < cols_; ++c) e.blanked(r * cols_ + c);
  }
}

// ==== Cells and the cursor ====

// Writes every cell that differs, then puts the cursor in place. In row
// order, or (rotate) starting where the terminal's cursor is and wrapping
// round, saving the cursor when the output passes the place it must end at,
// so that a typed character and its status line cost one restore instead of
// a move back. A trial stops once its output has passed `limit` bytes,
// leaving `s` part way.
void ScreenWriter::emitCells(Shown& s, const Frame& f, bool rotate, Sink& out, size_t limit) {
  Emitter e{*this, s, f, out};
  struct Segment {
    int row, c0, c1;
  };
  Segment segs[MAXTEXTROWS + 1];
  int count = 0;
  // (From the start of the cursor's row when only the row is known.)
  if (rotate && s.row >= 0 && s.col >= -1 && s.col < cols_) {
    const int sr = s.row, sc = std::max(s.col, 0);
    segs[count++] = {sr, sc, (cols_ - 1)};
    for (int r = sr + 1; r < rows_; ++r) segs[count++] = {r, 0, (cols_ - 1)};
    for (int r = 0; r < sr; ++r) segs[count++] = {r, 0, (cols_ - 1)};
    if (sc > 0) segs[count++] = {sr, 0, sc - 1};
  } else {
    for (int r = 0; r < rows_; ++r) segs[count++] = {r, 0, (cols_ - 1)};
  }
  // The rows with cells to write, and in each the first and the last of
  // them. Cells that look as they should take the frame's bytes, so that
  // rows compare whole in the next frame.
  bool dirty[MAXTEXTROWS];
  int lo[MAXTEXTROWS], hi[MAXTEXTROWS];
  for (int r = 0; r < rows_; ++r) {
    dirty[r] = false;
    if (rowSettled(s, f, r)) continue;
    const int first = r * cols_;
    for (int c = 0; c < cols_; ++c) {
      c = e.skipSettled(first + c, first + cols_) - first;
      if (c >= cols_) break;
      const int i = first + c;
      if (e.needs(i)) {
        if (!dirty[r]) lo[r] = c;
        hi[r] = c;
        dirty[r] = true;
      } else {
        s.cells[i * 2] = f.cells[i * 2];
        s.cells[i * 2 + 1] = f.cells[i * 2 + 1];
      }
    }
  }
  const bool cursorShown = f.cursorVisible;
  const bool canSave = cursorShown && !str_.sc.empty() && !str_.rc.empty();
  auto pending = [&](int from) {
    for (int k = from; k < count; ++k) {
      const int r = segs[k].row;
      if (!dirty[r]) continue;
      for (int c = std::max(segs[k].c0, lo[r]); c <= std::min(segs[k].c1, hi[r]); ++c) {
        if (e.needs(r * cols_ + c)) return true;
      }
    }
    return false;
  };
  auto saveIfThere = [&](int next) {
    if (canSave && s.col == f.cursorCol && s.row == f.cursorRow &&
        (s.savedCol != s.col || s.savedRow != s.row || s.savedAttr != s.attr) && pending(next)) {
      e.save();
    }
  };
  saveIfThere(0);
  for (int k = 0; k < count; ++k) {
    const int r = segs[k].row;
    if (dirty[r]) e.row(r, segs[k].c0, segs[k].c1, lo[r], hi[r]);
    if (out.size() > limit) return;
    saveIfThere(k + 1);
  }
  if (!cursorShown) return;
  e.moveTo(f.cursorCol, f.cursorRow);
}

// The bytes the cells and the cursor would take from `s`: the shorter order;
// SIZE_MAX when both take more than `limit`.
size_t ScreenWriter::cellCost(const Shown& s, const Frame& f, size_t limit, Kept* keep) {
  size_t best = SIZE_MAX;
  for (bool rotate : {false, true}) {
    if (rotate && best != SIZE_MAX && best > kSmallFrame) break;
    const bool keeping = keep && !rotate;
    Shown& trial = keeping ? keep->state : costTrial_;
    trial = s;
    Sink o;
    if (keeping) {
      keep->bytes.clear();
      o.text = &keep->bytes;
    }
    emitCells(trial, f, rotate, o, std::min(limit, best));
    if (keeping) keep->valid = o.size() <= limit;
    if (o.size() <= limit) best = std::min(best, o.size());
  }
  return best;
}

// The whole way from `s` to the frame: row moves while they pay, character
// shifts, then the cells in the shorter order.
void ScreenWriter::plan(Shown& s, const Frame& f, std::string& out) {
  // The cells as the chosen move's trial wrote them in row order, which
  // serve as they are unless a later step changes the state.
  kept_.valid = false;
  for (int step = 0; step < kMaxMoves; ++step) {
    const std::vector<Move> moves = moveCandidates(s, f);
    if (moves.empty()) break;
    // The moves first: the best of them bounds each trial that follows, and
    // the frame without a move, which is often the longest to write.
    size_t bestCost = SIZE_MAX;
    std::string bestBytes;
    for (const Move& m : moves) {
      Shown& trial = moveTrial_;
      trial = s;
      std::string bytes;
      if (!applyMove(trial, m, f, bytes) || bytes.size() >= bestCost) continue;
      const size_t cells = cellCost(trial, f, bestCost - bytes.size() - 1, &trialKept_);
      if (cells == SIZE_MAX) continue;
      bestCost = bytes.size() + cells;
      std::swap(bestTrial_, trial);
      std::swap(bestKept_, trialKept_);
      bestBytes = std::move(bytes);
    }
    // A move must cost less than writing the cells where they are.
    if (bestCost == SIZE_MAX || cellCost(s, f, bestCost) <= bestCost) break;
    std::swap(s, bestTrial_);
    std::swap(kept_, bestKept_);
    out += bestBytes;
  }
  if (planRowShifts(s, f, out)) kept_.valid = false;
  Shown& rotated = rotatedTrial_;
  rotated = s;
  std::string& a = kept_.bytes;
  std::string& b = fromCursor_;
  b.clear();
  if (!kept_.valid) {
    a.clear();
    kept_.state = s;
    Sink viaA{&a};
    emitCells(kept_.state, f, false, viaA);
  }
  Sink viaB{&b};
  emitCells(rotated, f, true, viaB, a.empty() ? 0 : a.size() - 1);
  if (!b.empty() && b.size() < a.size()) {
    std::swap(s, rotated);
    out += b;
  } else {
    std::swap(s, kept_.state);
    out += a;
  }
}

void ScreenWriter::render(const Frame& frame, std::string& out) {
  const size_t begin = out.size();
  // A cursor past the terminal's edge (a text mode larger than the terminal,
  // for the frame before the program takes a new size) stands at the edge,
  // where the terminal would put it.
  Frame f = frame;
  f.cursorCol = std::min(f.cursorCol, termCols_ - 1);
  f.cursorRow = std::min(f.cursorRow, std::min(termRows_, f.rows) - 1);
  renderFrame(f, out);
  // Line-drawing glyphs side by side share one switch to the alternate
  // character set and back.
  if (caps_.charset != Charset::Acs || caps_.exitAcs.empty()) return;
  const std::string join = caps_.exitAcs + caps_.enterAcs;
  for (size_t at = out.find(join, begin); at != std::string::npos; at = out.find(join, at)) out.erase(at, join.size());
}

void ScreenWriter::renderFrame(const Frame& frame, std::string& out) {
  if (frame.cols != cols_ || frame.rows != imageRows_) setImageSize(frame.cols, frame.rows);
  const bool whole = !valid_ || frame.monochrome != shownMono_;
  const int cells = rows_ * cols_;
  if (whole) {
    // Clear in the terminal's own colours, so that anything beyond the
    // 80x25 image is blank, then draw every cell. In monochrome the cleared
    // cells already look like blanks in 07h.
    out += "\x1b[0m\x1b[H\x1b[2J";
    for (int i = 0; i < cells; ++i) {
      shown_.cells[i * 2] = ' ';
      shown_.cells[i * 2 + 1] = 0x07;
      shown_.known[i] = frame.monochrome;
    }
    shown_.col = shown_.row = 0;
    shown_.attr = frame.monochrome ? 0x07 : -1;
    shown_.savedCol = shown_.savedRow = -1;
    valid_ = true;
    shownMono_ = frame.monochrome;
  }
  const bool same = !whole && std::memcmp(frame.cells, shown_.cells.data(), size_t(cells) * 2) == 0 &&
                    std::all_of(shown_.known.begin(), shown_.known.begin() + cells, [](bool k) { return k; });
  if (!same) {
    Shown& a = planA_;
    a = shown_;
    std::string viaA;
    plan(a, frame, viaA);
    // When the cursor already stands where it must end, saving it first lets
    // one restore bring back both it and the rendition. That saves a few
    // bytes of a move, which only a small frame notices; planning a large
    // one twice would double its time. A cursor saved there already, in the
    // rendition in force, would only be saved again.
    const bool savedHere = shown_.savedCol == shown_.col && shown_.savedRow == shown_.row &&
                           shown_.savedAttr == shown_.attr;
    if (viaA.size() <= kSmallFrame && frame.cursorVisible && !str_.sc.empty() && !str_.rc.empty() &&
        shown_.col == frame.cursorCol && shown_.row == frame.cursorRow && !savedHere) {
      Shown& b = planB_;
      b = shown_;
      std::string viaB;
      Sink save{&viaB};
      Emitter{*this, b, frame, save}.save();
      plan(b, frame, viaB);
      if (viaB.size() < viaA.size()) {
        std::swap(a, b);
        viaA = std::move(viaB);
      }
    }
    std::swap(shown_, a);
    out += viaA;
  } else if (frame.cursorVisible) {
    Sink sink{&out};
    Emitter e{*this, shown_, frame, sink};
    e.moveTo(frame.cursorCol, frame.cursorRow);
  }
  const int state = !frame.cursorVisible ? 0 : frame.cursorBlock ? 2 : 1;
  if (state != cursorState_) {
    if (state == 0) {
      out += caps_.cursor.hide;
    } else {
      if (cursorState_ <= 0) out += caps_.cursor.show;
      out += state == 2 ? caps_.cursor.block : caps_.cursor.underline;
    }
    cursorState_ = state;
  }
}

}  // namespace console::terminal
