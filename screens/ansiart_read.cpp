// Reading ANSI art into screen records: the format found, the art drawn on a
// canvas as tall as it is (its left 80 columns), then paged into 25-row
// screens.
#include <algorithm>
#include <cctype>
#include <string>

#include "console/crt.h"
#include "screens/ansiart.h"

namespace {

// ==== The canvas ====

constexpr uint8_t BLANKCHAR = ' ', BLANKATTR = 0x07;
constexpr int CELLBYTES = 2, ROWBYTES = SCREENCOLS * CELLBYTES;
// The width of a .BIN file that no SAUCE describes, and of a SAUCE that
// gives none.
constexpr int BINDEFAULTWIDTH = 160;
// A cursor row or column never goes past this, however far the moves say.
constexpr int POSITIONLIMIT = 1 << 24;

struct Canvas {
  int width = SCREENCOLS;  // the art's own width; only the left 80 columns are kept
  int maxRows = 0;         // the rows that fit into the screens kept
  std::string cells;       // rows of 80 cells of character and attribute
  int rows = 0;            // the rows drawn on
  int widest = 0;          // the widest column drawn on, plus one
  int tallest = 0;         // the lowest row drawn on, plus one, kept or not

  void put(int row, int col, uint8_t ch, uint8_t attr) {
    widest = std::max(widest, col + 1);
    tallest = std::max(tallest, row + 1);
    if (col >= SCREENCOLS || row >= maxRows) return;
    if (row >= rows) {
      rows = row + 1;
      while (cells.size() < size_t(rows) * ROWBYTES) cells += char(BLANKCHAR), cells += char(BLANKATTR);
    }
    cells[size_t(row) * ROWBYTES + size_t(col) * CELLBYTES] = char(ch);
    cells[size_t(row) * ROWBYTES + size_t(col) * CELLBYTES + 1] = char(attr);
  }
  void clear() {
    cells.clear();
    rows = 0;
  }
};

void pageInto(const Canvas& c, ARTIMPORT& art) {
  for (int top = 0; top < c.rows; top += SCREENROWS) {
    SCREENREC rec;
    for (int i = 0; i < SCREENCOLS * SCREENROWS; ++i) {
      rec[size_t(i) * CELLBYTES] = BLANKCHAR;
      rec[size_t(i) * CELLBYTES + 1] = BLANKATTR;
    }
    const int rows = std::min(SCREENROWS, c.rows - top);
    std::copy_n(c.cells.begin() + ptrdiff_t(top) * ROWBYTES, size_t(rows) * ROWBYTES, rec.begin());
    art.SCREENS.push_back(rec);
  }
  if (c.widest > SCREENCOLS)
    art.DROPPED.push_back("columns 81 to " + std::to_string(c.widest) + " (a screen is 80 wide)");
  if (c.tallest > c.maxRows)
    art.DROPPED.push_back("rows " + std::to_string(c.maxRows + 1) + " to " + std::to_string(c.tallest) +
                          " (no room for more screens)");
}

// ==== Colours ====

// CGA numbers blue 1, red 4; ANSI numbers red 1, blue 4.
uint8_t ansiToCga(int ansi) { return uint8_t((ansi & 2) | ((ansi & 1) << 2) | ((ansi & 4) >> 2)); }

constexpr uint32_t CGARGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The CGA colour 0-15 nearest to a 24-bit colour; `exact` cleared when it
// is not one of them.
uint8_t nearestCga(uint32_t rgb, bool& exact) {
  int best = 0;
  long bestDistance = -1;
  for (int c = 0; c < 16; ++c) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long diff = long((rgb >> shift) & 0xFF) - long((CGARGB[c] >> shift) & 0xFF);
      d += diff * diff;
    }
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = c;
  }
  if (bestDistance != 0) exact = false;
  return uint8_t(best);
}

