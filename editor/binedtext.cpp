// The text buffer during a run: finding lines, and the space manager through
// which every insertion and deletion goes, keeping the tracked positions right.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/binedwork.h"

namespace bined {

uint32_t TERMLEN(const WORK& w) { return w.LFONLY ? 1 : 2; }

void APPENDTEXT(const WORK& w, uint32_t from, uint32_t to, std::string& out) {
  const char* t = reinterpret_cast<const char*>(w.TEXT.data());
  // A range lying across the gap is copied in two pieces: with GAP at 10, the range 6 to 14 gives
  // four bytes from the front and four from behind the gap.
  if (from < w.GAP) out.append(t + from, std::min(to, w.GAP) - from);
  if (to > w.GAP) {
    const uint32_t s = std::max(from, w.GAP);
    out.append(t + s + GAPLENGTH(w), to - s);
  }
}

std::string TEXTBYTES(const WORK& w, uint32_t from, uint32_t to) {
  std::string out;
  out.reserve(to - from);
  APPENDTEXT(w, from, to, out);
  return out;
}

namespace {

// Moves the gap to offset `to`: the bytes between its old and its new place
// go to the other side of it.
void moveGap(WORK& w, uint32_t to) {
  uint8_t* t = w.TEXT.data();
  const uint32_t gap = GAPLENGTH(w);
  // The old and new places overlap when the distance moved exceeds the gap length, so memcpy would
  // not do here.
  if (to < w.GAP) std::memmove(t + to + gap, t + to, w.GAP - to);
  else if (to > w.GAP) std::memmove(t + w.GAP, t + w.GAP + gap, to - w.GAP);
  w.GAP = to;
}

}  // namespace

const uint8_t* TEXTSPAN(WORK& w, uint32_t p, uint32_t n) {
  // Only a range with the gap inside it needs a move, and the shorter side is moved: for p 10, n
  // 10 and GAP 13, the three bytes in front go behind the gap.
  if (p < w.GAP && p + n > w.GAP) moveGap(w, w.GAP - p <= p + n - w.GAP ? p : p + n);
  return w.TEXT.data() + (p < w.GAP ? p : p + GAPLENGTH(w));
}

void CLOSEGAP(WORK& w) { moveGap(w, w.END + 1); }

uint32_t NEXTLF(const WORK& w, uint32_t from, uint32_t to) {
  const uint8_t* t = w.TEXT.data();
  if (from < w.GAP) {
    const uint32_t front = std::min(to, w.GAP);
    if (const void* lf = std::memchr(t + from, LF, front - from))
      return uint32_t(static_cast<const uint8_t*>(lf) - t);
    from = front;
  }
  // Besides ending an empty search, this keeps the unsigned length to - from below from wrapping.
  if (from >= to) return to;
  const uint32_t gap = GAPLENGTH(w);
  const void* lf = std::memchr(t + from + gap, LF, to - from);
  return lf ? uint32_t(static_cast<const uint8_t*>(lf) - t) - gap : to;
}

uint32_t LINEEND(const WORK& w, uint32_t s) { return NEXTLF(w, s, w.END + 1); }

uint32_t CONTENTEND(const WORK& w, uint32_t s) {
  const uint32_t e = LINEEND(w, s);
  // Testing e > s first keeps an empty line from looking at the byte before its own start.
  return (!w.LFONLY && e > s && TEXTBYTE(w, e - 1) == CR) ? e - 1 : e;
}

// The search covers only bytes before p, so an LF at p counts as part of the line it ends;
// PREVLINE relies on this.
uint32_t LINESTART(const WORK& w, uint32_t p) {
  const uint8_t* t = w.TEXT.data();
  if (p > w.GAP) {
    const uint32_t gap = GAPLENGTH(w);
    if (const void* lf = memrchr(t + w.GAP + gap, LF, p - w.GAP))
      return uint32_t(static_cast<const uint8_t*>(lf) - t) - gap + 1;
    p = w.GAP;
  }
  const void* lf = memrchr(t, LF, p);
  return lf ? uint32_t(static_cast<const uint8_t*>(lf) - t) + 1 : 0;
}

bool ISLASTLINE(const WORK& w, uint32_t s) { return LINEEND(w, s) == w.END; }

uint32_t NEXTLINE(const WORK& w, uint32_t s) {
  const uint32_t e = LINEEND(w, s);
  return e == w.END ? s : e + 1;
}

uint32_t PREVLINE(const WORK& w, uint32_t s) { return s == 0 ? 0 : LINESTART(w, s - 1); }

uint32_t FREEBYTES(const WORK& w) {
  const uint32_t used = w.END + 1;
  // The closing line end is not charged to BUFSIZE: with BUFSIZE 1000, CR LF and END 801, 802 of
  // 1002 bytes are used and 200 are free.
  const uint32_t room = uint32_t(w.ED->BUFSIZE) + TERMLEN(w);
  return used >= room ? 0 : room - used;
}

namespace {

void shiftPositions(WORK& w, uint32_t p, int64_t delta, uint32_t deletedEnd) {
  // A change before the line last counted changes its number.
  if (p < w.POS[PCOUNTED]) w.COUNTVALID = false;
  auto move = [&](uint32_t& pos) {
    // An insertion leaves a position exactly at p in place; a deletion pulls positions inside the
    // removed stretch back to p.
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

void SPLICETEXT(WORK& w, uint32_t p, uint32_t n, const std::string& bytes) {
  const uint32_t m = uint32_t(bytes.size());
  if (n == 0 && m == 0) return;
  // This must precede the change, as it copies the old bytes and measures from the old END.
  UNDOTOUCH(w, p, n);
  // The n bytes in front of the gap join it, the new ones fill it from there.
  moveGap(w, p + n);
  w.GAP = p;
  // GAPLENGTH is derived from END, so lowering GAP and END together widens the gap over the n old
  // bytes.
  w.END -= n;
  std::memcpy(w.TEXT.data() + p, bytes.data(), m);
  w.GAP += m;
  w.END += m;
  if (m > n) shiftPositions(w, p + n, int64_t(m - n), 0);
  else if (m < n) shiftPositions(w, p + m, -int64_t(n - m), p + n);
}

void DELETESPACE(WORK& w, uint32_t p, uint32_t n) { SPLICETEXT(w, p, n, std::string()); }

uint32_t TEXTEND(const WORK& w) { return w.END - (TERMLEN(w) - 1); }

bool REPLACETEXT(WORK& w, uint32_t p, uint32_t n, const std::string& bytes) {
  const uint32_t m = uint32_t(bytes.size());
  const uint32_t freeBytes = FREEBYTES(w);
  // m > n is tested first because m - n is unsigned; a replacement that does not grow the text
  // passes even with no room left.
  if (m > n && m - n > freeBytes) {
    NOTICE(w, w.STORING ? "ERROR: Out of space - ^Q L gives the line up" : "ERROR: Out of space");
    return false;
  }
  SPLICETEXT(w, p, n, bytes);
  if (m > n && freeBytes - (m - n) < WARNFREE) {
    SHOWMESSAGE(w, "WARNING: " + std::to_string(freeBytes - (m - n)) + " byte(s) left");
    w.WARNING = true;
  }
  return true;
}

}  // namespace bined
