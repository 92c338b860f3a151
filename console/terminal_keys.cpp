// Terminal key sequences to PC keys: the xterm forms with their modifier
// parameter, the Linux console's and rxvt's own forms, Esc-prefixed Alt keys,
// control bytes and UTF-8 text.
#include "console/terminal_keys.h"

#include <algorithm>

#include "console/backend.h"
#include "console/cp437.h"
#include "console/crt.h"

namespace console::terminal {
namespace {

// Bracketed paste (mode 2004): the terminal sends "CSI 200 ~", the pasted
// bytes, then "CSI 201 ~".
constexpr int PASTESTARTPARAM = 200, PASTEENDPARAM = 201;
constexpr const char* PASTEENDMARK = "\x1b[201~";

// ==== The PC's scan codes of keys that modifiers change ====

enum Base {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
  Center,
};

struct Scans {
  uint8_t plain, shift, ctrl, alt;  // 0: the PC has no such key
};

// Indexed by Base. Shift changes only the function keys, as on the PC.
constexpr Scans kModded[] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x47, 0x47, 0x77, 0x97}, {0x48, 0x48, 0x8D, 0x98}, {0x49, 0x49, 0x84, 0x99},
    {0x4B, 0x4B, 0x73, 0x9B}, {0x4D, 0x4D, 0x74, 0x9D}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x50, 0x50, 0x91, 0xA0}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x00, 0x00, 0x8F, 0x00},
};

// The xterm modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta. The BIOS looks at Alt first, then Ctrl, then Shift.
enum Mod { None, Shift, Ctrl, Alt };

Mod fromXtermModifier(int m) {
  if (m < 2) return None;
  const int bits = m - 1;
  if (bits & (2 | 8)) return Alt;
  if (bits & 4) return Ctrl;
  if (bits & 1) return Shift;
  return None;
}

Decoded keyOf(size_t length, int base, Mod mod) {
  if (base < 0) return {Parse::Dropped, length, 0};
  const Scans& s = kModded[base];
  const uint8_t scan = mod == Shift ? s.shift : mod == Ctrl ? s.ctrl : mod == Alt ? s.alt : s.plain;
  if (scan == 0) return {Parse::Dropped, length, 0};
  return {Parse::Key, length, uint16_t(scan << 8)};
}

Decoded word(size_t length, uint16_t w) { return {Parse::Key, length, w}; }
Decoded dropped(size_t length) { return {Parse::Dropped, length, 0}; }

// The base key of a letter final byte of CSI or SS3.
int letterKey(char c) {
  switch (c) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'E': return Center;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return -1;
  }
}

// The base key of "CSI n ~" (xterm, the Linux console and rxvt).
int tildeKey(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: case 12: case 13: case 14: case 15: return F1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return F6 + (n - 17);
    case 23: return F11;
    case 24: return F12;
    default: return -1;
  }
}

// The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20.
int shiftedFunctionKey(int n) {
  switch (n) {
    case 25: return F3;
    case 26: return F4;
    case 28: return F5;
    case 29: return F6;
    case 31: return F7;
    case 32: return F8;
    case 33: return F9;
    case 34: return F10;
    default: return -1;
  }
}

// Alt and a printable character, as the BIOS reports it: scan code, ASCII 0.
Decoded altKey(size_t length, uint8_t c) {
  if (c >= '1' && c <= '9') return word(length, uint16_t((0x78 + (c - '1')) << 8));
  if (c == '0') return word(length, 0x8100);
  if (c == '-') return word(length, 0x8200);
  if (c == '=') return word(length, 0x8300);
  if (c == ' ') return word(length, 0x3920);
  if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
  return word(length, uint16_t(biosKeyForAscii(c) & 0xFF00));
}

// ==== Escape sequences ====

struct Params {
  int first = 1;     // the key number (CSI n ~) or 1
  int modifier = 1;  // the xterm modifier parameter
};

// Reads "n;m" from the parameter bytes; false for anything else (private
// markers, colons), which no key sends.
bool parseParams(std::string_view p, Params& out) {
  int values[2] = {-1, -1};
  int index = 0;
  for (char c : p) {
    if (c == ';') {
      if (++index > 1) return false;
    } else if (c >= '0' && c <= '9') {
      int& v = values[index];
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 1000) return false;
    } else {
      return false;
    }
  }
  if (values[0] >= 0) out.first = values[0];
  if (values[1] >= 0) out.modifier = values[1];
  return true;
}