// The colour of the terminals' 256-colour palette: the 16, the 6x6x6 cube,
// the 24 greys.
uint8_t nearestOf256(int n, bool& exact) {
  if (n < 8) return ansiToCga(n);
  if (n < 16) return uint8_t(8 + ansiToCga(n - 8));
  if (n < 232) {
    constexpr int LEVEL[6] = {0, 95, 135, 175, 215, 255};
    const int k = n - 16;
    return nearestCga(uint32_t(LEVEL[k / 36] << 16 | LEVEL[k / 6 % 6] << 8 | LEVEL[k % 6]), exact);
  }
  const uint32_t grey = uint32_t(8 + 10 * (n - 232));
  return nearestCga(grey << 16 | grey << 8 | grey, exact);
}

// The attribute as ANSI.SYS builds it: the colours (the foreground 0-15,
// bold adding intensity), SGR 7 swapping them, blink in bit 7.
struct Pen {
  uint8_t fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false;

  uint8_t attr() const {
    const uint8_t f = uint8_t(fg | (bold ? 0x08 : 0));
    const uint8_t colours = reverse ? uint8_t((f & 0x07) << 4 | bg | (f & 0x08)) : uint8_t(bg << 4 | f);
    return uint8_t(colours | (blink ? 0x80 : 0));
  }
};

// ==== ANSI.SYS text and PCBoard codes ====

constexpr uint8_t LF = 0x0A, CR = 0x0D, TAB = 0x09, ESC = 0x1B, ENDOFFILE = 0x1A;
constexpr int TABWIDTH = 8;
constexpr int PARAMLIMIT = 65535;
constexpr int ICEMODE = 33;

struct TextReader {
  TextReader(Canvas& c, ARTIMPORT& a, bool pcb) : canvas(c), art(a), pcboard(pcb) {}

  Canvas& canvas;
  ARTIMPORT& art;
  bool pcboard;
  int row = 0, col = 0, savedRow = 0, savedCol = 0;
  Pen pen;
  bool roundedColours = false;

  int lastCol() const { return canvas.width - 1; }

  void glyph(uint8_t ch) {
    canvas.put(row, col, ch, pen.attr());
    ++col;
  }

  // A colour of the extended forms (5;n or 2;r;g;b) from p[i], the index
  // left on its last parameter; -1 when the form is incomplete.
  int extendedColour(const std::vector<int>& p, size_t& i) {
    bool exact = true;
    int c = -1;
    if (i + 2 < p.size() && p[i + 1] == 5) {
      c = nearestOf256(std::min(p[i + 2], 255), exact);
      i += 2;
    } else if (i + 4 < p.size() && p[i + 1] == 2) {
      const auto byte = [](int v) { return uint32_t(std::min(v, 255)); };
      c = nearestCga(byte(p[i + 2]) << 16 | byte(p[i + 3]) << 8 | byte(p[i + 4]), exact);
      i += 4;
    }
    if (!exact) roundedColours = true;
    return c;
  }

