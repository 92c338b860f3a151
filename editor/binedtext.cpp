// The text buffer during a run: finding lines, and the space manager through
// which every insertion and deletion goes, keeping the tracked positions right.
#include <cstring>
#include <string>

#include "editor/binedwork.h"

namespace bined {

uint32_t TERMLEN(const WORK& w) { return w.LFONLY ? 1 : 2; }

uint32_t LINEEND(const WORK& w, uint32_t s) {
  const void* lf = std::memchr(w.TEXT.data() + s, LF, w.END + 1 - s);
  return uint32_t(static_cast<const uint8_t*>(lf) - w.TEXT.data());
}

uint32_t CONTENTEND(const WORK& w, uint32_t s) {
  const uint32_t e = LINEEND(w, s);
  return (!w.LFONLY && e > s && w.TEXT[e - 1] == CR) ? e - 1 : e;
}

uint32_t LINESTART(const WORK& w, uint32_t p) {
  const uint8_t* t = w.TEXT.data();
  while (p > 0 && t[p - 1] != LF) --p;
  return p;
}

bool ISLASTLINE(const WORK& w, uint32_t s) { return LINEEND(w, s) == w.END; }

uint32_t NEXTLINE(const WORK& w, uint32_t s) {
  const uint32_t e = LINEEND(w, s);
  return e == w.END ? s : e + 1;
}

uint32_t PREVLINE(const WORK& w, uint32_t s) { return s == 0 ? 0 : LINESTART(w, s - 1); }

uint32_t FREEBYTES(const WORK& w) {
  const uint32_t used = w.END + 1;
  const uint32_t room = uint32_t(w.ED->BUFSIZE) + TERMLEN(w);
  return used >= room ? 0 : room - used;
}

namespace {

void shiftPositions(WORK& w, uint32_t p, int64_t delta, uint32_t deletedEnd) {
  // Every change of the text comes here: the undo history looks at it.
  w.TEXTTOUCHED = true;
  // A change before the line last counted changes its number.
  if (p < w.POS[PCOUNTED]) w.COUNTVALID = false;
  auto move = [&](uint32_t& pos) {
    if (delta > 0) {
      if (pos > p) pos += uint32_t(delta);
    } else if (pos >= deletedEnd) {
      pos -= uint32_t(-delta);
    } else if (pos > p) {
      pos = p;
    }
  };
  for (uint32_t& pos : w.POS) move(pos);
  if (ERRORENTRY* e = ERRORLIST(w)) {
    for (; e->FLAG == 1; ++e) {
      uint32_t pos = e->OFFSET;
      move(pos);
      e->OFFSET = pos;
    }
  }
}

}  // namespace

bool INSERTSPACE(WORK& w, uint32_t p, uint32_t n) {
  if (n == 0) return true;
  const uint32_t freeBytes = FREEBYTES(w);
  if (n > freeBytes) {
    NOTICE(w, w.STORING ? "ERROR: Out of space - ^Q L gives the line up" : "ERROR: Out of space");
    return false;
  }
  uint8_t* t = w.TEXT.data();
  std::memmove(t + p + n, t + p, w.END + 1 - p);
  w.END += n;
  shiftPositions(w, p, n, 0);
  if (freeBytes - n < WARNFREE) {
    SHOWMESSAGE(w, "WARNING: " + std::to_string(freeBytes - n) + " byte(s) left");
    w.WARNING = true;
  }
  return true;
}

void DELETESPACE(WORK& w, uint32_t p, uint32_t n) {
  if (n == 0) return;
  uint8_t* t = w.TEXT.data();
  std::memmove(t + p, t + p + n, w.END + 1 - (p + n));
  w.END -= n;
  shiftPositions(w, p, -int64_t(n), p + n);
}

void SHIFTFORREPLACE(WORK& w, uint32_t p, uint32_t n, uint32_t m) {
  w.TEXTTOUCHED = true;
  if (m > n) shiftPositions(w, p + n, int64_t(m - n), 0);
  else if (m < n) shiftPositions(w, p + m, -int64_t(n - m), p + n);
}

uint32_t TEXTEND(const WORK& w) { return w.END - (TERMLEN(w) - 1); }

bool REPLACETEXT(WORK& w, uint32_t p, uint32_t n, const std::string& bytes) {
  const uint32_t m = uint32_t(bytes.size());
  if (m > n) {
    if (!INSERTSPACE(w, p + n, m - n)) return false;
  } else if (m < n) {
    DELETESPACE(w, p + m, n - m);
  }
  std::memcpy(w.TEXT.data() + p, bytes.data(), m);
  w.TEXTTOUCHED = true;
  return true;
}

}  // namespace bined
