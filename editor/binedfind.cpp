// Find, Find and replace, Find next: the strings asked on the status line,
// the option letters, the search over the text buffer with its quick filter,
// case folding, sound-alike codes and whole-word test, counting and
// repetition, and the replacements, asked for one by one or made at once.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "console/crt.h"
#include "editor/binedwork.h"

namespace bined {

namespace {

constexpr uint32_t NOMATCH = 0xFFFFFFFF;
constexpr uint8_t CTRLY = 0x19, CTRLU = 0x15;

struct FLAGS {
  bool BACK = false, GLOBAL = false, LOCAL = false, ANYCASE = false, WORDS = false,
       NOASK = false, SOUND = false;
  uint32_t COUNT = 1;
};

// Option letters in either case; the digits, wherever they stand, form the
// count (none or 0: 1); any other character is ignored.
FLAGS parseOptions(const std::string& options) {
  FLAGS f;
  uint64_t count = 0;
  for (const char ch : options) {
    const char c = char(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    switch (c) {
      case 'B': f.BACK = true; break;
      case 'G': f.GLOBAL = true; break;
      case 'L': f.LOCAL = true; break;
      case 'U': f.ANYCASE = true; break;
      case 'W': f.WORDS = true; break;
      case 'N': f.NOASK = true; break;
      case 'S': f.SOUND = f.WORDS = true; break;
      default:
        if (c >= '0' && c <= '9') count = std::min<uint64_t>(count * 10 + uint64_t(c - '0'), NOMATCH);
        break;
    }
  }
  f.COUNT = count == 0 ? 1 : uint32_t(count);
  return f;
}

// ==== Character classes ====

constexpr uint8_t LETTERMARK = 1, DIGITMARK = 2;

struct CLASSTABLE {
  std::array<uint8_t, 256> MARK{};
  std::array<uint8_t, 256> SOUND{};
};

constexpr CLASSTABLE makeClasses() {
  CLASSTABLE t;
  // Soundex letter codes for A..Z.
  constexpr char codes[] = "01230120022455012623010202";
  for (int c = 0; c < 256; ++c) {
    if (c < 0x20 || c >= 0x80) t.SOUND[c] = 9;
    else t.SOUND[c] = 8;
  }
  for (int i = 0; i < 26; ++i) {
    t.MARK['A' + i] = t.MARK['a' + i] = LETTERMARK;
    t.SOUND['A' + i] = t.SOUND['a' + i] = uint8_t(codes[i] - '0');
  }
  for (int c = '0'; c <= '9'; ++c) {
    t.MARK[c] = DIGITMARK;
    t.SOUND[c] = 7;
  }
  return t;
}

constexpr CLASSTABLE CLASSES = makeClasses();

bool isLetter(uint8_t c) { return CLASSES.MARK[c] == LETTERMARK; }
bool isWordChar(uint8_t c) { return CLASSES.MARK[c] != 0; }

bool sameIgnoringCase(uint8_t textByte, uint8_t patternByte) {
  return textByte == patternByte || (isLetter(patternByte) && (textByte ^ 0x20) == patternByte);
}

// ==== Matching ====

// The end of a match of `pat` at p, or NOMATCH. The text is t (anything
// indexed by offset); the range ends at re; `before` is the byte in front
// of p, or -1 at the range start.
template <typename TEXT>
uint32_t matchAt(const TEXT& t, uint32_t p, uint32_t re, int before,
                 const std::string& pat, const FLAGS& f) {
  const auto* q = reinterpret_cast<const uint8_t*>(pat.data());
  const uint32_t n = uint32_t(pat.size());
  // The quick filter: the first character compared ignoring bit 5.
  if (((t[p] ^ q[0]) & 0xDF) != 0) return NOMATCH;
  uint32_t end;
  if (f.SOUND) {
    if (!(isLetter(q[0]) ? sameIgnoringCase(t[p], q[0]) : t[p] == q[0])) return NOMATCH;
    uint8_t last = CLASSES.SOUND[q[0]];
    // Codes 0, and a letter's code equal to the last code matched, drop out.
    auto dropped = [&](uint8_t code) { return code == 0 || (code == last && code <= 6); };
    uint32_t i = 1;
    end = p + 1;
    for (;;) {
      while (i < n && dropped(CLASSES.SOUND[q[i]])) ++i;
      if (i == n) break;
      while (end < re && dropped(CLASSES.SOUND[t[end]])) ++end;
      if (end == re || CLASSES.SOUND[t[end]] != CLASSES.SOUND[q[i]]) return NOMATCH;
      last = CLASSES.SOUND[q[i]];
      ++i;
      ++end;
    }
    // The match takes in what the comparison would skip next.
    while (end < re && dropped(CLASSES.SOUND[t[end]])) ++end;
  } else {
    if (p + n > re) return NOMATCH;
    for (uint32_t i = 0; i < n; ++i) {
      if (f.ANYCASE ? !sameIgnoringCase(t[p + i], q[i]) : t[p + i] != q[i]) return NOMATCH;
    }
    end = p + n;
  }
  if (f.WORDS) {
    if (before >= 0 && isWordChar(uint8_t(before))) return NOMATCH;
    if (end < re && isWordChar(t[end])) return NOMATCH;
  }
  return end;
}

// The next match from `from` in the search direction within [rs, re): its
// start in `start`, its end as the result (NOMATCH when none).
template <typename TEXT>
uint32_t findFrom(const TEXT& t, uint32_t from, uint32_t rs, uint32_t re, const FLAGS& f,
                  const std::string& pat, uint32_t& start) {
  if (pat.empty()) {
    start = from;
    return from;
  }
  if (!f.BACK) {
    for (uint32_t p = std::max(from, rs); p < re; ++p) {
      const uint32_t e = matchAt(t, p, re, p > rs ? int(t[p - 1]) : -1, pat, f);
      if (e != NOMATCH) {
        start = p;
        return e;
      }
    }
    return NOMATCH;
  }
  for (uint32_t p = std::min(from, re); p > rs;) {
    --p;
    const uint32_t e = matchAt(t, p, re, p > rs ? int(t[p - 1]) : -1, pat, f);
    if (e != NOMATCH) {
      start = p;
      return e;
    }
  }
  return NOMATCH;
}

// The text as the search reads it: across the gap, which a replacement
// moves from the last one, so all of them together move each byte of the
// text about once, in either direction.
struct TEXTVIEW {
  const WORK& W;
  uint8_t operator[](uint32_t i) const { return TEXTBYTE(W, i); }
};

// ==== The question at each match ====

enum class ANSWER { YES, NO, ABANDON };

// Shows the match and asks "Replace (Y/N): ". Until a key comes the cursor
// alternates between the match and the end of the question, four steps of
// 100 ms at each place.
ANSWER askReplace(WORK& w, uint32_t behindMatch) {
  if (!GOTOOFFSET(w, behindMatch)) return ANSWER::ABANDON;
  ADJUSTHSCROLL(w);
  DRAWROWS(w, true);
  BLANKSTATUS(w, w.ATTR.TEXT);
  STATUSWRITE(w, 0, "Replace (", w.ATTR.STATUS);
  STATUSWRITE(w, 9, "Y", w.ATTR.TEXT);
  STATUSWRITE(w, 10, "/", w.ATTR.STATUS);
  STATUSWRITE(w, 11, "N", w.ATTR.TEXT);
  STATUSWRITE(w, 12, "): ", w.ATTR.STATUS);
  w.STATUSDRAWN = false;
  w.PREFIXCELLS = 0;
  for (bool atMatch = true; !KEYWAITING(w); atMatch = !atMatch) {
    if (atMatch) PLACECURSOR(w);
    else STATUSCURSOR(w, 15);
    if (!KEYWAITING(w)) KEYWAIT(400);
  }
  const uint8_t b = READBYTE(w);
  if (b == 0) {
    const bool mouse = w.MOUSEKEY;
    w.MOUSEKEY = false;
    READBYTE(w);
    // A click on the Y of the question replaces; any other one does not, as
    // any other key does not.
    return mouse && CLICKEDLETTER() == 'Y' ? ANSWER::YES : ANSWER::NO;
  }
  if (b == 'Y' || b == 'y' || b == CTRLY) return ANSWER::YES;
  if (b == CTRLU) return ANSWER::ABANDON;
  return ANSWER::NO;
}

// ==== The search ====

uint32_t rangeStart(const WORK& w, const FLAGS& f) { return f.LOCAL ? w.POS[PBLOCKSTART] : 0; }
uint32_t rangeEnd(const WORK& w, const FLAGS& f) {
  return f.LOCAL ? std::min(w.POS[PBLOCKEND], TEXTEND(w)) : TEXTEND(w);
}

// Replaces the matches without asking, through the gap: linear in the text
// however many replacements there are. The tracked positions move as each
// replacement moves them. Leaves the cursor as the search does.
void replaceWithoutAsking(WORK& w, const FLAGS& f, uint32_t from, bool ranged) {
  const std::string& pat = w.FINDSTR;
  const std::string& repl = w.REPLSTR;
  const uint32_t m = uint32_t(repl.size());
  const TEXTVIEW text{w};
  uint32_t pos = from, lastStart = from, remaining = f.COUNT;
  bool reachedCount = false, full = false, warn = false, changed = false;
  for (;;) {
    lastStart = pos;
    uint32_t start = 0;
    const uint32_t end = findFrom(text, pos, rangeStart(w, f), rangeEnd(w, f), f, pat, start);
    if (end == NOMATCH) break;
    // Exactly the match goes: a sound-alike one may be shorter or longer than
    // the find string.
    const uint32_t n = end - start;
    if (m > n && m - n > FREEBYTES(w)) {
      full = true;
      break;
    }
    SPLICETEXT(w, start, n, repl);
    changed = true;
    warn = warn || (m > n && FREEBYTES(w) < WARNFREE);
    pos = f.BACK ? start : start + m;
    if (!ranged && --remaining == 0) {
      reachedCount = true;
      break;
    }
  }
  if (changed) {
    w.ED->STATUS |= EDSTATTEXTMOD;
    w.LOADED = false;
    w.PARTIAL = false;
    // A find string with a line end in it may have taken the top line's start.
    w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
    MARKALL(w);
  }
  GOTOOFFSET(w, reachedCount ? pos : lastStart);
  if (full) {
    NOTICE(w, "ERROR: Out of space");
  } else if (!ranged && !reachedCount) {
    NOTICE(w, "Search string not found");
  } else if (warn) {
    SHOWMESSAGE(w, "WARNING: " + std::to_string(FREEBYTES(w)) + " byte(s) left");
    w.WARNING = true;
  }
}

void search(WORK& w) {
  const FLAGS f = parseOptions(w.OPTSTR);
  if (!STORELINE(w)) return;
  const bool ranged = f.GLOBAL || f.LOCAL;
  const std::string& pat = w.FINDSTR;
  uint32_t from = ranged ? (f.BACK ? rangeEnd(w, f) : rangeStart(w, f)) : CURSOROFFSET(w);
  if (w.REPLACING && f.NOASK && !pat.empty()) {
    replaceWithoutAsking(w, f, from, ranged);
    return;
  }
  w.POS[PSEARCH] = from;
  uint32_t remaining = f.COUNT;
  for (;;) {
    w.POS[PSEARCHSTART] = w.POS[PSEARCH];
    uint32_t start = 0;
    const uint32_t end =
        findFrom(TEXTVIEW{w}, w.POS[PSEARCH], rangeStart(w, f), rangeEnd(w, f), f, pat, start);
    if (end == NOMATCH) break;
    uint32_t next = f.BACK ? start : end;
    if (w.REPLACING) {
      w.POS[PMATCH] = start;
      ANSWER a = ANSWER::YES;
      if (!f.NOASK) a = askReplace(w, end);
      if (a == ANSWER::ABANDON) {
        NOTICE(w, "*** INTERRUPTED");
        return;
      }
      if (a == ANSWER::YES) {
        start = w.POS[PMATCH];
        w.ED->STATUS |= EDSTATTEXTMOD;
        // The line holds no edit here: it was stored before the search.
        w.LOADED = false;
        w.PARTIAL = false;
        if (!REPLACETEXT(w, start, end - start, w.REPLSTR)) return;
        w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
        MARKALL(w);
        next = f.BACK ? start : start + uint32_t(w.REPLSTR.size());
      } else {
        next = f.BACK ? w.POS[PMATCH] : w.POS[PMATCH] + (end - start);
      }
    }
    w.POS[PSEARCH] = next;
    // An empty find string matches where it stands, once.
    if (pat.empty() || (!ranged && --remaining == 0)) {
      GOTOOFFSET(w, w.POS[PSEARCH]);
      return;
    }
  }
  GOTOOFFSET(w, w.POS[PSEARCHSTART]);
  if (!ranged) NOTICE(w, "Search string not found");
}

}  // namespace

void FINDCOMMAND(WORK& w) {
  if (!STORELINE(w)) return;
  if (!PROMPT(w, "Find", w.FINDSTR, FINDMAX)) return;
  if (!PROMPT(w, "Options", w.OPTSTR, OPTIONSMAX)) return;
  w.REPLACING = false;
  search(w);
}

void REPLACECOMMAND(WORK& w) {
  if (!STORELINE(w)) return;
  if (!PROMPT(w, "Find", w.FINDSTR, FINDMAX)) return;
  if (!PROMPT(w, "Replace with", w.REPLSTR, FINDMAX)) return;
  if (!PROMPT(w, "Options", w.OPTSTR, OPTIONSMAX)) return;
  w.REPLACING = true;
  search(w);
}

void FINDNEXTCOMMAND(WORK& w) {
  SHOWPREFIX(w, "^L");
  search(w);
}

}  // namespace bined
