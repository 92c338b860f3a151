#include "menudesign/valinteger.h"

#include <charconv>

bool VALINTEGER(std::string_view TEXT, int16_t& VALUE) {
  while (!TEXT.empty() && TEXT.front() == ' ') TEXT.remove_prefix(1);
  // from_chars takes a "-" but not a "+"; a "+" must still be followed by a digit.
  if (TEXT.size() > 1 && TEXT.front() == '+' && TEXT[1] != '-') TEXT.remove_prefix(1);
  int16_t N = 0;
  const auto [END, ERROR] = std::from_chars(TEXT.data(), TEXT.data() + TEXT.size(), N);
  if (ERROR != std::errc() || END != TEXT.data() + TEXT.size()) return false;
  VALUE = N;
  return true;
}