// Pre: ESC [ < has just been read. xterm's SGR mouse report: CSI < b ; x ; y
// and M for a press or motion, m for a release. Bits of b: 0-1 the button
// (0 left, 1 middle, 2 right), 32 motion, 64 the wheel (64 up, 65 down);
// 4, 8 and 16 are Shift, Meta and Ctrl, which change nothing here.
Decoded parseSgrMouse(std::string_view in, bool final) {
  constexpr int kMotion = 32, kWheel = 64, kButtonBits = 3;
  size_t i = 3;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= in.size()) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
  const size_t length = i + 1;
  if (in[i] != 'M' && in[i] != 'm') return dropped(length);
  int v[3] = {0, 0, 0};
  int n = 0;
  for (size_t k = 3; k < i; ++k) {
    if (in[k] == ';') {
      if (++n > 2) return dropped(length);
    } else if (v[n] < 100000) {
      v[n] = v[n] * 10 + (in[k] - '0');
    }
  }
  if (n != 2) return dropped(length);
  MouseReport m;
  m.col = v[1];
  m.row = v[2];
  const int b = v[0];
  if (b & kWheel) {
    if ((b & kButtonBits) > 1 || in[i] == 'm') return dropped(length);
    m.kind = (b & kButtonBits) == 0 ? MOUSEKIND::WHEELUP : MOUSEKIND::WHEELDOWN;
  } else {
    constexpr MOUSEBUTTON kOrder[4] = {MOUSEBUTTON::LEFT, MOUSEBUTTON::MIDDLE, MOUSEBUTTON::RIGHT,
                                       MOUSEBUTTON::NONE};
    m.button = kOrder[b & kButtonBits];
    m.kind = in[i] == 'm' ? MOUSEKIND::RELEASE : (b & kMotion) ? MOUSEKIND::MOTION : MOUSEKIND::PRESS;
    // Motion with no button held is reported only under mode 1003, which is
    // never asked for; a stray one says nothing.
    if (m.button == MOUSEBUTTON::NONE) return dropped(length);
  }
  Decoded d{Parse::Mouse, length, 0};
  d.mouse = m;
  return d;
}

// Pre: ESC [ M has just been read. The older report (mode 1000 alone, from
// terminals that do not know mode 1006): three bytes of button, column and
// row, each plus 32; a release names no button. No key sends CSI M.
Decoded parseX10Mouse(std::string_view in, bool final) {
  constexpr size_t kLength = 6;
  constexpr int kOffset = 32, kMotion = 32, kWheel = 64, kButtonBits = 3;
  if (in.size() < kLength) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
  const int b = uint8_t(in[3]) - kOffset;
  MouseReport m;
  m.col = uint8_t(in[4]) - kOffset;
  m.row = uint8_t(in[5]) - kOffset;
  if (b < 0 || m.col < 1 || m.row < 1) return dropped(kLength);
  if (b & kWheel) {
    m.kind = (b & kButtonBits) == 0 ? MOUSEKIND::WHEELUP : MOUSEKIND::WHEELDOWN;
  } else if ((b & kButtonBits) == kButtonBits) {
    m.kind = MOUSEKIND::RELEASE;
    m.button = MOUSEBUTTON::LEFT;  // the form does not say which: the usual one
  } else {
    constexpr MOUSEBUTTON kOrder[3] = {MOUSEBUTTON::LEFT, MOUSEBUTTON::MIDDLE, MOUSEBUTTON::RIGHT};
    m.button = kOrder[b & kButtonBits];
    m.kind = (b & kMotion) ? MOUSEKIND::MOTION : MOUSEKIND::PRESS;
  }
  Decoded d{Parse::Mouse, kLength, 0};
  d.mouse = m;
  return d;
}