  void sgr(std::vector<int> p) {
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) pen = Pen{};
      else if (v == 1) pen.bold = true;
      else if (v == 22) pen.bold = false;
      else if (v == 5 || v == 6) pen.blink = true;
      else if (v == 25) pen.blink = false;
      else if (v == 7) pen.reverse = true;
      else if (v == 27) pen.reverse = false;
      else if (v >= 30 && v <= 37) pen.fg = ansiToCga(v - 30);
      else if (v == 39) pen.fg = 7;
      else if (v >= 40 && v <= 47) pen.bg = ansiToCga(v - 40);
      else if (v == 49) pen.bg = 0;
      else if (v >= 90 && v <= 97) pen.fg = uint8_t(8 + ansiToCga(v - 90));
      else if (v >= 100 && v <= 107) pen.bg = ansiToCga(v - 100), pen.blink = true, art.ICE = true;
      else if (v == 38) {
        if (const int c = extendedColour(p, i); c >= 0) pen.fg = uint8_t(c);
      } else if (v == 48) {
        if (const int c = extendedColour(p, i); c >= 0) {
          pen.bg = uint8_t(c & 0x07);
          pen.blink = c & 0x08;
          if (pen.blink) art.ICE = true;
        }
      }
    }
  }

  void control(char final, bool isPrivate, const std::vector<int>& p) {
    const auto arg = [&p](size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    if (isPrivate) {
      if ((final == 'h' || final == 'l') && !p.empty() && p[0] == ICEMODE) art.ICE = art.ICE || final == 'h';
      return;
    }
    switch (final) {
      case 'H':
      case 'f':
        row = std::min(arg(0, 1) - 1, POSITIONLIMIT);
        col = std::min(arg(1, 1) - 1, lastCol());
        break;
      case 'A': row = std::max(row - arg(0, 1), 0); break;
      case 'B': row = std::min(row + arg(0, 1), POSITIONLIMIT); break;
      case 'C': col = std::min(col + arg(0, 1), lastCol()); break;
      case 'D': col = std::max(col - arg(0, 1), 0); break;
      case 's': savedRow = row, savedCol = col; break;
      case 'u': row = savedRow, col = savedCol; break;
      case 'J':
        if (arg(0, 0) == 2) {
          canvas.clear();
          row = col = 0;
        }
        break;
      case 'm': sgr(p); break;
      default: break;  // K and the rest: nothing to draw
    }
  }

  // Pre: ESC [ at `at`. Returns the index after the sequence; a sequence
  // cut short by a byte that cannot be in one ends before that byte and does
  // nothing.
  size_t csi(std::string_view d, size_t at) {
    size_t i = at + 2;
    const size_t paramsAt = i;
    while (i < d.size() && d[i] >= 0x30 && d[i] <= 0x3F) ++i;
    const std::string_view params = d.substr(paramsAt, i - paramsAt);
    while (i < d.size() && d[i] >= 0x20 && d[i] <= 0x2F) ++i;
    if (i >= d.size() || d[i] < 0x40 || d[i] > 0x7E) return i;
    std::vector<int> p;
    bool isPrivate = false, any = false;
    int v = 0;
    for (const char c : params) {
      if (c == ';') {
        p.push_back(v);
        v = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        v = std::min(v * 10 + (c - '0'), PARAMLIMIT);
        any = true;
      } else if (c == '?') {
        isPrivate = true;
      }
    }
    if (any || !p.empty()) p.push_back(v);
    control(d[i], isPrivate, p);
    return i + 1;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // Pre: '@' at `at` of a PCBoard file. Returns the index after the code
  // it starts, or `at` when it starts none (the '@' is a glyph).
  size_t pcboardCode(std::string_view d, size_t at) {
    const std::string_view rest = d.substr(at);
    if (rest.size() >= 4 && (rest[1] == 'X' || rest[1] == 'x') && hex(rest[2]) >= 0 && hex(rest[3]) >= 0) {
      const int a = hex(rest[2]) << 4 | hex(rest[3]);
      pen = Pen{uint8_t(a & 0x0F), uint8_t((a >> 4) & 0x07), false, (a & 0x80) != 0, false};
      return at + 4;
    }
    if (rest.substr(0, 5) == "@CLS@") {
      canvas.clear();
      row = col = 0;
      return at + 5;
    }
    if (rest.substr(0, 5) == "@POS:") {
      const size_t end = rest.find('@', 5);
      if (end != std::string_view::npos && end > 5 && end <= 8 &&
          std::all_of(rest.begin() + 5, rest.begin() + ptrdiff_t(end), [](char c) { return c >= '0' && c <= '9'; })) {
        col = std::clamp(std::stoi(std::string(rest.substr(5, end - 5))) - 1, 0, lastCol());
        return at + end + 1;
      }
    }
    return at;
  }

  void read(std::string_view d) {
    size_t i = 0;
    while (i < d.size()) {
      // After the last column the next byte of any kind starts a new row.
      if (col > lastCol()) {
        col = 0;
        row = std::min(row + 1, POSITIONLIMIT);
      }
      const uint8_t b = uint8_t(d[i]);
      if (b == ESC) {
        i = i + 1 < d.size() && d[i + 1] == '[' ? csi(d, i) : i + 1;
        continue;
      }
      if (pcboard && b == '@') {
        if (const size_t next = pcboardCode(d, i); next != i) {
          i = next;
          continue;
        }
      }
      if (b == LF) {
        row = std::min(row + 1, POSITIONLIMIT);
        col = 0;
      } else if (b == TAB) {
        col = std::min(col + TABWIDTH, canvas.width);
      } else if (b != CR) {
        glyph(b);
      }
      ++i;
    }
    if (roundedColours) art.DROPPED.push_back("colours outside the 16 (the nearest of the 16 is used)");
  }
};

// ==== Binary forms ====

// Cells of character and attribute, row after row, `width` a row.
void readCells(std::string_view d, Canvas& c) {
  for (size_t k = 0; k + 1 < d.size(); k += 2) {
    const int row = int(k / 2 / size_t(c.width));
    if (row >= c.maxRows) {
      c.tallest = std::max(c.tallest, int((d.size() / 2 + size_t(c.width) - 1) / size_t(c.width)));
      c.widest = std::max(c.widest, std::min(c.width, int(d.size() / 2)));
      return;
    }
    c.put(row, int(k / 2 % size_t(c.width)), uint8_t(d[k]), uint8_t(d[k + 1]));
  }
}

// XBin: "XBIN" 1Ah, width, height, font height, flags; the palette and the
// font when the flags say; then the cells, plain or compressed in runs.
constexpr std::string_view XBINID("XBIN\x1a", 5);
constexpr size_t XBINHEADER = 11, XBINPALETTE = 48;
constexpr uint8_t XBPALETTE = 0x01, XBFONT = 0x02, XBCOMPRESS = 0x04, XBNONBLINK = 0x08, XB512 = 0x10;
constexpr int XBDEFAULTFONTHEIGHT = 16;
constexpr uint8_t RUNPLAIN = 0, RUNCHAR = 1, RUNBOTH = 3;

bool readXbin(std::string_view d, Canvas& c, ARTIMPORT& art) {
  if (d.size() < XBINHEADER || d.substr(0, XBINID.size()) != XBINID) return false;
  const int width = uint8_t(d[5]) | uint8_t(d[6]) << 8, height = uint8_t(d[7]) | uint8_t(d[8]) << 8;
  const int fontHeight = uint8_t(d[9]) ? uint8_t(d[9]) : XBDEFAULTFONTHEIGHT;
  const uint8_t flags = uint8_t(d[10]);
  size_t at = XBINHEADER;
  if (flags & XBPALETTE) {
    at += XBINPALETTE;
    art.DROPPED.push_back("its own palette (the 16 standard colours are used)");
  }
  if (flags & XBFONT) {
    at += size_t(fontHeight) * 256 * (flags & XB512 ? 2 : 1);
    art.DROPPED.push_back("its own font (the CP437 font is used)");
  }
  if (flags & XB512) art.DROPPED.push_back("its second 256 characters (attribute bit 3 is taken as intensity)");
  if (flags & XBNONBLINK) art.ICE = true;
  if (width == 0 || height == 0) return true;
  c.width = width;
  d = d.substr(std::min(at, d.size()));
  const long cells = long(width) * height;
  long n = 0;
  const auto put = [&](uint8_t ch, uint8_t attr) {
    const int row = int(n / width);
    if (row >= c.maxRows) {
      c.tallest = height;
      c.widest = width;
      n = cells;
      return;
    }
    c.put(row, int(n % width), ch, attr);
    ++n;
  };
  if (!(flags & XBCOMPRESS)) {
    for (size_t k = 0; k + 1 < d.size() && n < cells; k += 2) put(uint8_t(d[k]), uint8_t(d[k + 1]));
    return true;
  }
  size_t k = 0;
  while (k < d.size() && n < cells) {
    const uint8_t run = uint8_t(d[k++]);
    const int type = run >> 6, count = (run & 0x3F) + 1;
    if (type == RUNPLAIN) {
      for (int r = 0; r < count && k + 1 < d.size() && n < cells; ++r, k += 2) put(uint8_t(d[k]), uint8_t(d[k + 1]));
    } else if (type == RUNBOTH) {
      if (k + 1 >= d.size()) break;
      for (int r = 0; r < count && n < cells; ++r) put(uint8_t(d[k]), uint8_t(d[k + 1]));
      k += 2;
    } else {
      if (k >= d.size()) break;
      const uint8_t same = uint8_t(d[k++]);
      for (int r = 0; r < count && k < d.size() && n < cells; ++r, ++k)
        type == RUNCHAR ? put(same, uint8_t(d[k])) : put(uint8_t(d[k]), same);
    }
  }
  return true;
}

// ArtWorx: a version byte, a palette of 64 colours, a font of 256 16-line
// characters, then 80-column cells.
constexpr size_t ADFHEADER = 1 + 192 + 4096;

// TundraDraw: 18h "TUNDRA24", then glyphs and commands: 1 a position (row,
// column, each four bytes), 2 a foreground, 4 a background, 6 both (each a
// glyph then four bytes 0RGB each colour).
constexpr std::string_view TUNDRAID("\x18TUNDRA24", 9);
constexpr uint8_t TNDPOSITION = 1, TNDFOREGROUND = 2, TNDBACKGROUND = 4, TNDBOTH = 6;

void readTundra(std::string_view d, Canvas& c, ARTIMPORT& art) {
  const auto u32 = [&d](size_t at) {
    return uint32_t(uint8_t(d[at]) << 24 | uint8_t(d[at + 1]) << 16 | uint8_t(d[at + 2]) << 8 | uint8_t(d[at + 3]));
  };
  bool exact = true;
  uint8_t fg = 7, bg = 0;
  int row = 0, col = 0;
  size_t k = TUNDRAID.size();
  while (k < d.size()) {
    if (col >= SCREENCOLS) {
      col = 0;
      row = std::min(row + 1, POSITIONLIMIT);
    }
    uint8_t b = uint8_t(d[k]);
    if (b == TNDPOSITION) {
      if (k + 8 >= d.size()) break;
      row = int(std::min<uint32_t>(u32(k + 1), POSITIONLIMIT));
      col = int(std::min<uint32_t>(u32(k + 5), POSITIONLIMIT));
      k += 9;
      continue;
    }
    if (b == TNDFOREGROUND || b == TNDBACKGROUND || b == TNDBOTH) {
      const size_t len = b == TNDBOTH ? 9 : 5;
      if (k + len >= d.size()) break;
      const uint8_t glyph = uint8_t(d[k + 1]);
      if (b != TNDBACKGROUND) fg = nearestCga(u32(k + 2) & 0xFFFFFF, exact);
      if (b != TNDFOREGROUND) bg = nearestCga(u32(k + (b == TNDBOTH ? 6 : 2)) & 0xFFFFFF, exact);
      k += len;
      b = glyph;
    }
    if (bg & 0x08) art.ICE = true;
    c.put(row, col, b, uint8_t(fg | (bg & 0x07) << 4 | (bg & 0x08 ? 0x80 : 0)));
    ++col;
    ++k;
  }
  if (!exact) art.DROPPED.push_back("24-bit colours (the nearest of the 16 is used)");
}

// ==== Finding the format ====

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u) ch = char(std::toupper(uint8_t(ch)));
  return u;
}

