/*
 * Decides how CP437 glyphs are written to the terminal and how its 8-bit input bytes map to
 * Unicode. The environment's choice comes first; otherwise the locale is probed once and the
 * result kept for both the charset decision and the byte lookup. Glyph output itself depends only
 * on the charset passed in and on fixed tables.
 */
#include "console/charset.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "console/cp437.h"

namespace console {
namespace {

// ASCII stand-ins for the 256 glyphs, sixteen to a line.
constexpr std::string_view kStandIns =
    " oo****..oomfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kStandIns.size() == 256, "one stand-in for each code");

// The locale's own codeset, without changing the program's locale.
struct EightBit {
  // Stays true when the locale cannot be opened, so the charset then falls back to UTF-8.
  bool utf8 = true;
  std::array<char32_t, 128> upper{};
  EightBit() {
    // Identity mapping first (E9h gives U+00E9), so bytes the locale cannot convert keep a value.
    for (int i = 0; i < 128; ++i) upper[size_t(i)] = char32_t(0x80 + i);
    locale_t l = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (l == locale_t(0)) return;
    const char* codeset = ::nl_langinfo_l(CODESET, l);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    if (!utf8) {
      // mbrtowc converts by the calling thread's locale, so l is installed for the loop and the
      // old one put back before l is freed.
      const locale_t old = ::uselocale(l);
      for (int i = 0; i < 128; ++i) {
        const char byte = char(0x80 + i);
        wchar_t w = 0;
        std::mbstate_t st{};
        // Only a complete one-byte character counts; invalid bytes and multibyte lead bytes return
        // other values. The fresh state keeps one byte from affecting the next.
        if (std::mbrtowc(&w, &byte, 1, &st) == 1) upper[size_t(i)] = char32_t(w);
      }
      ::uselocale(old);
    }
    ::freelocale(l);
  }
};

// Built on first use, so later changes to the locale variables go unnoticed.
const EightBit& eightBit() {
  static const EightBit e;
  return e;
}

}  // namespace

Charset charsetFromEnvironment() {
  const char* s = std::getenv("DOS_CHARSET");
  const std::string_view v = s ? s : "";
  // Matches are exact; an unknown name falls through to the locale, as an unset variable does.
  if (v == "utf8") return Charset::Utf8;
  if (v == "acs") return Charset::Acs;
  if (v == "cp437") return Charset::Cp437;
  return eightBit().utf8 ? Charset::Utf8 : Charset::Acs;
}

char asciiStandIn(uint8_t cp437) noexcept { return kStandIns[cp437]; }

// Double and mixed lines fold into single ones: DAh and C9h both give 'l'.
char acsLetter(uint8_t c) noexcept {
  switch (c) {
    case 0xB3: case 0xBA: return 'x';
    case 0xC4: case 0xCD: return 'q';
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';
    case 0xB0: case 0xB1: case 0xB2: return 'a';
    case 0xDB: return '0';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0xF9: case 0xFA: case 0x07: return '~';
    case 0xF3: return 'y';
    case 0xF2: return 'z';
    case 0xE3: return '{';
    case 0x9C: return '}';
    case 0x04: return '`';
    case 0x18: return '-';
    case 0x19: return '.';
    case 0x1A: return '+';
    case 0x1B: return ',';
    default: return 0;
  }
}

void appendGlyph(std::string& out, uint8_t c, Charset charset) {
  if (charset == Charset::Utf8) {
    out += cp437ToUtf8(c);
  } else if (c >= 0x20 && c < 0x7F) {
    out += char(c);
  } else {
    out += charset == Charset::Cp437 && c >= 0x80 ? char(c) : asciiStandIn(c);
  }
}

char32_t eightBitToUnicode(uint8_t byte) noexcept {
  return byte < 0x80 ? char32_t(byte) : eightBit().upper[size_t(byte - 0x80)];
}

}  // namespace console