// Pre: ESC [ has just been read (`in` starts with them). Handles the Linux
// console's "ESC [ [ A".."E" and CSI n;m final, rxvt's $ ^ @ finals included.
Decoded parseCsi(std::string_view in, bool final) {
  if (in.size() >= 3 && in[2] == '<') return parseSgrMouse(in, final);
  if (in.size() >= 3 && in[2] == 'M') return parseX10Mouse(in, final);
  if (in.size() >= 3 && in[2] == '[') {
    if (in.size() < 4) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
    const char c = in[3];
    if (c >= 'A' && c <= 'E') return keyOf(4, F1 + (c - 'A'), None);
    return dropped(3);
  }
  // However long it is, the sequence is dropped whole if it is no key: none
  // of it may turn into typed text.
  size_t i = 2;
  while (i < in.size()) {
    const unsigned char c = in[i];
    if (c < 0x20 || c > 0x7E) return dropped(i);  // broken off; the byte starts anew
    const bool rxvtFinal = c == '$' || c == '^' || c == '@';
    if ((c >= 0x40 && c <= 0x7E) || rxvtFinal) break;
    ++i;
  }
  if (i >= in.size()) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
  const size_t length = i + 1;
  const char fin = in[i];
  Params p;
  if (!parseParams(in.substr(2, i - 2), p)) return dropped(length);
  switch (fin) {
    case '~':
      if (p.first == PASTESTARTPARAM && p.modifier <= 1) return word(length, KEYPASTESTART);
      if (p.first == PASTEENDPARAM && p.modifier <= 1) return word(length, KEYPASTEEND);
      if (int f = shiftedFunctionKey(p.first); f >= 0) return keyOf(length, f, Shift);
      return keyOf(length, tildeKey(p.first), fromXtermModifier(p.modifier));
    case '$':
      return keyOf(length, tildeKey(p.first), Shift);
    case '^':
    case '@':
      if (int f = shiftedFunctionKey(p.first); f >= 0) return keyOf(length, f, Ctrl);
      return keyOf(length, tildeKey(p.first), Ctrl);
    case 'Z':
      return word(length, 0x0F00);  // Shift-Tab
    case 'a': return keyOf(length, Up, Shift);
    case 'b': return keyOf(length, Down, Shift);
    case 'c': return keyOf(length, Right, Shift);
    case 'd': return keyOf(length, Left, Shift);
    default:
      return keyOf(length, letterKey(fin), fromXtermModifier(p.modifier));
  }
}

// The keypad in application mode, as SS3 and a letter: the PC's keypad keys.
uint16_t keypadKey(char c) {
  switch (c) {
    case 'M': return 0x1C0D;
    case 'j': return 0x372A;
    case 'k': return 0x4E2B;
    case 'm': return 0x4A2D;
    case 'n': return 0x532E;
    case 'o': return 0x352F;
    case 'X': return 0x0D3D;
    default: break;
  }
  if (c >= 'p' && c <= 'y') {
    constexpr uint8_t scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return uint16_t(scans[c - 'p'] << 8 | ('0' + (c - 'p')));
  }
  return 0;
}

// Pre: ESC O has just been read. SS3 and a letter, perhaps with a modifier
// in between ("ESC O 5 P" of older terminals); rxvt's Ctrl-arrows in lower case.
Decoded parseSs3(std::string_view in, bool final) {
  size_t i = 2;
  while (i < in.size() && i < 8 && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= in.size()) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
  const size_t length = i + 1;
  const unsigned char fin = in[i];
  if (fin < 0x40 || fin > 0x7E) return dropped(i);
  Params p;
  const std::string_view digits = in.substr(2, i - 2);
  if (!digits.empty()) {
    if (!parseParams(digits, p)) return dropped(length);
    if (digits.find(';') == std::string_view::npos) p.modifier = p.first;
  }
  switch (fin) {
    case 'a': return keyOf(length, Up, Ctrl);
    case 'b': return keyOf(length, Down, Ctrl);
    case 'c': return keyOf(length, Right, Ctrl);
    case 'd': return keyOf(length, Left, Ctrl);
    default: break;
  }
  if (const int base = letterKey(char(fin)); base >= 0) {
    return keyOf(length, base, fromXtermModifier(p.modifier));
  }
  if (const uint16_t k = keypadKey(char(fin)); k != 0) return word(length, k);
  return dropped(length);
}

