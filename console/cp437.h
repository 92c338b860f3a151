// Code page 437, the PC's character set, and its Unicode equivalents: every
// one of the 256 codes, the pictures of 01h-1Fh and 7Fh included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point shown for a CP437 byte (00h shows as a blank).
char32_t cp437ToUnicode(uint8_t c) noexcept;
// The CP437 byte for a code point, or -1 when CP437 has none. ASCII maps to
// itself (control codes included); the pictures map back to their codes.
int unicodeToCp437(char32_t u) noexcept;
// UTF-8 of a CP437 byte as it is shown on a terminal.
std::string_view cp437ToUtf8(uint8_t c) noexcept;
// A CP437 string as UTF-8, each byte shown as its glyph.
std::string cp437StringToUtf8(std::string_view s);
// UTF-8 text as CP437; a character CP437 lacks becomes `missing`. Invalid
// UTF-8 bytes also become `missing`.
std::string utf8ToCp437(std::string_view s, char missing = '?');
// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t u);

}  // namespace console
