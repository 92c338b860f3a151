// Keyboard line input with echo.
#include "console/readln.h"

#include <charconv>
#include <string_view>

#include "console/crt.h"

// Builds a line from READKEY one key at a time, echoing what it accepts and dropping characters
// beyond the capacity without echo, and parses the first word of such a line as a 16-bit integer.
std::string READCONSOLELINE(size_t capacity, bool* escaped) {
  std::string line;
  if (escaped) *escaped = false;
  for (;;) {
    const uint8_t c = uint8_t(READKEY());
    if (c == 0x1B && escaped) {
      *escaped = true;
      WRITE("\r\n");
      return {};
    }
    if (c == 0) {
      READKEY();  // the scan code of an extended key, which a line ignores
    } else if (c == '\r') {
      WRITE("\r\n");
      return line;
    } else if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        WRITE("\b \b");
      }
    } else if (c >= 0x20 && c != 0x7F && line.size() < capacity) {
      line += char(c);
      WRITE(char(c));
    }
  }
}

bool READLNINTEGER(int16_t& n, bool* escaped) {
  n = 0;
  for (;;) {
    const std::string line = READCONSOLELINE(127, escaped);
    if (escaped && *escaped) return false;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) end = line.size();
    std::string_view word = std::string_view(line).substr(start, end - start);
    // from_chars accepts a leading minus but no plus, so the plus is removed first.
    if (word.front() == '+') word.remove_prefix(1);
    int16_t value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must parse: 12x, 40000 and a lone + all fail, with n still 0 from the start.
    if (ec != std::errc() || ptr != word.data() + word.size() || word.empty()) return false;
    n = value;
    return true;
  }
}
