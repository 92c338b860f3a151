// Undo and redo. A step is found by comparing the text with a copy of it as
// it stood after the last step, once the space manager says it may have
// changed: the differing middle, its old and its new bytes. Whatever a
// command did to the text (a typed run stored, a block, a replace-all, a
// file read in) is then one step, and taking it back puts back exactly the
// bytes that were there.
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

size_t commonPrefix(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  while (i + COMPAREPIECE <= n && std::memcmp(a + i, b + i, COMPAREPIECE) == 0) i += COMPAREPIECE;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

size_t commonSuffix(const uint8_t* a, size_t na, const uint8_t* b, size_t nb, size_t limit) {
  size_t k = 0;
  while (k + COMPAREPIECE <= limit &&
         std::memcmp(a + na - k - COMPAREPIECE, b + nb - k - COMPAREPIECE, COMPAREPIECE) == 0)
    k += COMPAREPIECE;
  while (k < limit && a[na - 1 - k] == b[nb - 1 - k]) ++k;
  return k;
}

// Puts `to` in place of `oldLength` bytes at `at` of the copy, moving its
// tail once.
void replaceInCopy(WORK& w, size_t at, size_t oldLength, const std::string& to) {
  auto place = w.SHADOW.begin() + long(at);
  if (to.size() > oldLength) w.SHADOW.insert(place + long(oldLength), to.size() - oldLength, 0);
  else w.SHADOW.erase(place + long(to.size()), place + long(oldLength));
  std::copy(to.begin(), to.end(), w.SHADOW.begin() + long(at));
}

void copyText(WORK& w) { w.SHADOW.assign(w.TEXT.begin(), w.TEXT.begin() + w.END + 1); }

bool shadowMatches(const WORK& w) {
  return w.SHADOW.size() == size_t(w.END) + 1 && std::memcmp(w.SHADOW.data(), w.TEXT.data(), w.SHADOW.size()) == 0;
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
  replaceInCopy(w, at, from.size(), to);
  w.TEXTTOUCHED = false;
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

}  // namespace

void UNDORESET(WORK& w) {
  w.UNDOSTEPS.clear();
  w.UNDONEXT = 0;
  w.UNDOBYTESHELD = 0;
  w.UNDOSAVED = (w.ED->STATUS & EDSTATTEXTMOD) ? -1 : 0;
  copyText(w);
  w.TEXTTOUCHED = false;
}

void UNDORESUME(WORK& w) {
  if (!shadowMatches(w)) UNDORESET(w);
  w.TEXTTOUCHED = false;
}

void UNDOCLOSE(WORK& w) {
  if (!w.TEXTTOUCHED) return;
  w.TEXTTOUCHED = false;
  const uint8_t* a = w.SHADOW.data();
  const uint8_t* b = w.TEXT.data();
  const size_t na = w.SHADOW.size(), nb = size_t(w.END) + 1;
  const size_t prefix = commonPrefix(a, b, std::min(na, nb));
  if (prefix == na && na == nb) return;
  const size_t suffix = commonSuffix(a, na, b, nb, std::min(na, nb) - prefix);
  WORK::UNDOSTEP step;
  step.AT = uint32_t(prefix);
  step.OLD.assign(reinterpret_cast<const char*>(a) + prefix, na - suffix - prefix);
  step.NEW.assign(reinterpret_cast<const char*>(b) + prefix, nb - suffix - prefix);
  replaceInCopy(w, prefix, na - suffix - prefix, step.NEW);
  // An insertion or deletion can be seen at several places ("t" typed in
  // front of "two"); the leftmost on its line is where the cursor was. The
  // bytes in front of the step are the same in the text and its copy.
  std::string& only = step.OLD.empty() ? step.NEW : step.OLD;
  if (step.OLD.empty() != step.NEW.empty()) {
    for (size_t k = 0; k < SLIDEMAX && step.AT > 0 && b[step.AT - 1] == uint8_t(only.back()) &&
                       b[step.AT - 1] != LF;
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
  if (!STORELINE(w)) return;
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
  if (!STORELINE(w)) return;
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
