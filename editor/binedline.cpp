// The line buffer: the current line as cells, a TAB followed by filler cells
// up to the next tab stop, the rest blank. Loading splits a line too wide for
// it; storing drops trailing blanks and fillers and writes back only a change.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/binedwork.h"

namespace bined {

int EXPANDCELLS(const uint8_t* bytes, size_t n, uint16_t* cells, int max) {
  int col = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (cells && col < max) cells[col] = b;
    ++col;
    if (b == TABCHAR) {
      for (; col % 8 != 0; ++col)
        if (cells && col < max) cells[col] = FILLER;
    }
  }
  return col;
}

int LINELEN(const WORK& w) {
  int n = LBCELLS;
  while (n > 0 && (w.LB[n - 1] == ' ' || w.LB[n - 1] == FILLER)) --n;
  return n;
}

std::string LINEBYTES(const WORK& w, int from, int to) {
  // Called for every key typed: the bytes go into room made once.
  const int end = std::min(to, LBCELLS);
  std::string s(size_t(std::max(0, end - from)), '\0');
  size_t n = 0;
  for (int i = from; i < end; ++i)
    if (w.LB[i] != FILLER) s[n++] = char(w.LB[i]);
  s.resize(n);
  return s;
}

int BYTESBEFORE(const WORK& w, int cell) {
  int n = 0;
  for (int i = 0; i < cell && i < LBCELLS; ++i)
    if (w.LB[i] != FILLER) ++n;
  return n;
}

void SETLINE(WORK& w, const std::string& bytes, size_t cursorByte) {
  // Blanks at the end are blank cells, as the rest of the buffer is made.
  const size_t kept = bytes.find_last_not_of(' ') + 1;
  const int width = EXPANDCELLS(reinterpret_cast<const uint8_t*>(bytes.data()), kept, w.LB.data(), LBCELLS);
  for (int i = width; i < LBCELLS; ++i) w.LB[i] = ' ';
  int cell = 0;
  size_t seen = 0;
  while (cell < LBCELLS && seen < cursorByte) {
    if (w.LB[cell] != FILLER) ++seen;
    ++cell;
  }
  while (cell < LBCELLS && w.LB[cell] == FILLER) ++cell;
  w.CX = cell < LBLASTCOL ? cell : LBLASTCOL - 1;
}

void LOADLINE(WORK& w) {
  const uint32_t s = w.POS[PCURLINE];
  uint32_t ce = CONTENTEND(w, s);
  w.PARTIAL = false;
  const uint8_t* t = TEXTSPAN(w, s, ce - s);
  if (EXPANDCELLS(t, ce - s, nullptr, 0) > LBTEXTCOLS) {
    NOTICE(w, "Line too long - CR inserted");
    // The notice may have drawn the screen, which reads the text anew.
    auto prefixFitting = [&](int cols) {
      const uint8_t* line = TEXTSPAN(w, s, ce - s);
      uint32_t k = 0;
      while (s + k < ce && EXPANDCELLS(line, k + 1, nullptr, 0) <= cols) ++k;
      return k;
    };
    const uint32_t k = prefixFitting(SPLITCOLS);
    if (REPLACETEXT(w, s + k, 0, w.LFONLY ? "\n" : "\r\n")) {
      ce = s + k;
      // The rest of the line is a new line below: the rows under it move down.
      MARKFROM(w, w.CROW);
    } else {
      w.PARTIAL = true;
      w.PARTEND = s + prefixFitting(LBTEXTCOLS);
      ce = w.PARTEND;
    }
    t = TEXTSPAN(w, s, ce - s);
  }
  const int width = EXPANDCELLS(t, ce - s, w.LB.data(), LBCELLS);
  for (int i = width; i < LBCELLS; ++i) w.LB[i] = ' ';
  w.LOADED = true;
}

void ENSURELINE(WORK& w) {
  if (!w.LOADED) LOADLINE(w);
}

bool STORELINE(WORK& w) {
  if (!w.LOADED) return true;
  const uint32_t s = w.POS[PCURLINE];
  std::string bytes = LINEBYTES(w, 0, LBCELLS);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  const uint32_t end = w.PARTIAL ? w.PARTEND : CONTENTEND(w, s);
  const size_t oldLen = end - s, newLen = bytes.size();
  const uint8_t* t = TEXTSPAN(w, s, uint32_t(oldLen));
  // The change goes where the old and the new line differ, so that a block
  // end or a marker behind it in this line moves with its text.
  size_t a = 0;
  while (a < oldLen && a < newLen && t[a] == uint8_t(bytes[a])) ++a;
  if (a == oldLen && a == newLen) return true;
  size_t b = 0;
  while (b < oldLen - a && b < newLen - a && t[oldLen - 1 - b] == uint8_t(bytes[newLen - 1 - b])) ++b;
  w.STORING = true;
  const bool stored = REPLACETEXT(w, s + uint32_t(a), uint32_t(oldLen - a - b), bytes.substr(a, newLen - a - b));
  w.STORING = false;
  if (!stored) return false;
  if (w.PARTIAL) w.PARTEND = s + uint32_t(bytes.size());
  // A line end typed with ^P makes this line two: the rows below move down.
  if (bytes.find(char(LF)) != std::string::npos) MARKFROM(w, w.CROW);
  return true;
}

uint32_t CURSOROFFSET(WORK& w) {
  const uint32_t s = w.POS[PCURLINE];
  const uint32_t ce = w.PARTIAL ? w.PARTEND : CONTENTEND(w, s);
  const uint32_t p = s + uint32_t(BYTESBEFORE(w, w.CX));
  return p < ce ? p : ce;
}

}  // namespace bined
