// Undo and redo. The space manager tells the step being taken where the
// text is about to change, and the step takes in the old bytes there: its
// stretch grows to cover every change since the last step. Closing the step
// compares only that stretch, old against new: whatever a command did to
// the text (a typed run stored, a block, a replace-all) is one step, its
// cost that of the change, and taking it back puts back exactly the bytes
// that were there.
#include <algorithm>
#include <cstring>

#include "editor/binedwork.h"

namespace bined {

namespace {

// The history keeps every step while their bytes stay under this; beyond it
// the oldest go (a usual text keeps everything since it was opened).
constexpr size_t UNDOBUDGET = size_t(256) << 20;
// How far a step that only inserts or deletes is slid to the left, among
// the places that give the same text.
constexpr size_t SLIDEMAX = 256;
// The piece compared at a time before the differing byte is looked for.
constexpr size_t COMPAREPIECE = 4096;
size_t commonPrefix(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i + COMPAREPIECE <= n && std::memcmp(a.data() + i, b.data() + i, COMPAREPIECE) == 0) i += COMPAREPIECE;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

size_t commonSuffix(const std::string& a, const std::string& b, size_t limit) {
  const char* ae = a.data() + a.size();
  const char* be = b.data() + b.size();
  size_t k = 0;
  while (k + COMPAREPIECE <= limit && std::memcmp(ae - k - COMPAREPIECE, be - k - COMPAREPIECE, COMPAREPIECE) == 0)
    k += COMPAREPIECE;
  while (k < limit && ae[-1 - long(k)] == be[-1 - long(k)]) ++k;
  return k;
}

void forgetStep(WORK& w) {
  w.TEXTTOUCHED = false;
  w.STEPOLDFRONT.clear();
  w.STEPOLD.clear();
}

void dropOldest(WORK& w) {
  while (w.UNDOBYTESHELD > UNDOBUDGET && w.UNDONEXT > 1) {
    const WORK::UNDOSTEP& first = w.UNDOSTEPS.front();
    w.UNDOBYTESHELD -= first.OLD.size() + first.NEW.size();
    w.UNDOSTEPS.erase(w.UNDOSTEPS.begin());
    --w.UNDONEXT;
    w.UNDOSAVED = w.UNDOSAVED >= 1 ? w.UNDOSAVED - 1 : -1;
  }
}

// The modified flag follows the history: set unless the text is back where
// it was read or saved.
void followSaved(WORK& w) {
  if (long(w.UNDONEXT) == w.UNDOSAVED) w.ED->STATUS &= uint16_t(~EDSTATTEXTMOD);
  else w.ED->STATUS |= EDSTATTEXTMOD;
}

// Puts `to` in place of the bytes of `from` at AT, in the text and in its
// copy, and the cursor where the change ends (`toEnd`) or begins.
// False when the text has no room for it (said, nothing changed).
bool apply(WORK& w, uint32_t at, const std::string& from, const std::string& to, bool toEnd) {
  if (!REPLACETEXT(w, at, uint32_t(from.size()), to)) return false;
  // The change is the step itself, not a new one.
  forgetStep(w);
  w.LOADED = false;
  w.PARTIAL = false;
  // A step can take in the line end that closes the text (a line break
  // typed into an empty text and undone): no marker may stay behind the
  // text's new end, where a block move or the display would read past it.
  for (uint32_t& pos : w.POS) pos = std::min(pos, TEXTEND(w));
  w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
  w.POS[PCURLINE] = LINESTART(w, w.POS[PCURLINE]);
  MARKALL(w);
  GOTOOFFSET(w, at + (toEnd ? uint32_t(to.size()) : 0));
  return true;
}

// The line is stored before an undo or a redo, unless storing it would only
// take the blanks from its end (a line the history put back with blanks
// there, under the cursor): that is no edit of the user's, and as a step of
// its own it would be all the next ^U takes back, again and again.
bool storeLineForHistory(WORK& w) {
  if (w.LOADED && !w.PARTIAL) {
    const uint32_t s = w.POS[PCURLINE];
    std::string line = LINEBYTES(w, 0, LBCELLS);
    std::string text = TEXTBYTES(w, s, CONTENTEND(w, s));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (line == text) {
      w.LOADED = false;
      return true;
    }
  }
  return STORELINE(w);
}

}  // namespace

void UNDORESET(WORK& w) {
  w.UNDOSTEPS.clear();
  w.UNDONEXT = 0;
  w.UNDOBYTESHELD = 0;
  w.UNDOSAVED = (w.ED->STATUS & EDSTATTEXTMOD) ? -1 : 0;
  forgetStep(w);
}

void UNDORESUME(WORK& w) {
  if (!w.HISTORYKEPT) UNDORESET(w);
  forgetStep(w);
}

void UNDOLEAVE(WORK& w) { w.HISTORYKEPT = true; }

void UNDOTOUCH(WORK& w, uint32_t p, uint32_t n) {
  const uint32_t length = w.END + 1;
  if (!w.TEXTTOUCHED) {
    w.TEXTTOUCHED = true;
    w.STEPFROM = p;
    w.STEPTAIL = length - (p + n);
    w.STEPOLD.clear();
    APPENDTEXT(w, p, p + n, w.STEPOLD);
    return;
  }
  if (p < w.STEPFROM) {
    const std::string front = TEXTBYTES(w, p, w.STEPFROM);
    w.STEPOLDFRONT.append(front.rbegin(), front.rend());
    w.STEPFROM = p;
  }
  const uint32_t stretchEnd = length - w.STEPTAIL;
  if (p + n > stretchEnd) {
    APPENDTEXT(w, stretchEnd, p + n, w.STEPOLD);
    w.STEPTAIL = length - (p + n);
  }
}

void UNDOCLOSE(WORK& w) {
  if (!w.TEXTTOUCHED) return;
  std::string oldBytes;
  oldBytes.reserve(w.STEPOLDFRONT.size() + w.STEPOLD.size());
  oldBytes.append(w.STEPOLDFRONT.rbegin(), w.STEPOLDFRONT.rend());
  oldBytes += w.STEPOLD;
  std::string newBytes = TEXTBYTES(w, w.STEPFROM, w.END + 1 - w.STEPTAIL);
  const uint32_t from = w.STEPFROM;
  forgetStep(w);
  const size_t prefix = commonPrefix(oldBytes, newBytes);
  if (prefix == oldBytes.size() && prefix == newBytes.size()) return;
  const size_t suffix = commonSuffix(oldBytes, newBytes, std::min(oldBytes.size(), newBytes.size()) - prefix);
  WORK::UNDOSTEP step;
  step.AT = from + uint32_t(prefix);
  step.OLD = oldBytes.substr(prefix, oldBytes.size() - suffix - prefix);
  step.NEW = newBytes.substr(prefix, newBytes.size() - suffix - prefix);
  // An insertion or deletion can be seen at several places ("t" typed in
  // front of "two"); the leftmost on its line is where the cursor was. The
  // bytes in front of the step are the same in the text and before it.
  std::string& only = step.OLD.empty() ? step.NEW : step.OLD;
  if (step.OLD.empty() != step.NEW.empty()) {
    for (size_t k = 0; k < SLIDEMAX && step.AT > 0 && TEXTBYTE(w, step.AT - 1) == uint8_t(only.back()) &&
                       TEXTBYTE(w, step.AT - 1) != LF;
         ++k) {
      only.insert(only.begin(), only.back());
      only.pop_back();
      --step.AT;
    }
  }
  // A new step ends what could be redone; a saved state among it is gone.
  for (size_t i = w.UNDONEXT; i < w.UNDOSTEPS.size(); ++i)
    w.UNDOBYTESHELD -= w.UNDOSTEPS[i].OLD.size() + w.UNDOSTEPS[i].NEW.size();
  w.UNDOSTEPS.resize(w.UNDONEXT);
  if (w.UNDOSAVED > long(w.UNDONEXT)) w.UNDOSAVED = -1;
  w.UNDOBYTESHELD += step.OLD.size() + step.NEW.size();
  w.UNDOSTEPS.push_back(std::move(step));
  ++w.UNDONEXT;
  dropOldest(w);
}

void UNDOMARKSAVED(WORK& w) {
  UNDOCLOSE(w);
  w.UNDOSAVED = long(w.UNDONEXT);
}

void UNDOCOMMAND(WORK& w) {
  if (!storeLineForHistory(w)) return;
  UNDOCLOSE(w);
  if (w.UNDONEXT == 0) {
    BELL();
    return;
  }
  const WORK::UNDOSTEP& step = w.UNDOSTEPS[w.UNDONEXT - 1];
  if (!apply(w, step.AT, step.NEW, step.OLD, false)) return;
  --w.UNDONEXT;
  followSaved(w);
}

void REDOCOMMAND(WORK& w) {
  if (!storeLineForHistory(w)) return;
  UNDOCLOSE(w);
  if (w.UNDONEXT == w.UNDOSTEPS.size()) {
    BELL();
    return;
  }
  const WORK::UNDOSTEP& step = w.UNDOSTEPS[w.UNDONEXT];
  if (!apply(w, step.AT, step.OLD, step.NEW, true)) return;
  ++w.UNDONEXT;
  followSaved(w);
}

}  // namespace bined