// SAUCE data types of things that are no text art.
bool notText(const SAUCEINFO& s) {
  return s.PRESENT && (s.DATATYPE == 2 || s.DATATYPE == 3 || s.DATATYPE == 4 || s.DATATYPE == 7 ||
                       s.DATATYPE == 8 || (s.DATATYPE == SAUCECHARACTER && s.FILETYPE == 3));
}

// The PCBoard colour code "@X" and two hex digits, in a file without ESC.
bool looksPcboard(std::string_view d) {
  if (d.find(char(ESC)) != std::string_view::npos) return false;
  for (size_t at = d.find("@X"); at != std::string_view::npos; at = d.find("@X", at + 1))
    if (at + 3 < d.size() && std::isxdigit(uint8_t(d[at + 2])) && std::isxdigit(uint8_t(d[at + 3]))) return true;
  return false;
}

// Text art, or something else that happens to have no mark: a SAUCE that
// says character data, or no NUL byte (which programs and pictures are full
// of), or at least an ANSI sequence in it (a screen's cells of character 0
// are written as NUL bytes).
bool looksLikeText(std::string_view d, const SAUCEINFO& s) {
  return (s.PRESENT && s.DATATYPE == SAUCECHARACTER) || d.find('\0') == std::string_view::npos ||
         d.find("\x1b[") != std::string_view::npos;
}

