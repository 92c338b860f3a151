// Key input and key recognition. Bytes come from the pending keystrokes of the
// control block first, then from the BIOS (an extended key as 00h and its scan
// code). A sequence is looked up in the caller's exit table, then the built-in
// extended-key table, then the control-key table; each table is a list of
// entries of a length byte and that many key bytes, ended by a 0.
#include <cstring>
#include <string>

#include "console/crt.h"
#include "console/mouse.h"
#include "console/textmode.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

const uint8_t EXITCOMMANDS[13] = {2, 0x0B, 0x13, 2, 0x00, 0x3B, 2, 0x00, 0x44, 2, 0x00, 0x10, 0};

namespace bined {

namespace {

// The second bindings, numbered like the commands; FFh marks no binding.
constexpr uint8_t EXTENDEDKEYS[] = {
    1, 0x0D,        2, 0x00, 0x4B,  2, 0x00, 0x4D,  2, 0x00, 0x73,  2, 0x00, 0x74,  // 0-4
    2, 0x00, 0x48,  2, 0x00, 0x50,  1, 0xFF,        1, 0xFF,        2, 0x00, 0x49,  // 5-9
    2, 0x00, 0x51,  2, 0x00, 0x47,  2, 0x00, 0x4F,  2, 0x00, 0x77,  2, 0x00, 0x75,  // 10-14
    2, 0x00, 0x84,  2, 0x00, 0x76,  1, 0xFF,        1, 0xFF,        2, 0x00, 0x12,  // 15-19
    2, 0x00, 0x2D,  1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        // 20-24
    1, 0xFF,        1, 0xFF,        1, 0xFF,        2, 0x00, 0x52,  1, 0xFF,        // 25-29
    1, 0xFF,        1, 0xFF,        1, 0xFF,        2, 0x00, 0x53,  1, 0x08,        // 30-34
    2, 0x00, 0x41,  2, 0x00, 0x42,  1, 0xFF,        1, 0xFF,        1, 0xFF,        // 35-39
    1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        // 40-44
    1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        // 45-49
    1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        // 50-54
    1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        // 55-59
    1, 0xFF,        1, 0xFF,        1, 0xFF,        1, 0xFF,        2, 0x00, 0x16,  // 60-64
    0};

// The first bindings: control keys, and ^K, ^Q or ^O followed by a key.
constexpr uint8_t CONTROLKEYS[] = {
    1, 0x0D,        1, 0x13,        1, 0x04,        1, 0x01,        1, 0x06,        // 0-4
    1, 0x05,        1, 0x18,        1, 0x17,        1, 0x1A,        1, 0x12,        // 5-9
    1, 0x03,        2, 0x11, 0x13,  2, 0x11, 0x04,  2, 0x11, 0x05,  2, 0x11, 0x18,  // 10-14
    2, 0x11, 0x12,  2, 0x11, 0x03,  1, 0xFF,        1, 0xFF,        1, 0xFF,        // 15-19
    1, 0xFF,        2, 0x11, 0x02,  2, 0x11, 0x0B,  2, 0x11, 0x10,  2, 0x11, 0x30,  // 20-24
    2, 0x11, 0x31,  2, 0x11, 0x32,  2, 0x11, 0x33,  1, 0x16,        1, 0x0E,        // 25-29
    1, 0x19,        2, 0x11, 0x19,  1, 0x14,        1, 0x07,        1, 0x7F,        // 30-34
    2, 0x0B, 0x02,  2, 0x0B, 0x0B,  2, 0x0B, 0x14,  2, 0x0B, 0x08,  2, 0x0B, 0x30,  // 35-39
    2, 0x0B, 0x31,  2, 0x0B, 0x32,  2, 0x0B, 0x33,  2, 0x0B, 0x03,  2, 0x0B, 0x16,  // 40-44
    2, 0x0B, 0x19,  2, 0x0B, 0x12,  2, 0x0B, 0x17,  1, 0xFF,        2, 0x0B, 0x10,  // 45-49
    2, 0x0B, 0x04,  1, 0x09,        2, 0x11, 0x09,  2, 0x0F, 0x14,  2, 0x0F, 0x03,  // 50-54
    1, 0xFF,        1, 0xFF,        1, 0xFF,        2, 0x11, 0x0C,  2, 0x11, 0x06,  // 55-59
    2, 0x11, 0x01,  1, 0x0C,        1, 0x10,        1, 0x15,        1, 0xFF,        // 60-64
    0};

// The entries of a key table up to its closing 0.
constexpr int tableEntries(const uint8_t* table) {
  int n = 0;
  for (; *table != 0; table += *table + 1) ++n;
  return n;
}
// Entry n of each table is command n.
static_assert(tableEntries(EXTENDEDKEYS) == EDCOMMANDS && tableEntries(CONTROLKEYS) == EDCOMMANDS);

}  // namespace

const EDINSSTRUCT INSTALLEDKEYS{EXTENDEDKEYS, CONTROLKEYS};

namespace {

enum class MATCH { NONE, PARTIAL, FULL };

// Compares a typed sequence with an entry. From the second key on a letter is
// taken as its control code, in either case, unless the entry's byte before
// it is 00h (the scan code of an extended key is compared as it stands).
MATCH compare(const uint8_t* entry, const uint8_t* seq, size_t n) {
  const size_t len = entry[0];
  const uint8_t* keys = entry + 1;
  if (n > len) return MATCH::NONE;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = seq[i];
    if (i > 0 && keys[i - 1] != 0x00) {
      if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
      if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 1);
    }
    if (c != keys[i]) return MATCH::NONE;
  }
  return n == len ? MATCH::FULL : MATCH::PARTIAL;
}

