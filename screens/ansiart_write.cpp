// Writing a screen record as ANSI art: .ANS, .BIN and .XB, each with its
// SAUCE record.
#include <algorithm>

#include "console/ansi.h"
#include "console/crt.h"
#include "screens/ansiart.h"

namespace {

constexpr std::string_view FONTNAME = "IBM VGA";
constexpr int CELLS = SCREENCOLS * SCREENROWS;

// The SAUCE of a 80x25 screen: the caller's texts and date, the format's
// types, the 8-pixel letter spacing and the VGA font.
std::string sauceFor(SAUCEINFO s, uint8_t dataType, uint8_t fileType, bool ice, size_t dataSize) {
  s.DATATYPE = dataType;
  s.FILETYPE = fileType;
  s.TINFO1 = SCREENCOLS;
  s.TINFO2 = SCREENROWS;
  s.FLAGS = uint8_t(SAUCESPACING8 | (ice ? SAUCEICE : 0));
  s.FONT = FONTNAME;
  return SAUCERECORD(s, dataSize);
}

// XBin's header and its run-length compression: a run byte (the type in the
// top two bits, the count less one below) then the run's bytes.
constexpr uint8_t XBCOMPRESS = 0x04, XBNONBLINK = 0x08, XBFONTHEIGHT = 16;
constexpr uint8_t RUNPLAIN = 0, RUNCHAR = 1, RUNATTR = 2, RUNBOTH = 3;
constexpr int RUNMAX = 64;

uint8_t ch(const SCREENREC& r, int i) { return r[size_t(i) * 2]; }
uint8_t at(const SCREENREC& r, int i) { return r[size_t(i) * 2 + 1]; }

// How many cells from `i` on share what `same` compares, up to a run's most.
template <typename Same>
int runFrom(int i, Same same) {
  int n = 1;
  while (i + n < CELLS && n < RUNMAX && same(i, i + n)) ++n;
  return n;
}

void putRun(std::string& out, uint8_t type, int count) { out += char(type << 6 | (count - 1)); }

std::string compressXbin(const SCREENREC& r) {
  std::string out;
  const auto both = [&r](int a, int b) { return ch(r, a) == ch(r, b) && at(r, a) == at(r, b); };
  const auto chars = [&r](int a, int b) { return ch(r, a) == ch(r, b); };
  const auto attrs = [&r](int a, int b) { return at(r, a) == at(r, b); };
  // A run of one kind pays from two cells on (both the same), or three
  // (one of the two the same); below that the cells go out plain.
  const auto worth = [&](int i) {
    return runFrom(i, both) >= 2 || runFrom(i, chars) >= 3 || runFrom(i, attrs) >= 3;
  };
  int i = 0;
  while (i < CELLS) {
    if (const int n = runFrom(i, both); n >= 2) {
      putRun(out, RUNBOTH, n);
      out += char(ch(r, i));
      out += char(at(r, i));
      i += n;
    } else if (const int c = runFrom(i, chars); c >= 3) {
      putRun(out, RUNCHAR, c);
      out += char(ch(r, i));
      for (int k = 0; k < c; ++k) out += char(at(r, i + k));
      i += c;
    } else if (const int a = runFrom(i, attrs); a >= 3) {
      putRun(out, RUNATTR, a);
      out += char(at(r, i));
      for (int k = 0; k < a; ++k) out += char(ch(r, i + k));
      i += a;
    } else {
      int n = 1;
      while (i + n < CELLS && n < RUNMAX && !worth(i + n)) ++n;
      putRun(out, RUNPLAIN, n);
      for (int k = 0; k < n; ++k) out += char(ch(r, i + k)), out += char(at(r, i + k));
      i += n;
    }
  }
  return out;
}

void putWord(std::string& s, int v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

}  // namespace

std::string EXPORTANS(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE) {
  std::string out = console::renderAnsiSys(RECORD.data(), false);
  return out + sauceFor(SAUCE, SAUCECHARACTER, SAUCEANSI, ICE, out.size());
}

std::string EXPORTBIN(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE) {
  std::string out(RECORD.begin(), RECORD.end());
  return out + sauceFor(SAUCE, SAUCEBINARYTEXT, uint8_t(SCREENCOLS / 2), ICE, out.size());
}

std::string EXPORTXB(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE) {
  std::string out("XBIN\x1a", 5);
  putWord(out, SCREENCOLS);
  putWord(out, SCREENROWS);
  out += char(XBFONTHEIGHT);
  out += char(XBCOMPRESS | (ICE ? XBNONBLINK : 0));
  out += compressXbin(RECORD);
  return out + sauceFor(SAUCE, SAUCEXBIN, 0, ICE, out.size());
}