std::string fontNote(const SAUCEINFO& s) {
  if (s.FONT.empty() || s.FONT.rfind("IBM VGA", 0) == 0 || s.FONT.rfind("IBM EGA", 0) == 0) return {};
  return "its font \"" + s.FONT + "\" (the CP437 font is used)";
}

}  // namespace

ARTIMPORT IMPORTART(std::string_view FILE, std::string_view EXTENSION, size_t MAXSCREENSKEPT) {
  ARTIMPORT art;
  const SAUCESPLIT split = SPLITSAUCE(FILE);
  const SAUCEINFO& sauce = split.SAUCE;
  std::string_view data = split.DATA;
  const std::string ext = upper(EXTENSION);
  Canvas canvas;
  canvas.maxRows = int(std::min<size_t>(MAXSCREENSKEPT, POSITIONLIMIT / SCREENROWS)) * SCREENROWS;
  if (sauce.PRESENT && (sauce.FLAGS & SAUCEICE)) art.ICE = true;

  if (data.substr(0, XBINID.size()) == XBINID || (sauce.PRESENT && sauce.DATATYPE == SAUCEXBIN) || ext == ".XB") {
    if (!readXbin(data, canvas, art)) return art;
    art.FORMAT = "XB";
  } else if (data.substr(0, TUNDRAID.size()) == TUNDRAID) {
    art.FORMAT = "TND";
    readTundra(data, canvas, art);
  } else if ((sauce.PRESENT && sauce.DATATYPE == SAUCEBINARYTEXT) || (!sauce.PRESENT && ext == ".BIN")) {
    art.FORMAT = "BIN";
    canvas.width = sauce.PRESENT && sauce.FILETYPE ? sauce.FILETYPE * 2 : BINDEFAULTWIDTH;
    readCells(data, canvas);
  } else if (ext == ".ADF") {
    if (data.size() < ADFHEADER) return art;
    art.FORMAT = "ADF";
    art.DROPPED.push_back("its own palette and font (the standard ones are used)");
    readCells(data.substr(ADFHEADER), canvas);
  } else {
    if (notText(sauce)) return art;
    data = data.substr(0, data.find(char(ENDOFFILE)));
    const bool pcboard = (sauce.PRESENT && sauce.DATATYPE == SAUCECHARACTER && sauce.FILETYPE == SAUCEPCBOARD) ||
                         ext == ".PCB" || looksPcboard(data);
    if (data.empty() || !looksLikeText(data, sauce)) return art;
    art.FORMAT = pcboard ? "PCB" : "ANS";
    if (sauce.PRESENT && sauce.DATATYPE == SAUCECHARACTER && sauce.TINFO1 > 0) canvas.width = sauce.TINFO1;
    TextReader(canvas, art, pcboard).read(data);
  }
  if (const std::string note = fontNote(sauce); !note.empty()) art.DROPPED.push_back(note);
  pageInto(canvas, art);
  return art;
}