// The first entry of the table that the sequence equals or begins.
MATCH search(const uint8_t* table, const uint8_t* seq, size_t n, uint16_t& number) {
  if (!table) return MATCH::NONE;
  number = 0;
  for (const uint8_t* e = table; e[0] != 0; e += e[0] + 1, ++number) {
    const MATCH m = compare(e, seq, n);
    if (m != MATCH::NONE) return m;
  }
  return MATCH::NONE;
}

std::string shownKeys(const uint8_t* seq, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (seq[i] < 0x20) {
      s += '^';
      s += char(seq[i] + 0x40);
    } else {
      s += char(seq[i]);
    }
  }
  return s;
}

}  // namespace

bool KEYWAITING(WORK& w) {
  return !w.PENDING.empty() || w.CMDBUF[0] != 0 || BIOSKEYAVAILABLE();
}

uint8_t READBYTE(WORK& w) {
  // Bytes owed come first: they belong to a key already read, from the
  // pending keystrokes or from the keyboard.
  if (!w.PENDING.empty()) {
    const uint8_t b = w.PENDING.front();
    w.PENDING.erase(w.PENDING.begin());
    return b;
  }
  if (w.CMDBUF[0] != 0) {
    const uint8_t b = uint8_t(w.CMDBUF[0]);
    std::memmove(w.CMDBUF, w.CMDBUF + 1, sizeof w.CMDBUF - 1);
    w.CMDBUF[sizeof w.CMDBUF - 1] = 0;
    return b;
  }
  uint16_t key = BIOSREADKEY();
  // A change of the terminal's size is taken here, wherever the key is
  // read; the run's loop then draws the window anew.
  w.RESIZEKEY = key == KEYRESIZED;
  if (w.RESIZEKEY) RESIZEWINDOW(w);
  if (key == 0) return 0x03;  // Ctrl-Break
  w.MOUSEKEY = ISMOUSEKEY(key);
  w.PASTEKEY = key == KEYPASTESTART;
  const uint8_t ascii = uint8_t(key & 0xFF);
  if (ascii == 0) w.PENDING.push_back(uint8_t(key >> 8));
  return ascii;
}

void UNREADBYTE(WORK& w, uint8_t b) { w.PENDING.insert(w.PENDING.begin(), b); }

KEYRESULT READKEYSEQUENCE(WORK& w) {
  uint8_t seq[3];
  size_t n = 0;
  seq[n++] = READBYTE(w);
  if (seq[0] == 0 && w.MOUSEKEY) {
    w.MOUSEKEY = false;
    READBYTE(w);  // the mouse word's scan code
    return {KEYRESULT::MOUSE, 0};
  }
  if (seq[0] == 0 && w.RESIZEKEY) {
    w.RESIZEKEY = false;
    READBYTE(w);  // the resize word's scan code
    return {};
  }
  if (seq[0] == 0 && w.PASTEKEY) {
    w.PASTEKEY = false;
    READBYTE(w);  // the paste mark's scan code
    return {KEYRESULT::PASTE, 0};
  }
  if (seq[0] >= 0x20 && seq[0] <= 0x7E) return {KEYRESULT::CHAR, seq[0]};
  const uint8_t* tables[3] = {w.ED->COMTAB, INSTALLEDKEYS.EXTENDEDKEYS, INSTALLEDKEYS.CONTROLKEYS};
  for (;;) {
    bool partial = false;
    for (int t = 0; t < 3 && !partial; ++t) {
      uint16_t number = 0;
      const MATCH m = search(tables[t], seq, n, number);
      if (m == MATCH::FULL) return {t == 0 ? KEYRESULT::EXIT : KEYRESULT::COMMAND, number};
      partial = m == MATCH::PARTIAL;
    }
    if (!partial || n == sizeof seq) break;
    if (!KEYWAITING(w)) SHOWPREFIX(w, shownKeys(seq, n));
    seq[n++] = READBYTE(w);
  }
  if (seq[0] >= 0x20) return {KEYRESULT::CHAR, seq[0]};
  return {};
}

}  // namespace bined