// Pre: `in` starts with ESC.
Decoded parseEscape(std::string_view in, bool final) {
  if (in.size() == 1) return final ? word(1, 0x011B) : Decoded{Parse::NeedMore, 0, 0};
  const unsigned char c = in[1];
  if ((c == '[' || c == 'O') && in.size() == 2 && final) return altKey(2, c);
  if (c == '[') return parseCsi(in, final);
  if (c == 'O') return parseSs3(in, final);
  if (c == 0x1B || c >= 0x80) return word(1, 0x011B);  // Esc, then the next key on its own
  if (c == 0x7F || c == 0x08) return word(2, 0x0E00);  // Alt-Backspace
  if (c == '\r') return word(2, 0x1C00);               // Alt-Enter
  if (c == '\t') return word(2, 0xA500);               // Alt-Tab
  if (c < 0x20) return dropped(2);
  return altKey(2, c);
}

// ==== Text ====

// Pre: `in` starts with a byte of 80h or more. A UTF-8 character becomes its
// CP437 byte, delivered as the PC delivers a character typed on the keypad
// with Alt held: the byte with scan code 0.
Decoded parseUtf8(std::string_view in, bool final) {
  const unsigned char b = in[0];
  size_t len;
  char32_t u;
  if (b >= 0xC2 && b <= 0xDF) { len = 2; u = b & 0x1F; }
  else if (b >= 0xE0 && b <= 0xEF) { len = 3; u = b & 0x0F; }
  else if (b >= 0xF0 && b <= 0xF4) { len = 4; u = b & 0x07; }
  else return dropped(1);
  for (size_t k = 1; k < len; ++k) {
    if (k >= in.size()) return final ? dropped(in.size()) : Decoded{Parse::NeedMore, 0, 0};
    const unsigned char cb = in[k];
    if ((cb & 0xC0) != 0x80) return dropped(k);
    u = (u << 6) | (cb & 0x3F);
  }
  // An overlong form of an ASCII character is not UTF-8; the pictures of the
  // control codes are, and give their codes.
  const int c = u >= 0x80 ? unicodeToCp437(u) : -1;
  if (c < 0) return dropped(len);
  return word(len, uint16_t(c));
}

}  // namespace

KeyDecoder::KeyDecoder(KeyStrings terminfoKeys, Charset charset) : keys_(std::move(terminfoKeys)), charset_(charset) {
  std::erase_if(keys_, [](const auto& k) { return k.first.size() < 2 || k.first[0] != '\x1b'; });
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

Decoded KeyDecoder::text(std::string_view in, bool final) const {
  const unsigned char b = in[0];
  if (charset_ == Charset::Utf8) return parseUtf8(in, final);
  if (charset_ == Charset::Cp437) return word(1, b);
  const int c = unicodeToCp437(eightBitToUnicode(b));
  return c >= 0x80 ? word(1, uint16_t(c)) : dropped(1);
}

Decoded KeyDecoder::decodePasted(std::string_view in, bool final) const {
  const std::string_view end = PASTEENDMARK;
  if (in.substr(0, end.size()) == end) return word(end.size(), KEYPASTEEND);
  if (!final && in.size() < end.size() && end.substr(0, in.size()) == in) return {Parse::NeedMore, 0, 0};
  const unsigned char b = in[0];
  if (b == 0x00) return dropped(1);
  if (b >= 0x80) return text(in, final);
  return word(1, b);
}

Decoded KeyDecoder::decode(std::string_view in, bool final) const {
  const unsigned char b = in[0];
  if (b == 0x1B) {
    bool prefix = false;
    for (const auto& [seq, key] : keys_) {
      if (in.substr(0, seq.size()) == seq) return word(seq.size(), key);
      if (seq.substr(0, in.size()) == in) prefix = true;
    }
    if (prefix && !final) return {Parse::NeedMore, 0, 0};
    return parseEscape(in, final);
  }
  if (b == 0x7F || b == 0x08) return word(1, 0x0E08);  // Backspace, whichever byte it sends
  if (b == 0x00) return word(1, 0x0300);                // Ctrl-@ is Ctrl-2 on the PC
  if (b >= 0x80) return text(in, final);
  return word(1, biosKeyForAscii(b));
}

}  // namespace console::terminal
